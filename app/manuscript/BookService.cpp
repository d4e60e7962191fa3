// Books: creation with the first draft, edits and deletion.
#include "app/manuscript/BookService.h"

#include "json/DateTime.h"

namespace orv::app {

BookService::BookService(std::shared_ptr<storage::BookRepository> books,
                         std::shared_ptr<storage::DraftRepository> drafts, std::shared_ptr<DraftService> draftService,
                         std::shared_ptr<ImageService> images)
    : books_(std::move(books)),
      drafts_(std::move(drafts)),
      draftService_(std::move(draftService)),
      images_(std::move(images)) {}

std::vector<wire::Book> BookService::GetBookSummaries() const {
    return books_->GetSummaries();
}

std::optional<wire::Book> BookService::GetBook(std::int32_t id) const {
    return books_->GetById(id);
}

std::optional<wire::Book> BookService::CreateBook(const std::optional<wire::CreateBookRequest>& request) const {
    if (!request || IsBlank(request->Title)) return std::nullopt;
    wire::Book book;
    book.Title = request->Title;
    book.Subtitle = request->Subtitle;
    book.Summary = request->Summary;
    book.Genre = request->Genre;
    book.Series = request->Series;
    book.VolumeNumber = request->VolumeNumber;
    book.CreatedOn = json::DateTime::UtcNow();
    book = books_->Insert(std::move(book));
    draftService_->CreateDraft(book.Id, std::string(kFirstDraftName));
    return book;
}

wire::FunctionResult BookService::UpdateBook(const std::optional<wire::UpdateBookRequest>& request) const {
    if (!request || IsBlank(request->Title)) return wire::MakeFunctionResult(false, kTitleCannotBeEmpty);
    return wire::MakeFunctionResult(books_->Update(request->Id, request->Title, request->Subtitle, request->Summary,
                                                   request->Genre, request->Series, request->VolumeNumber));
}

wire::FunctionResult BookService::UpdateBookTitle(std::int32_t id, const std::optional<std::string>& title) const {
    if (!title || title->empty()) return wire::MakeFunctionResult(false, kTitleCannotBeEmpty);
    return wire::MakeFunctionResult(books_->UpdateTitle(id, *title));
}

wire::FunctionResult BookService::UpdateCurrentDraftId(std::int32_t bookId, std::int32_t draftId) const {
    // A book pointing at another book's draft would open the wrong manuscript.
    const auto draft = drafts_->GetById(draftId);
    if (!draft || draft->BookId != bookId) return wire::MakeFunctionResult(false, kDraftNotFound);
    return wire::MakeFunctionResult(books_->UpdateCurrentDraftId(bookId, draftId));
}

wire::FunctionResult BookService::DeleteBook(std::int32_t id) const {
    if (!books_->Delete(id)) return wire::MakeFunctionResult(false, kBookNotFound);
    images_->RemoveBookCover(id);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
