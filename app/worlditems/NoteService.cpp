// Notes: creation at the end of the parent's children, text, names, moves and deletion.
#include "app/worlditems/NoteService.h"

#include "app/manuscript/BookTextRules.h"
#include "json/DateTime.h"

namespace orv::app {

using storage::WorkKind;

// Carries each note request to the repository inside a unit of work that the method begins, hands
// to the repository call and commits before it returns. Lookups open a Read unit and changes a
// Write unit. Blank names are turned away before a unit begins, so such a request never reaches
// the repository. An exception from the repository skips the commit.
NoteService::NoteService(std::shared_ptr<storage::NoteRepository> notes) : notes_(std::move(notes)) {}

std::vector<wire::Note> NoteService::GetNoteSummaries() const {
    auto work = notes_->BeginWork(WorkKind::Read);
    auto notes = notes_->GetSummaries(work);
    work.Commit();
    return notes;
}

std::optional<wire::Note> NoteService::GetNote(std::int32_t id) const {
    auto work = notes_->BeginWork(WorkKind::Read);
    auto note = notes_->GetById(work, id);
    work.Commit();
    return note;
}

std::optional<wire::Note> NoteService::CreateNote(const std::optional<std::string>& name,
                                                  std::optional<std::int32_t> parentNoteId) const {
    if (IsBlank(name)) return std::nullopt;
    auto work = notes_->BeginWork(WorkKind::Write);
    wire::Note note;
    note.Name = name;
    note.ParentNoteId = parentNoteId;
    // The highest position is read in the same write unit as the insert, so both belong to one
    // commit. If the highest under this parent is 4, the new note gets 5.
    note.Position = notes_->GetMaxPosition(work, parentNoteId) + 1;
    note.CreatedOn = json::DateTime::UtcNow();
    // The caller receives the note that Insert hands back, not the draft built here.
    note = notes_->Insert(work, std::move(note));
    work.Commit();
    return note;
}

wire::MoveResult NoteService::MoveNote(std::int32_t id, std::optional<std::int32_t> newParentId,
                                       double newPosition) const {
    auto work = notes_->BeginWork(WorkKind::Write);
    auto result = notes_->Move(work, id, newParentId, newPosition);
    work.Commit();
    return result;
}

wire::FunctionResult NoteService::UpdateNoteContent(std::int32_t id, const std::optional<std::string>& content,
                                                    std::int32_t cursorPosition) const {
    auto work = notes_->BeginWork(WorkKind::Write);
    // False comes back to the caller without a message, and the commit runs either way.
    const bool changed = notes_->UpdateContent(work, id, content, cursorPosition);
    work.Commit();
    return wire::MakeFunctionResult(changed);
}

wire::FunctionResult NoteService::UpdateNoteName(std::int32_t id, const std::optional<std::string>& name) const {
    // Must stay ahead of the dereference below, which needs a name to be present.
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    auto work = notes_->BeginWork(WorkKind::Write);
    const bool changed = notes_->UpdateName(work, id, *name);
    work.Commit();
    return wire::MakeFunctionResult(changed);
}

wire::FunctionResult NoteService::DeleteNote(std::int32_t id) const {
    auto work = notes_->BeginWork(WorkKind::Write);
    const bool deleted = notes_->Delete(work, id);
    work.Commit();
    // The flag only picks the answer; the unit is already committed by now.
    if (!deleted) return wire::MakeFunctionResult(false, kNoteNotFound);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
