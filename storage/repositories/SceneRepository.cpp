// Scene rows and their snapshots, each operation in the caller's unit of work.
#include "storage/repositories/SceneRepository.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "storage/ChangeWatch.h"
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

// Renumbering writes the position alone and leaves updated_on as it was, unlike the statements in
// UpdatePosition and Move, so siblings that are merely renumbered do not look edited.
constexpr const char* kRenumberSql = "UPDATE scene SET position = @position WHERE id = @id;";

// Snapshots is not filled here because it lives in another table; GetById adds it afterwards,
// while chapter reads leave it absent.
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

// keepUtc chooses how the same stored text becomes a time: GetLatestSnapshot passes true, while
// the lists and GetSnapshotById pass false and go through ReadTimestamp, as scene rows do.
wire::SceneSnapshot ReadSnapshot(const Statement& row, bool keepUtc) {
    wire::SceneSnapshot snapshot;
    snapshot.Id = row.GetInt32(0);
    snapshot.SceneId = row.GetInt32(1);
    snapshot.Content = row.GetOptionalString(2);
    const std::string created = row.GetString(3);
    snapshot.CreatedOn = keepUtc ? ReadUtcTimestamp(created) : ReadTimestamp(created);
    return snapshot;
}

// Loads the full text of every snapshot of the scene, so callers that need only the newest one or
// its time use the LIMIT 1 queries further down instead.
std::vector<wire::SceneSnapshot> ReadSnapshots(Connection& connection, std::int32_t sceneId) {
    auto select = connection.Prepare(std::string("SELECT ") + kSnapshotColumns +
                                     " FROM scene_snapshot WHERE scene_id = @sceneId" + kNewestFirst + ";");
    select.Bind("@sceneId", sceneId);
    std::vector<wire::SceneSnapshot> snapshots;
    while (select.Step()) snapshots.push_back(ReadSnapshot(select, false));
    return snapshots;
}

// The id settles the order of scenes that share a position, so renumbering gives the same result
// each time: ids 7 and 9 both at 2.0 are taken as 7, then 9.
constexpr const char* kChapterSiblingsSql =
    "SELECT id, position FROM scene WHERE chapter_id = @chapterId ORDER BY position, id;";
// The chapter is looked up from the scene's own row when the query runs. Once Move has changed
// chapter_id, this therefore lists the target chapter, and @id is the only parameter it needs.
constexpr const char* kMovedSiblingsSql =
    "SELECT id, position FROM scene WHERE chapter_id = (SELECT chapter_id FROM scene WHERE id = @id) "
    "ORDER BY position, id;";

// A chapter that holds a non-finite position (stored before such values were refused) cannot be sent to the page, so
// reading it renumbers it first.
void RepairChapter(UnitOfWork& work, std::int32_t chapterId) {
    // The span passed below points at this local, so it has to stay alive until the call returns.
    const DbParameter chapter{"@chapterId", static_cast<std::int64_t>(chapterId)};
    PositionNormalizer::NormalizeIfDegenerate(work, kChapterSiblingsSql, kRenumberSql, std::span(&chapter, 1));
}

std::vector<wire::Scene> ReadChapter(UnitOfWork& work, std::int32_t chapterId) {
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kSceneColumns +
                                               " FROM scene WHERE chapter_id = @chapterId ORDER BY position;");
    select.Bind("@chapterId", chapterId);
    std::vector<wire::Scene> scenes;
    while (select.Step()) scenes.push_back(ReadScene(select));
    return scenes;
}

