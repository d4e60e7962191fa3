// Keeps the scenes of the open project and their snapshots: the rows of `scene` and `scene_snapshot`.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storage/WorldConnectionManager.h"
#include "wire/contracts/MoveResult.h"
#include "wire/records/Scene.h"
#include "wire/records/SceneSnapshot.h"

namespace orv::host {
template <class... Services>
struct ServiceList;
}

namespace orv::storage {

// What the save's snapshot rule needs of the newest snapshot, without carrying its text out of the database.
struct LatestSnapshotCheck {
    json::DateTime CreatedOn;  // UTC
    bool SameContent = false;
};

// Holds no connection: every operation runs in the caller's unit of work on the open project, so any thread may call
// it. A missing row is never an error here: reads answer nothing, updates and deletes false, moves a failed MoveResult.
class SceneRepository {
public:
    using Inject = host::ServiceList<WorldConnectionManager>;

    explicit SceneRepository(std::shared_ptr<WorldConnectionManager> worlds);

    // A unit on the open project, for this store and every other project store the command reaches.
    UnitOfWork BeginWork(WorkKind kind) const { return worlds_->BeginWork(kind); }

    // Ordered by position only; Snapshots stays absent.
    std::vector<wire::Scene> GetByChapterId(UnitOfWork& work, std::int32_t chapterId) const;
    // With the scene's snapshots, newest first (an empty list when it has none).
    std::optional<wire::Scene> GetById(UnitOfWork& work, std::int32_t id) const;
    // 0 for a chapter without scenes, so the first scene gets position 1.
    double GetMaxPosition(UnitOfWork& work, std::int32_t chapterId) const;
    // Stores name, chapter, position, content, cursor and CreatedOn; answers the record with its new id.
    wire::Scene Insert(UnitOfWork& work, wire::Scene scene) const;

    // Absent content is bound as NULL, which the table refuses: a save without text fails rather than wiping
    // the scene.
    bool UpdateContent(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& content,
                       std::int32_t cursorPosition) const;
    bool UpdateWordCountTarget(UnitOfWork& work, std::int32_t id, std::optional<std::int32_t> target) const;
    bool UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const;
    // Reorder within the scene's chapter; the chapter is renumbered 1..n when neighbours have collapsed.
    wire::MoveResult UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const;
    // Move to any chapter (possibly the same); only the target chapter is renumbered.
    wire::MoveResult Move(UnitOfWork& work, std::int32_t id, std::int32_t chapterId, double position) const;
    // The scene's snapshots go with it through the schema's cascade.
    bool Delete(UnitOfWork& work, std::int32_t id) const;

    // Stamped now (UTC); answers the stored record. Absent content fails on the table's NOT NULL rule.
    wire::SceneSnapshot InsertSnapshot(UnitOfWork& work, std::int32_t sceneId,
                                       const std::optional<std::string>& content) const;
    // Newest first.
    std::vector<wire::SceneSnapshot> GetSnapshots(UnitOfWork& work, std::int32_t sceneId) const;
    // The newest snapshot, its CreatedOn kept in UTC so that its age can be taken from the UTC clock.
    std::optional<wire::SceneSnapshot> GetLatestSnapshot(UnitOfWork& work, std::int32_t sceneId) const;
    // The newest snapshot's time (UTC), without its text: the save's cheap look before the whole rule. Answered
    // from memory while the connection sees no change to the snapshots since it last read the scene's.
    std::optional<json::DateTime> GetLatestSnapshotTime(UnitOfWork& work, std::int32_t sceneId) const;
    // The newest snapshot's time (UTC) and whether its text is exactly `content`.
    std::optional<LatestSnapshotCheck> CheckLatestSnapshot(UnitOfWork& work, std::int32_t sceneId,
                                                           const std::string& content) const;
    std::optional<wire::SceneSnapshot> GetSnapshotById(UnitOfWork& work, std::int32_t id) const;
    // Keeps the keepCount newest snapshots of the scene; a negative count keeps them all.
    void PruneSnapshots(UnitOfWork& work, std::int32_t sceneId, std::int32_t keepCount) const;

private:
    std::shared_ptr<WorldConnectionManager> worlds_;
};

}  // namespace orv::storage
