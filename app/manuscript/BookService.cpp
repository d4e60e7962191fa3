// Books: creation with the first draft, edits and deletion.
#include "app/manuscript/BookService.h"

#include "json/DateTime.h"

namespace orv::app {

using storage::UnitOfWork;
using storage::WorkKind;

// Runs the book commands inside units of work begun by the book repository. A command that touches
// more than the book row hands its unit on, so that the draft service and the draft repository
// work within the same transaction. Title checks come before a unit is opened, and image files are
// handled after the database work has finished.
BookService::BookService(std::shared_ptr<storage::BookRepository> books,
                         std::shared_ptr<storage::DraftRepository> drafts, std::shared_ptr<DraftService> draftService,
                         std::shared_ptr<RecordImages> images)
    : books_(std::move(books)),
      drafts_(std::move(drafts)),
      draftService_(std::move(draftService)),
      images_(std::move(images)) {}

std::vector<wire::Book> BookService::GetBookSummaries() const {
    return storage::Complete(books_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return books_->GetSummaries(work); });
}

std::optional<wire::Book> BookService::GetBook(std::int32_t id) const {
    return storage::Complete(books_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return books_->GetById(work, id); });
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
    // The book and its first draft go into one unit, so a failure while the draft is being built
    // does not leave a book without one.
    return storage::Complete(books_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        // Insert hands back the stored record, and CreateDraft needs its Id, so the result must be
        // assigned before the next line.
        book = books_->Insert(work, std::move(book));
        // This overload joins the open unit. The one without a unit would begin a second write
        // unit while this one is still pending, and the new book is not committed yet.
        draftService_->CreateDraft(work, book.Id, std::string(kFirstDraftName));
        return std::optional<wire::Book>(std::move(book));
    });
}

wire::FunctionResult BookService::UpdateBook(const std::optional<wire::UpdateBookRequest>& request) const {
    if (!request || IsBlank(request->Title)) return wire::MakeFunctionResult(false, kTitleCannotBeEmpty);
    return wire::MakeFunctionResult(storage::Complete(books_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return books_->Update(work, request->Id, request->Title, request->Subtitle, request->Summary, request->Genre,
                              request->Series, request->VolumeNumber);
    }));
}

wire::FunctionResult BookService::UpdateBookTitle(std::int32_t id, const std::optional<std::string>& title) const {
    if (!title || title->empty()) return wire::MakeFunctionResult(false, kTitleCannotBeEmpty);
    return wire::MakeFunctionResult(storage::Complete(
        books_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) { return books_->UpdateTitle(work, id, *title); }));
}

wire::FunctionResult BookService::UpdateCurrentDraftId(std::int32_t bookId, std::int32_t draftId) const {
    // The ownership check and the update share one write unit, so the draft is checked in the same
    // transaction that stores its id.
    auto work = books_->BeginWork(WorkKind::Write);
    // A book pointing at another book's draft would open the wrong manuscript.
    const auto draft = drafts_->GetById(work, draftId);
    // A missing draft and a draft of another book give the same message: if draft 7 belongs to
    // book 2, asking for it on book 1 reports that it was not found. Nothing has been written yet,
    // so leaving without a commit loses nothing.
    if (!draft || draft->BookId != bookId) return wire::MakeFunctionResult(false, kDraftNotFound);
    const bool updated = books_->UpdateCurrentDraftId(work, bookId, draftId);
    work.Commit();
    return wire::MakeFunctionResult(updated);
}

wire::FunctionResult BookService::DeleteBook(std::int32_t id) const {
    const bool deleted = storage::Complete(books_->BeginWork(WorkKind::Write),
                                           [&](UnitOfWork& work) { return books_->Delete(work, id); });
    // An id that matched no row stops here, before any image is touched.
    if (!deleted) return wire::MakeFunctionResult(false, kBookNotFound);
    // Only once the row is gone for good: a rolled-back delete keeps its cover.
    images_->RemoveBookCover(id);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