std::optional<wire::Scene> ReadSceneById(UnitOfWork& work, std::int32_t id) {
    auto select = work.GetConnection().Prepare(std::string("SELECT ") + kSceneColumns + " FROM scene WHERE id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return ReadScene(select);
}

// The newest snapshot's time per scene, as last read on one connection. The column follows the scene's whole
// text in the row, so reading it walks that text's overflow pages: too dear to repeat on every save when nothing
// has changed. A stamp says what the times were read against: the connection, the commits of every other
// connection (`PRAGMA data_version`, which counts other processes too) and the snapshot rows this process has
// changed or undone. Any difference and the times are forgotten.
class LatestSnapshotTimes {
public:
    // All three parts are needed together. SQLite's data_version can be compared only between
    // readings on the same connection, hence the connection's id, and it does not move for that
    // connection's own commits, hence the separate count of snapshot changes.
    struct Stamp {
        std::uint64_t Connection = 0;
        std::int64_t OtherCommits = 0;
        std::uint64_t SnapshotChanges = 0;
        bool operator==(const Stamp&) const = default;
    };

    static Stamp StampOf(Connection& connection) {
        auto version = connection.Prepare("PRAGMA data_version;");
        version.Step();
        return Stamp{connection.Watch().Id(), version.GetInt64(0), connection.Watch().TableVersion("scene_snapshot")};
    }

    // Outer empty: not known; inner empty: the scene has no snapshot.
    std::optional<std::optional<json::DateTime>> Find(const Stamp& stamp, std::int32_t sceneId) {
        // One cache serves the whole process and repository calls may come from several threads,
        // so the stamp and the map are compared and read under one lock.
        std::lock_guard lock(mutex_);
        // A mismatch only reports "not known"; the old entries stay until the next Keep replaces
        // them. With {3, 10, 5} kept, a question stamped {3, 10, 6} misses even for a scene that
        // is in the map.
        if (!(stamp == stamp_)) return std::nullopt;
        const auto found = times_.find(sceneId);
        if (found == times_.end()) return std::nullopt;
        // The inner optional is wrapped as it is, so a scene known to have no snapshot comes back
        // as a filled outer value holding an empty one, which the caller can tell from a miss.
        return found->second;
    }

    // The stamp must have been taken before the time was read. A commit landing between the two
    // then leaves the entry under an outdated stamp, and the next lookup discards it; a stamp
    // taken afterwards could present an old time as current.
    void Keep(const Stamp& stamp, std::int32_t sceneId, const std::optional<json::DateTime>& time) {
        std::lock_guard lock(mutex_);
        // Only the connection in use keeps times; a project has a bounded number of scenes, but a bound keeps
        // this from growing with every project opened in a long session.
        if (!(stamp == stamp_) || times_.size() >= kMaxScenes) {
            // Entries carry no stamp of their own, so the map must be emptied whenever stamp_
            // changes, or times from an earlier state would pass as current. At the limit
            // everything goes as well: with 4096 entries held, the next Keep leaves just its own.
            times_.clear();
            stamp_ = stamp;
        }
        times_[sceneId] = time;
    }

private:
    static constexpr std::size_t kMaxScenes = 4096;
    std::mutex mutex_;
    // Describes every entry in times_ at once. The default value at start-up does no harm even if
    // it matched a real stamp, because the map is still empty then.
    Stamp stamp_;
    std::unordered_map<std::int32_t, std::optional<json::DateTime>> times_;
};

LatestSnapshotTimes& KnownSnapshotTimes() {
    // Initialised on first use, which C++ makes thread-safe, and shared by every SceneRepository
    // in the process.
    static LatestSnapshotTimes times;
    return times;
}

}  // namespace

SceneRepository::SceneRepository(std::shared_ptr<WorldConnectionManager> worlds) : worlds_(std::move(worlds)) {
    // The member is tested rather than the parameter, which has been moved from by now and is null
    // either way.
    if (!worlds_) throw InvalidOperationError("SceneRepository needs the project connection manager");
}

std::vector<wire::Scene> SceneRepository::GetByChapterId(UnitOfWork& work, std::int32_t chapterId) const {
    std::vector<wire::Scene> scenes = ReadChapter(work, chapterId);
    // A chapter with only finite positions costs a single SELECT. One bad position is enough to
    // renumber the chapter, which means this read can write in the caller's unit of work.
    if (std::ranges::any_of(scenes, [](const wire::Scene& scene) { return !IsFinitePosition(scene.Position); })) {
        RepairChapter(work, chapterId);
        // The records already read still hold the old positions, and their order may have changed
        // too, so the chapter is read again.
        scenes = ReadChapter(work, chapterId);
    }
    return scenes;
}

std::optional<wire::Scene> SceneRepository::GetById(UnitOfWork& work, std::int32_t id) const {
    std::optional<wire::Scene> scene = ReadSceneById(work, id);
    if (!scene) return std::nullopt;
    // Only this scene's own position is tested, yet the repair covers its whole chapter, because a
    // new number makes sense only relative to its siblings.
    if (!IsFinitePosition(scene->Position)) {
        RepairChapter(work, scene->ChapterId);
        scene = ReadSceneById(work, id);
    }
    auto snapshots = ReadSnapshots(work.GetConnection(), id);
    // The list is emplaced even when it is empty, which separates "no snapshots" from the absent
    // list of a chapter read. The move iterators hand the snapshot texts over without copying
    // them.
    scene->Snapshots.emplace(std::make_move_iterator(snapshots.begin()), std::make_move_iterator(snapshots.end()));
    return scene;
}

