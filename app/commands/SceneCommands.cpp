// The SceneCommands group: scenes of a chapter, their text, order and snapshots.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/manuscript/SceneService.h"
#include "wire/contracts/SceneWordCountTargetRequest.h"

namespace orv::app {

// Binds the scene command names to calls on SceneService. Each handler is a thin lambda: its
// leading parameters are the command's arguments, its last one is the shared service, and the work
// and its rules stay in that service. Entries made with Function return the service's result,
// while the one Action, createSnapshot, returns nothing.
host::BraskBuilder& AddSceneCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<SceneService>;
    return RegisterCommands(
        builder,
        Function("getScenes", [](std::int32_t chapterId, Service service) { return service->GetScenes(chapterId); }),
        Function("getScene", [](std::int32_t id, Service service) { return service->GetScene(id); }),
        Function("createScene", [](std::int32_t chapterId, std::string name,
                                   Service service) { return service->CreateScene(chapterId, name); }),
        Function("updateSceneContent",
                 [](std::int32_t id, std::optional<std::string> content, std::int32_t cursorPosition, Service service) {
                     // An absent content reaches the service as an empty optional, distinct from
                     // an empty string, so whether absent text means no change or cleared text is
                     // decided in UpdateSceneContent and not here.
                     return service->UpdateSceneContent(id, content, cursorPosition);
                 }),
        Function("updateSceneName",
                 [](std::int32_t id, std::string name, Service service) { return service->UpdateSceneName(id, name); }),
        Function("updateSceneWordCountTarget",
                 [](wire::SceneWordCountTargetRequest request, Service service) {
                     // The request is unpacked here, so SceneService takes plain values for this
                     // call.
                     return service->UpdateSceneWordCountTarget(request.Id, request.Target);
                 }),
        Function("reorderScene",
                 [](std::int32_t id, double position, Service service) { return service->ReorderScene(id, position); }),
        Function("moveScene", [](std::int32_t id, std::int32_t chapterId, double position,
                                 Service service) { return service->MoveScene(id, chapterId, position); }),
        Function("deleteScene", [](std::int32_t id, Service service) { return service->DeleteScene(id); }),
        Action("createSnapshot", [](std::int32_t sceneId, std::optional<std::string> content, std::int32_t keepCount,
                                    Service service) { service->CreateSnapshot(sceneId, content, keepCount); }),
        Function("getSnapshots", [](std::int32_t sceneId, Service service) { return service->GetSnapshots(sceneId); }),
        Function("restoreSnapshot", [](std::int32_t snapshotId, std::int32_t keepCount, Service service) {
            // Only the snapshot's id is passed, so the service has to find the scene it belongs
            // to; keepCount travels along as it does for createSnapshot.
            return service->RestoreSnapshot(snapshotId, keepCount);
        }));
}

}  // namespace orv::app
