// Carries out the chapter commands: chapters and part pages added at the end of a draft, retitles, edits and
// deletes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceProvider.h"
#include "storage/repositories/ChapterRepository.h"
#include "storage/repositories/SceneRepository.h"
#include "wire/contracts/CreateChapterResult.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Chapter.h"

namespace orv::app {

inline constexpr const char* kChapterNotFound = "Chapter not found";

class ChapterService {
public:
    using Inject = host::ServiceList<storage::ChapterRepository, storage::SceneRepository>;

    ChapterService(std::shared_ptr<storage::ChapterRepository> chapters,
                   std::shared_ptr<storage::SceneRepository> scenes);

    std::vector<wire::Chapter> GetChapters(std::int32_t draftId) const;
    // Last in the draft; a chapter of scenes gets "Scene 1", a part page the empty document. Both parts of the
    // result are null for a blank title.
    wire::CreateChapterResult CreateChapter(std::int32_t draftId, const std::optional<std::string>& title,
                                            std::int32_t type) const;
    wire::FunctionResult UpdateChapterTitle(std::int32_t chapterId, const std::optional<std::string>& title) const;
    // Never changes position, kind or draft.
    wire::FunctionResult UpdateChapter(const std::optional<wire::Chapter>& chapter) const;
    wire::MoveResult ReorderChapter(std::int32_t chapterId, double position) const;
    wire::FunctionResult DeleteChapter(std::int32_t chapterId) const;

private:
    std::shared_ptr<storage::ChapterRepository> chapters_;
    std::shared_ptr<storage::SceneRepository> scenes_;
};

}  // namespace orv::app