double SceneRepository::GetMaxPosition(UnitOfWork& work, std::int32_t chapterId) const {
    auto select =
        work.GetConnection().Prepare("SELECT COALESCE(MAX(position), 0) FROM scene WHERE chapter_id = @chapterId;");
    select.Bind("@chapterId", chapterId);
    // An aggregate without GROUP BY yields one row even for an empty chapter, so there is no
    // missing row to handle; MAX is NULL there and COALESCE turns it into 0.
    select.Step();
    if (IsFinitePosition(select.GetDouble(0))) return select.GetDouble(0);
    // Ends the read before the repair updates the same rows and readies the statement for a second
    // run. The chapter is not bound again, so the binding made above has to survive the reset.
    select.Reset();
    RepairChapter(work, chapterId);
    select.Step();
    return select.GetDouble(0);
}

// The record is taken by value and returned with its id set. Fields outside the column list, such
// as WordCountTarget, are not stored but come back as the caller passed them.
wire::Scene SceneRepository::Insert(UnitOfWork& work, wire::Scene scene) const {
    Connection& connection = work.GetConnection();
    auto insert = connection.Prepare(
        "INSERT INTO scene (name, chapter_id, position, content, last_cursor_position, created_on) "
        "VALUES (@name, @chapterId, @position, @content, @lastCursorPosition, @createdOn);");
    insert.Bind("@name", scene.Name)
        .Bind("@chapterId", scene.ChapterId)
        .Bind("@position", RequireFinite(scene.Position))
        .Bind("@content", scene.Content)
        .Bind("@lastCursorPosition", scene.LastCursorPosition)
        .Bind("@createdOn", ToTimestampText(scene.CreatedOn));
    insert.ExecuteNonQuery();
    // SQLite keeps the last row id per connection, so it has to be read before anything else is
    // inserted on this one.
    scene.Id = static_cast<std::int32_t>(connection.LastInsertRowId());
    return scene;
}

bool SceneRepository::UpdateContent(UnitOfWork& work, std::int32_t id, const std::optional<std::string>& content,
                                    std::int32_t cursorPosition) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(
        "UPDATE scene SET content = @content, last_cursor_position = @lastCursorPosition, updated_on = @updatedOn "
        "WHERE id = @id;");
    // The text is the caller's, alive until this function returns; a long scene is not copied once more.
    update.BindInPlace("@content", content)
        .Bind("@lastCursorPosition", cursorPosition)
        .Bind("@updatedOn", NowTimestampText())
        .Bind("@id", id);
    // SQLite counts a matched row as changed even when the new values equal the old ones, so
    // saving identical text still answers true and false means that no scene has this id.
    return update.ExecuteNonQuery() > 0;
}

bool SceneRepository::UpdateWordCountTarget(UnitOfWork& work, std::int32_t id,
                                            std::optional<std::int32_t> target) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare(
        "UPDATE scene SET word_count_target = @wordCountTarget, updated_on = @updatedOn WHERE id = @id;");
    // An absent target is bound as NULL, which clears the stored target.
    update.Bind("@wordCountTarget", target).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

bool SceneRepository::UpdateName(UnitOfWork& work, std::int32_t id, const std::string& name) const {
    Connection& connection = work.GetConnection();
    auto update = connection.Prepare("UPDATE scene SET name = @name, updated_on = @updatedOn WHERE id = @id;");
    update.Bind("@name", name).Bind("@updatedOn", NowTimestampText()).Bind("@id", id);
    return update.ExecuteNonQuery() > 0;
}

wire::MoveResult SceneRepository::UpdatePosition(UnitOfWork& work, std::int32_t id, double position) const {
    // The empty braces are the extra parameters: this statement names no chapter, so it needs
    // nothing beyond what Move's statement shares with it.
    return MoveToPosition(work, id, position,
                          {"UPDATE scene SET position = @position, updated_on = @updatedOn WHERE id = @id;",
                           {},
                           kMovedSiblingsSql,
                           kRenumberSql});
}

wire::MoveResult SceneRepository::Move(UnitOfWork& work, std::int32_t id, std::int32_t chapterId,
                                       double position) const {
    const DbParameter chapter{"@chapterId", static_cast<std::int64_t>(chapterId)};
    // Chapter and position change in one UPDATE, so the scene never sits in the new chapter with a
    // position that belonged to the old one.
    return MoveToPosition(work, id, position,
                          {"UPDATE scene SET chapter_id = @chapterId, position = @position, updated_on = @updatedOn "
                           "WHERE id = @id;",
                           std::span(&chapter, 1), kMovedSiblingsSql, kRenumberSql});
}

bool SceneRepository::Delete(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto remove = connection.Prepare("DELETE FROM scene WHERE id = @id;");
    remove.Bind("@id", id);
    return remove.ExecuteNonQuery() > 0;
}

