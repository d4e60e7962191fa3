// Scene rows and their snapshots, each operation on a connection of its own.
#include "storage/repositories/SceneRepository.h"

#include <utility>

#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "storage/Timestamps.h"

namespace orv::storage {

namespace {

// Column lists in the order of the records' fields; the readers below rely on that order.
constexpr const char* kSceneColumns =
    "id, name, chapter_id, position, content, last_cursor_position, word_count_target, created_on, updated_on";
constexpr const char* kSnapshotColumns = "id, scene_id, content, created_on";

// Both lists read newest first; the id breaks a tie between snapshots stamped in the same tick, so "newest" is
// the one inserted last.
constexpr const char* kNewestFirst = " ORDER BY created_on DESC, id DESC";

constexpr const char* kRenumberSql = "UPDATE scene SET position = @position WHERE id = @id;";

wire::Scene ReadScene(const Statement& row) {
    wire::Scene scene;
    scene.Id = row.GetInt32(0);
    scene.Name = row.GetOptionalString(1);
    scene.ChapterId = row.GetInt32(2);
    scene.Position = row.GetDouble(3);
    scene.Content = row.GetOptionalString(4);
    scene.LastCursorPosition = row.GetInt32(5);
    scene.WordCountTarget = row.GetOptionalInt32(6);
    scene.CreatedOn = ReadTimestamp(row.GetString(7));
    scene.UpdatedOn = ReadOptionalTimestamp(row, 8);
    return scene;
}

wire::SceneSnapshot ReadSnapshot(const Statement& row, bool keepUtc) {
    wire::SceneSnapshot snapshot;
    snapshot.Id = row.GetInt32(0);
    snapshot.SceneId = row.GetInt32(1);
    snapshot.Content = row.GetOptionalString(2);
    const std::string created = row.GetString(3);
    snapshot.CreatedOn = keepUtc ? ReadUtcTimestamp(created) : ReadTimestamp(created);
    return snapshot;
}

std::vector<wire::SceneSnapshot> ReadSnapshots(Connection& connection, std::int32_t sceneId) {
    auto select = connection.Prepare(std::string("SELECT ") + kSnapshotColumns +
                                     " FROM scene_snapshot WHERE scene_id = @sceneId" + kNewestFirst + ";");
    select.Bind("@sceneId", sceneId);
    std::vector<wire::SceneSnapshot> snapshots;
    while (select.Step()) snapshots.push_back(ReadSnapshot(select, false));
    return snapshots;
}

// Runs a position-changing statement and, when it hit the scene, renumbers the chapter the scene is in now.
wire::MoveResult ChangePosition(Connection connection, Statement& change, std::int32_t id) {
    Transaction transaction(connection);
    const bool changed = change.ExecuteNonQuery() > 0;
    std::vector<ItemPosition> renumbered;
    if (changed) {
        const DbParameter scene{"@id", static_cast<std::int64_t>(id)};
        renumbered = PositionNormalizer::NormalizeIfDegenerate(
            connection, transaction,
            "SELECT id, position FROM scene WHERE chapter_id = (SELECT chapter_id FROM scene WHERE id = @id) "
            "ORDER BY position, id;",
            kRenumberSql, std::span(&scene, 1));
    }
    transaction.Commit();
    return ToMoveResult(changed, renumbered);
}

}  // namespace

SceneRepository::SceneRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {
    if (!worlds_) throw InvalidOperationError("SceneRepository needs the project connection manager");
}

Connection SceneRepository::Open() const {
    return worlds_->OpenConnection();
}

std::vector<wire::Scene> SceneRepository::GetByChapterId(std::int32_t chapterId) const {
    auto connection = Open();
    auto select = connection.Prepare(std::string("SELECT ") + kSceneColumns +
                                     " FROM scene WHERE chapter_id = @chapterId ORDER BY position;");
    select.Bind("@chapterId", chapterId);
    std::vector<wire::Scene> scenes;
    while (select.Step()) scenes.push_back(ReadScene(select));
    return scenes;
}

std::optional<wire::Scene> SceneRepository::GetById(std::int32_t id) const {
    auto connection = Open();
    std::optional<wire::Scene> scene;
    {
        auto select = connection.Prepare(std::string("SELECT ") + kSceneColumns + " FROM scene WHERE id = @id;");
        select.Bind("@id", id);
        if (!select.Step()) return std::nullopt;
        scene = ReadScene(select);
    }
    auto snapshots = ReadSnapshots(connection, id);
    scene->Snapshots.emplace(std::make_move_iterator(snapshots.begin()), std::make_move_iterator(snapshots.end()));
    return scene;
}

double SceneRepository::GetMaxPosition(std::int32_t chapterId) const {
    auto connection = Open();
    auto select = connection.Prepare("SELECT COALESCE(MAX(position), 0) FROM scene WHERE chapter_id = @chapterId;");
    select.Bind("@chapterId", chapterId);
    select.Step();
    return select.GetDouble(0);
}

wire::Scene SceneRepository::Insert(wire::Scene scene) const {
    auto connection = Open();
    auto insert = connection.Prepare(
        "INSERT INTO scene (name, chapter_id, position, content, last_cursor_position, created_on) "
        "VALUES (@name, @chapterId, @position, @content, @lastCursorPosition, @createdOn);");
    insert.Bind("@name", scene.Name)
        .Bind("@chapterId", scene.ChapterId)
        .Bind("@position", scene.Position)
        .Bind("@content", scene.Content)
        .Bind("@lastCursorPosition", scene.LastCursorPosition)
        .Bind("@createdOn", ToTimestampText(scene.CreatedOn));
    insert.ExecuteNonQuery();
    scene.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return scene;
}

bool SceneRepository::UpdateContent(std::int32_t id, const std::optional<std::string>& content,
                                    std::int32_t cursorPosition) const {
    auto connection = Open();
    auto update = connection.Prepare(
        "UPDATE scene SET content = @content, last_cursor_position = @lastCursorPosition, updated_on = @updatedOn "
        "WHERE id = @id;");
    update.Bind("@content", content)
        .Bind("@lastCursorPosition", cursorPosition)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool SceneRepository::UpdateWordCountTarget(std::int32_t id, std::optional<std::int32_t> target) const {
    auto connection = Open();
    auto update = connection.Prepare(
        "UPDATE scene SET word_count_target = @wordCountTarget, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@wordCountTarget", target).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool SceneRepository::UpdateName(std::int32_t id, const std::string& name) const {
    auto connection = Open();
    auto update = connection.Prepare("UPDATE scene SET name = @name, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@name", name).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

wire::MoveResult SceneRepository::UpdatePosition(std::int32_t id, double position) const {
    auto connection = Open();
    auto change = connection.Prepare("UPDATE scene SET position = @position, updated_on = @updatedOn WHERE id = @id;");
    change.Bind("@position", position).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return ChangePosition(std::move(connection), change, id);
}

wire::MoveResult SceneRepository::Move(std::int32_t id, std::int32_t chapterId, double position) const {
    auto connection = Open();
    auto change = connection.Prepare(
        "UPDATE scene SET chapter_id = @chapterId, position = @position, updated_on = @updatedOn WHERE id = @id;");
    change.Bind("@chapterId", chapterId)
        .Bind("@position", position)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    return ChangePosition(std::move(connection), change, id);
}

bool SceneRepository::Delete(std::int32_t id) const {
    auto connection = Open();
    auto remove = connection.Prepare("DELETE FROM scene WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

wire::SceneSnapshot SceneRepository::InsertSnapshot(std::int32_t sceneId,
                                                    const std::optional<std::string>& content) const {
    const auto now = json::DateTime::UtcNow();
    auto connection = Open();
    auto insert = connection.Prepare(
        "INSERT INTO scene_snapshot (scene_id, content, created_on) VALUES (@sceneId, @content, @createdOn);");
    insert.Bind("@sceneId", sceneId).Bind("@content", content).Bind("@createdOn", ToTimestampText(now));
    insert.ExecuteNonQuery();
    wire::SceneSnapshot snapshot;
    snapshot.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    snapshot.SceneId = sceneId;
    snapshot.Content = content;
    snapshot.CreatedOn = now;
    return snapshot;
}

std::vector<wire::SceneSnapshot> SceneRepository::GetSnapshots(std::int32_t sceneId) const {
    auto connection = Open();
    return ReadSnapshots(connection, sceneId);
}

std::optional<wire::SceneSnapshot> SceneRepository::GetLatestSnapshot(std::int32_t sceneId) const {
    auto connection = Open();
    auto select = connection.Prepare(std::string("SELECT ") + kSnapshotColumns +
                                     " FROM scene_snapshot WHERE scene_id = @sceneId" + kNewestFirst + " LIMIT 1;");
    select.Bind("@sceneId", sceneId);
    if (!select.Step()) return std::nullopt;
    return ReadSnapshot(select, true);
}

std::optional<wire::SceneSnapshot> SceneRepository::GetSnapshotById(std::int32_t id) const {
    auto connection = Open();
    auto select =
        connection.Prepare(std::string("SELECT ") + kSnapshotColumns + " FROM scene_snapshot WHERE id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return ReadSnapshot(select, false);
}

void SceneRepository::PruneSnapshots(std::int32_t sceneId, std::int32_t keepCount) const {
    auto connection = Open();
    // SQLite reads a negative LIMIT as no limit, so a negative keep count removes nothing.
    auto prune = connection.Prepare(std::string("DELETE FROM scene_snapshot WHERE scene_id = @sceneId AND id NOT IN "
                                                "(SELECT id FROM scene_snapshot WHERE scene_id = @sceneId") +
                                    kNewestFirst + " LIMIT @keepCount);");
    prune.Bind("@sceneId", sceneId).Bind("@keepCount", keepCount);
    prune.ExecuteNonQuery();
}

}  // namespace orv::storage
