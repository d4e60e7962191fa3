// Chapters and part pages: creation at the end of a draft, edits and deletion.
#include "app/manuscript/ChapterService.h"

#include "app/manuscript/BookTextRules.h"
#include "app/manuscript/SceneService.h"
#include "export/delta/QuillDelta.h"
#include "json/DateTime.h"

namespace orv::app {

using storage::UnitOfWork;
using storage::WorkKind;

// Turns chapter commands into units of work on the chapter repository, using the scene repository
// only when a new chapter needs its first scene. Titles are checked before a unit is begun, so a
// refused command does not reach the database. Creation commits its unit by hand because it writes
// up to two dependent rows; the other commands are single repository calls wrapped in Complete.
ChapterService::ChapterService(std::shared_ptr<storage::ChapterRepository> chapters,
                               std::shared_ptr<storage::SceneRepository> scenes)
    : chapters_(std::move(chapters)), scenes_(std::move(scenes)) {}

std::vector<wire::Chapter> ChapterService::GetChapters(std::int32_t draftId) const {
    return storage::Complete(chapters_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return chapters_->GetByDraftId(work, draftId); });
}

wire::CreateChapterResult ChapterService::CreateChapter(std::int32_t draftId, const std::optional<std::string>& title,
                                                        std::int32_t type) const {
    wire::CreateChapterResult result;
    if (IsBlank(title)) return result;

    auto work = chapters_->BeginWork(WorkKind::Write);
    wire::Chapter chapter;
    chapter.Title = title;
    chapter.DraftId = draftId;
    // Read in the same unit as the insert that uses it. When the largest position is 4, the new
    // chapter gets 5.
    chapter.Position = chapters_->GetMaxPosition(work, draftId) + 1;
    chapter.Type = type;
    chapter.CreatedOn = json::DateTime::UtcNow();
    // A part page holds its text in its own row, so it starts with a valid empty document. For a
    // chapter of scenes Content is left unset, because the text belongs to the scenes.
    if (type == static_cast<std::int32_t>(storage::ChapterType::PartPage)) {
        chapter.Content = exporting::delta::EmptyDeltaJson;
    }
    result.Chapter = chapters_->Insert(work, std::move(chapter));

    // Must follow the chapter's insert, since the scene refers to the Id that the insert returned.
    // A type that is neither a chapter nor a part page gets just its row, and result.Scene stays
    // null.
    if (type == static_cast<std::int32_t>(storage::ChapterType::Chapter)) {
        result.Scene = scenes_->Insert(work, SceneService::NewScene(result.Chapter->Id, "Scene 1", 1));
    }
    // Commits chapter and scene together; if the scene's insert throws, this line is not reached
    // and the chapter is not kept either.
    work.Commit();
    return result;
}

wire::FunctionResult ChapterService::UpdateChapterTitle(std::int32_t chapterId,
                                                        const std::optional<std::string>& title) const {
    if (IsBlank(title)) return wire::MakeFunctionResult(false, kTitleCannotBeEmpty);
    return wire::MakeFunctionResult(storage::Complete(chapters_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return chapters_->UpdateTitle(work, chapterId, *title);
    }));
}

wire::FunctionResult ChapterService::UpdateChapter(const std::optional<wire::Chapter>& chapter) const {
    // An absent record and a blank title are refused alike and without a message, unlike in
    // UpdateChapterTitle, which names the reason.
    if (!chapter || IsBlank(chapter->Title)) return wire::MakeFunctionResult(false);
    return wire::MakeFunctionResult(storage::Complete(
        chapters_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) { return chapters_->Update(work, *chapter); }));
}

wire::MoveResult ChapterService::ReorderChapter(std::int32_t chapterId, double position) const {
    return storage::Complete(chapters_->BeginWork(WorkKind::Write),
                             [&](UnitOfWork& work) { return chapters_->UpdatePosition(work, chapterId, position); });
}

wire::FunctionResult ChapterService::DeleteChapter(std::int32_t chapterId) const {
    const bool deleted = storage::Complete(chapters_->BeginWork(WorkKind::Write),
                                           [&](UnitOfWork& work) { return chapters_->Delete(work, chapterId); });
    if (deleted) return wire::MakeFunctionResult(true);
    return wire::MakeFunctionResult(false, kChapterNotFound);
}

}  // namespace orv::app