wire::SceneSnapshot SceneRepository::InsertSnapshot(UnitOfWork& work, std::int32_t sceneId,
                                                    const std::optional<std::string>& content) const {
    // Read once, so the stored row and the returned record carry the same moment.
    const auto now = json::DateTime::UtcNow();
    Connection& connection = work.GetConnection();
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

std::vector<wire::SceneSnapshot> SceneRepository::GetSnapshots(UnitOfWork& work, std::int32_t sceneId) const {
    return ReadSnapshots(work.GetConnection(), sceneId);
}

std::optional<wire::SceneSnapshot> SceneRepository::GetLatestSnapshot(UnitOfWork& work, std::int32_t sceneId) const {
    Connection& connection = work.GetConnection();
    auto select = connection.Prepare(std::string("SELECT ") + kSnapshotColumns +
                                     " FROM scene_snapshot WHERE scene_id = @sceneId" + kNewestFirst + " LIMIT 1;");
    select.Bind("@sceneId", sceneId);
    if (!select.Step()) return std::nullopt;
    return ReadSnapshot(select, true);
}

std::optional<json::DateTime> SceneRepository::GetLatestSnapshotTime(UnitOfWork& work, std::int32_t sceneId) const {
    Connection& connection = work.GetConnection();
    // Taken before the query below, as Keep requires, and reused for both the lookup and the
    // store.
    const auto stamp = LatestSnapshotTimes::StampOf(connection);
    // The value returned may itself be empty: the scene is known to have no snapshot, and the
    // query is skipped for that answer too.
    if (auto known = KnownSnapshotTimes().Find(stamp, sceneId)) return *known;
    static const std::string sql =
        std::string("SELECT created_on FROM scene_snapshot WHERE scene_id = @sceneId") + kNewestFirst + " LIMIT 1;";
    auto select = connection.Prepare(sql);
    select.Bind("@sceneId", sceneId);
    std::optional<json::DateTime> latest;
    if (select.Step()) latest = ReadUtcTimestamp(select.GetString(0));
    // An empty result is kept as well; otherwise a scene without snapshots would be queried again
    // on every call.
    KnownSnapshotTimes().Keep(stamp, sceneId, latest);
    return latest;
}

std::optional<LatestSnapshotCheck> SceneRepository::CheckLatestSnapshot(UnitOfWork& work, std::int32_t sceneId,
                                                                        const std::string& content) const {
    Connection& connection = work.GetConnection();
    // The comparison stays in SQLite (byte for byte, the column's binary collation), so a long scene's text is not
    // copied out on every save.
    auto select = connection.Prepare(std::string("SELECT created_on, content = @content FROM scene_snapshot "
                                                 "WHERE scene_id = @sceneId") +
                                     kNewestFirst + " LIMIT 1;");
    select.Bind("@sceneId", sceneId).Bind("@content", content);
    if (!select.Step()) return std::nullopt;
    // The comparison yields 1 or 0 for the newest row alone. If the newest snapshot reads "B" and
    // an older one "A", checking "A" gives SameContent false.
    return LatestSnapshotCheck{ReadUtcTimestamp(select.GetString(0)), select.GetInt64(1) == 1};
}

// The id alone selects the row, so the snapshot of any scene is found; a caller that expects a
// particular scene has to compare SceneId.
std::optional<wire::SceneSnapshot> SceneRepository::GetSnapshotById(UnitOfWork& work, std::int32_t id) const {
    Connection& connection = work.GetConnection();
    auto select =
        connection.Prepare(std::string("SELECT ") + kSnapshotColumns + " FROM scene_snapshot WHERE id = @id;");
    select.Bind("@id", id);
    if (!select.Step()) return std::nullopt;
    return ReadSnapshot(select, false);
}

void SceneRepository::PruneSnapshots(UnitOfWork& work, std::int32_t sceneId, std::int32_t keepCount) const {
    Connection& connection = work.GetConnection();
    // SQLite reads a negative LIMIT as no limit, so a negative keep count removes nothing.
    auto prune = connection.Prepare(std::string("DELETE FROM scene_snapshot WHERE scene_id = @sceneId AND id NOT IN "
                                                "(SELECT id FROM scene_snapshot WHERE scene_id = @sceneId") +
                                    kNewestFirst + " LIMIT @keepCount);");
    // One binding of @sceneId serves both places. The inner one keeps other scenes' snapshots from
    // using up the limit, the outer one keeps them from being deleted. With ids 4 to 7 stored in
    // that order and a count of 2, the subquery gives 7 and 6, and 4 and 5 go. A count of 0 leaves
    // the subquery empty and removes all of the scene's snapshots.
    prune.Bind("@sceneId", sceneId).Bind("@keepCount", keepCount);
    prune.ExecuteNonQuery();
}

}  // namespace orv::storage
