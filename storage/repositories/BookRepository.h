// Keeps the books of the open project: the rows of `book`, and the one-transaction store of an imported manuscript.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "wire/records/Book.h"
#include "wire/records/Chapter.h"
#include "wire/records/Draft.h"
#include "wire/records/Scene.h"
#include "wire/records/TitlePage.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// One chapter of an imported manuscript with its scenes, in the order they are to be stored.
struct ImportChapter {
    wire::Chapter Chapter;
    std::vector<wire::Scene> Scenes;
};

// Holds no connection: every operation runs in the caller's unit of work on the open project. A missing row is never an
// error here: reads answer nothing, updates and deletes false.
class BookRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit BookRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // Every book by id, each with the time of the latest writing in its current draft.
    std::vector<wire::Book> GetSummaries(UnitOfWork& work) const;
    std::optional<wire::Book> GetById(UnitOfWork& work, std::int32_t id) const;
    // Stores the descriptive fields and CreatedOn; the current draft and UpdatedOn stay empty.
    wire::Book Insert(UnitOfWork& work, wire::Book book) const;
    bool Update(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& title,
                const std::optional<std::string>& subtitle, const std::optional<std::string>& summary,
                const std::optional<std::string>& genre, const std::optional<std::string>& series,
                std::optional<double> volumeNumber) const;
    bool UpdateTitle(UnitOfWork& work, std::int32_t id, const std::string& title) const;
    // Does not stamp UpdatedOn: choosing a draft is not an edit of the book.
    bool UpdateCurrentDraftId(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> draftId) const;
    // Drafts and everything below them go through the schema's cascades.
    bool Delete(UnitOfWork& work, std::int32_t id) const;
    // Stores the book, its first draft, the draft's title page and back matter, its chapters and their scenes in
    // the unit; answers the book with its id and current draft set. Nothing is stored when any step fails.
    wire::Book ImportBook(UnitOfWork& work, wire::Book book, wire::Draft draft, wire::TitlePage titlePage,
                          std::vector<ImportChapter> chapters) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
