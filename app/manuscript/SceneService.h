// Carries out what the editor asks of a scene: create, save with automatic snapshots, rename, target, delete,
// restore a snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/AppSettingsService.h"
#include "host/ServiceProvider.h"
#include "json/DateTime.h"
#include "storage/repositories/SceneRepository.h"
#include "wire/contracts/FunctionResult.h"
#include "wire/contracts/MoveResult.h"
#include "wire/contracts/UpdateSceneContentResult.h"
#include "wire/records/Scene.h"
#include "wire/records/SceneSnapshot.h"

namespace orv::app {

class SceneService {
public:
    using Inject = host::ServiceList<storage::SceneRepository, AppSettingsService>;
    // The UTC clock that snapshot ages are measured against; replaceable so tests can stand on a boundary.
    using UtcClock = std::function<json::DateTime()>;

    SceneService(std::shared_ptr<storage::SceneRepository> scenes, std::shared_ptr<AppSettingsService> settings,
                 UtcClock utcNow = {});

    // A scene holding the empty document with the cursor at its start, not yet stored.
    static wire::Scene NewScene(std::int32_t chapterId, std::optional<std::string> name, double position);

    std::vector<wire::Scene> GetScenes(std::int32_t chapterId) const;
    // With the scene's snapshots, newest first.
    std::optional<wire::Scene> GetScene(std::int32_t sceneId) const;
    std::vector<wire::SceneSnapshot> GetSnapshots(std::int32_t sceneId) const;
    // A non-finite position is refused as a failed move, before anything is written.
    wire::MoveResult ReorderScene(std::int32_t sceneId, double position) const;
    wire::MoveResult MoveScene(std::int32_t sceneId, std::int32_t chapterId, double position) const;
    // Null for a blank name; the name is stored as given.
    std::optional<wire::Scene> CreateScene(std::int32_t chapterId, const std::optional<std::string>& name) const;
    // Absent content is an error from the store, never a save of empty text.
    wire::UpdateSceneContentResult UpdateSceneContent(std::int32_t sceneId, const std::optional<std::string>& content,
                                                      std::int32_t cursorPosition) const;
    wire::FunctionResult UpdateSceneName(std::int32_t sceneId, const std::optional<std::string>& name) const;
    wire::FunctionResult UpdateSceneWordCountTarget(std::int32_t sceneId, std::optional<std::int32_t> target) const;
    wire::FunctionResult DeleteScene(std::int32_t sceneId) const;
    // Keeps the scene's current text as a snapshot first, then writes the snapshot's text with the cursor at 0.
    wire::FunctionResult RestoreSnapshot(std::int32_t snapshotId, std::int32_t keepCount) const;
    // The automatic snapshot rule for text just saved. True only when a snapshot was taken and is still kept
    // after pruning to the configured count.
    bool AutoSnapshot(std::int32_t sceneId, const std::string& content) const;
    // A snapshot whatever its age or text, then pruning to the page's keep count.
    void CreateSnapshot(std::int32_t sceneId, const std::optional<std::string>& content, std::int32_t keepCount) const;

private:
    // What the save's own unit learnt of the newest snapshot: Known is false when that look failed.
    struct SnapshotHint {
        bool Known = false;
        std::optional<json::DateTime> Latest;
    };
    SnapshotHint LookAtLatestSnapshot(storage::UnitOfWork& work, std::int32_t sceneId) const noexcept;
    bool AutoSnapshot(std::int32_t sceneId, const std::string& content, const storage::SnapshotRules& rules) const;
    void TakeSnapshot(storage::UnitOfWork& work, std::int32_t sceneId, const std::optional<std::string>& content,
                      std::int32_t keepCount) const;

    std::shared_ptr<storage::SceneRepository> scenes_;
    std::shared_ptr<AppSettingsService> settings_;
    UtcClock utcNow_;
};

}  // namespace orv::app
