// Carries out the book commands: a new book with its first draft, edits of its fields and title, the choice of its
// current draft, and deletion with its cover image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/images/RecordImages.h"
#include "app/manuscript/BookTextRules.h"
#include "app/manuscript/DraftService.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/BookRepository.h"
#include "storage/repositories/DraftRepository.h"
#include "wire/contracts/CreateBookRequest.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/UpdateBookRequest.h"
#include "wire/records/Book.h"

namespace orv::app {

inline constexpr const char* kBookNotFound = "Book not found";
inline constexpr const char* kFirstDraftName = "Draft 1";

class BookService {
public:
    using Inject = host::ServiceList<storage::BookRepository, storage::DraftRepository, DraftService, RecordImages>;

    BookService(std::shared_ptr<storage::BookRepository> books, std::shared_ptr<storage::DraftRepository> drafts,
                std::shared_ptr<DraftService> draftService, std::shared_ptr<RecordImages> images);

    std::vector<wire::Book> GetBookSummaries() const;
    std::optional<wire::Book> GetBook(std::int32_t id) const;
    // The book and its first draft "Draft 1"; the book's current draft stays unset. Null for a blank title.
    std::optional<wire::Book> CreateBook(const std::optional<wire::CreateBookRequest>& request) const;
    wire::FunctionResult UpdateBook(const std::optional<wire::UpdateBookRequest>& request) const;
    // Refuses only an absent or empty title; white space is a title the writer chose.
    wire::FunctionResult UpdateBookTitle(std::int32_t id, const std::optional<std::string>& title) const;
    // Only a draft of this book can become its current draft.
    wire::FunctionResult UpdateCurrentDraftId(std::int32_t bookId, std::int32_t draftId) const;
    wire::FunctionResult DeleteBook(std::int32_t id) const;

private:
    std::shared_ptr<storage::BookRepository> books_;
    std::shared_ptr<storage::DraftRepository> drafts_;
    std::shared_ptr<DraftService> draftService_;
    std::shared_ptr<RecordImages> images_;
};

}  // namespace orv::app
