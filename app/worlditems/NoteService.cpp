// Notes: creation at the end of the parent's children, text, names, moves and deletion.
#include "app/worlditems/NoteService.h"

#include "app/manuscript/BookTextRules.h"
#include "json/DateTime.h"
#include "storage/repositories/NoteRepository.h"

namespace orv::app {

using storage::NoteRepository;
using storage::WorkKind;

NoteService::NoteService(std::shared_ptr<storage::WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {}

std::vector<wire::Note> NoteService::GetNoteSummaries() const {
    auto work = worlds_->BeginWork(WorkKind::Read);
    auto notes = NoteRepository::GetSummaries(work);
    work.Commit();
    return notes;
}

std::optional<wire::Note> NoteService::GetNote(std::int32_t id) const {
    auto work = worlds_->BeginWork(WorkKind::Read);
    auto note = NoteRepository::GetById(work, id);
    work.Commit();
    return note;
}

std::optional<wire::Note> NoteService::CreateNote(const std::optional<std::string>& name,
                                                  std::optional<std::int32_t> parentNoteId) const {
    if (IsBlank(name)) return std::nullopt;
    auto work = worlds_->BeginWork(WorkKind::Write);
    wire::Note note;
    note.Name = name;
    note.ParentNoteId = parentNoteId;
    note.Position = NoteRepository::GetMaxPosition(work, parentNoteId) + 1;
    note.CreatedOn = json::DateTime::UtcNow();
    note = NoteRepository::Insert(work, std::move(note));
    work.Commit();
    return note;
}

wire::MoveResult NoteService::MoveNote(std::int32_t id, std::optional<std::int32_t> newParentId,
                                       double newPosition) const {
    auto work = worlds_->BeginWork(WorkKind::Write);
    auto result = NoteRepository::Move(work, id, newParentId, newPosition);
    work.Commit();
    return result;
}

wire::FunctionResult NoteService::UpdateNoteContent(std::int32_t id, const std::optional<std::string>& content,
                                                    std::int32_t cursorPosition) const {
    auto work = worlds_->BeginWork(WorkKind::Write);
    const bool changed = NoteRepository::UpdateContent(work, id, content, cursorPosition);
    work.Commit();
    return wire::MakeFunctionResult(changed);
}

wire::FunctionResult NoteService::UpdateNoteName(std::int32_t id, const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    auto work = worlds_->BeginWork(WorkKind::Write);
    const bool changed = NoteRepository::UpdateName(work, id, *name);
    work.Commit();
    return wire::MakeFunctionResult(changed);
}

wire::FunctionResult NoteService::DeleteNote(std::int32_t id) const {
    auto work = worlds_->BeginWork(WorkKind::Write);
    const bool deleted = NoteRepository::Delete(work, id);
    work.Commit();
    if (!deleted) return wire::MakeFunctionResult(false, kNoteNotFound);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
