// The scene service: the save path with its snapshot rule, and the scene edits that need a rule of their own.
#include "app/manuscript/SceneService.h"

#include <utility>

#include "app/manuscript/BookTextRules.h"
#include "export/delta/QuillDelta.h"
#include "export/delta/QuillDeltaText.h"

namespace orv::app {

namespace {

double MinutesBetween(const json::DateTime& earlier, const json::DateTime& later) {
    constexpr double kTicksPerMinute = 60.0 * json::DateTime::TicksPerSecond;
    return static_cast<double>(later.ToUniversalTime().TicksValue() - earlier.ToUniversalTime().TicksValue()) /
           kTicksPerMinute;
}

}  // namespace

SceneService::SceneService(std::shared_ptr<storage::SceneRepository> scenes,
                           std::shared_ptr<AppSettingsService> settings, UtcClock utcNow)
    : scenes_(std::move(scenes)), settings_(std::move(settings)), utcNow_(std::move(utcNow)) {
    if (!utcNow_) utcNow_ = [] { return json::DateTime::UtcNow(); };
}

wire::Scene SceneService::NewScene(std::int32_t chapterId, std::optional<std::string> name, double position) {
    wire::Scene scene;
    scene.Name = std::move(name);
    scene.ChapterId = chapterId;
    scene.Position = position;
    scene.Content = exporting::delta::EmptyDeltaJson;
    scene.LastCursorPosition = 0;
    scene.CreatedOn = json::DateTime::UtcNow();
    return scene;
}

std::optional<wire::Scene> SceneService::CreateScene(std::int32_t chapterId,
                                                     const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    return scenes_->Insert(NewScene(chapterId, name, scenes_->GetMaxPosition(chapterId) + 1));
}

wire::UpdateSceneContentResult SceneService::UpdateSceneContent(std::int32_t sceneId,
                                                                const std::optional<std::string>& content,
                                                                std::int32_t cursorPosition) const {
    wire::UpdateSceneContentResult result;
    result.Success = scenes_->UpdateContent(sceneId, content, cursorPosition);
    // The saved text stays saved even when the snapshot step below fails; that error still reaches the page.
    // A row that took the update holds text: the store refuses absent content.
    result.SnapshotCreated = result.Success && content && AutoSnapshot(sceneId, *content);
    return result;
}

bool SceneService::AutoSnapshot(std::int32_t sceneId, const std::string& content) const {
    const wire::AppSettings settings = settings_->GetAppSettings();
    bool take = false;
    if (const auto latest = scenes_->GetLatestSnapshot(sceneId)) {
        const double ageMinutes = MinutesBetween(latest->CreatedOn, utcNow_());
        take = ageMinutes >= settings.SnapshotTimeoutMinutes && latest->Content != content;
    } else {
        take = exporting::delta::QuillDeltaText::HasContent(content);
    }
    if (!take) return false;
    const auto taken = scenes_->InsertSnapshot(sceneId, content);
    scenes_->PruneSnapshots(sceneId, settings.SnapshotCount);
    // A count that leaves no room for the new snapshot prunes it at once; the page must not be told it exists.
    return scenes_->GetSnapshotById(taken.Id).has_value();
}

void SceneService::CreateSnapshot(std::int32_t sceneId, const std::optional<std::string>& content,
                                  std::int32_t keepCount) const {
    scenes_->InsertSnapshot(sceneId, content);
    scenes_->PruneSnapshots(sceneId, keepCount);
}

wire::FunctionResult SceneService::UpdateSceneName(std::int32_t sceneId, const std::optional<std::string>& name) const {
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    return wire::MakeFunctionResult(scenes_->UpdateName(sceneId, *name));
}

wire::FunctionResult SceneService::UpdateSceneWordCountTarget(std::int32_t sceneId,
                                                              std::optional<std::int32_t> target) const {
    return wire::MakeFunctionResult(scenes_->UpdateWordCountTarget(sceneId, target));
}

wire::FunctionResult SceneService::DeleteScene(std::int32_t sceneId) const {
    if (!scenes_->Delete(sceneId)) return wire::MakeFunctionResult(false, "Scene not found");
    return wire::MakeFunctionResult(true);
}

wire::FunctionResult SceneService::RestoreSnapshot(std::int32_t snapshotId, std::int32_t keepCount) const {
    const auto snapshot = scenes_->GetSnapshotById(snapshotId);
    if (!snapshot) return wire::MakeFunctionResult(false, "Snapshot not found");
    if (const auto scene = scenes_->GetById(snapshot->SceneId)) {
        // The replaced text becomes the newest snapshot, so a restore can itself be undone.
        CreateSnapshot(scene->Id, scene->Content.value_or(std::string()), keepCount);
    }
    scenes_->UpdateContent(snapshot->SceneId, snapshot->Content.value_or(std::string()), 0);
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
