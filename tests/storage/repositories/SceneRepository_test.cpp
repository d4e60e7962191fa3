// The scene store on real project databases: rows, positions and renumbering, snapshots, cascades.
#include "storage/repositories/SceneRepository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/ConnectionPool.h"
#include "storage/StorageError.h"
#include "storage/WorldConnectionManager.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using orv::testing::TempFolder;

// Checks SceneRepository against a real database file in a temporary folder, reading results back
// through the store and, where the store's own view is not enough, with plain SQL. The fixture
// seeds one book, one draft and chapters 1 and 2, and the tests add scenes and snapshots through
// the store. Store calls take a fresh Committed(store_) as their first argument, and the raw
// connections opened afterwards must already see what was written. Times are forced by SQL where
// an order depends on them. The closing test runs without the fixture, because it needs a manager
// on which no database was opened.
constexpr const char* kEmptyDocument = R"({"ops":[{"insert":"\n"}]})";

class SceneRepositoryTest : public ::testing::Test {
protected:
    // The order matters: the folder must exist before the database is created in it, and the
    // connection can be opened only after that. The rows are inserted parent first and refer to
    // each other by the literal id 1, which holds because the database is new. 'One' becomes
    // chapter 1 and 'Two' chapter 2, the ids used throughout the tests.
    void SetUp() override {
        const auto database = folder_ / "Realm" / "Realm.orrinvale";
        std::filesystem::create_directories(database.parent_path());
        worlds_->Create(database);
        auto connection = worlds_->OpenConnection();
        connection.Execute(
            "INSERT INTO book (title, created_on) VALUES ('Book', '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO draft (name, book_id, created_on) VALUES ('Draft', 1, '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO chapter (title, draft_id, position, created_on) "
            "VALUES ('One', 1, 1, '2026-01-01T00:00:00.0000000Z'), ('Two', 1, 2, '2026-01-01T00:00:00.0000000Z');");
    }
    void TearDown() override { worlds_->Close(); }

    // Stores the position as given, without looking for free space, so tests can set up any
    // layout. The returned scene is the one from Insert and carries the new id, while the local
    // one has none assigned.
    wire::Scene AddScene(std::int32_t chapterId, const std::string& name, double position) {
        wire::Scene scene;
        scene.Name = name;
        scene.ChapterId = chapterId;
        scene.Position = position;
        scene.Content = kEmptyDocument;
        scene.CreatedOn = json::DateTime::UtcNow();
        return store_.Insert(Committed(store_), scene);
    }

    // Positions of the chapter's scenes by id, read straight from the table.
    std::vector<std::pair<std::int32_t, double>> Positions(std::int32_t chapterId) {
        auto connection = worlds_->OpenConnection();
        // Sorting by id keeps the expected lists independent of the positions under test.
        auto select = connection.Prepare("SELECT id, position FROM scene WHERE chapter_id = @c ORDER BY id;");
        select.Bind("@c", chapterId);
        std::vector<std::pair<std::int32_t, double>> rows;
        while (select.Step()) rows.emplace_back(select.GetInt32(0), select.GetDouble(1));
        return rows;
    }

    // InsertSnapshot takes no time argument, so the tests set times here. The strings passed in
    // share one width and end in Z, which makes their text order equal to their time order.
    void SetSnapshotTime(std::int32_t snapshotId, const std::string& createdOn) {
        auto connection = worlds_->OpenConnection();
        auto update = connection.Prepare("UPDATE scene_snapshot SET created_on = @t WHERE id = @id;");
        update.Bind("@t", createdOn).Bind("@id", snapshotId).ExecuteNonQuery();
    }

    // The query must yield an integer, as COUNT(*) does: std::get throws if the scalar holds
    // another type.
    int Count(const std::string& sql) {
        auto connection = worlds_->OpenConnection();
        return static_cast<int>(std::get<std::int64_t>(connection.ExecuteScalar(sql)));
    }

    // Declaration order counts here. The manager is built from pool_ and the store from worlds_,
    // so each must come after what it uses. Destruction runs in reverse, so the folder goes last,
    // after everything that worked with the file in it.
    TempFolder folder_;
    ConnectionPool pool_;
    std::shared_ptr<WorldConnectionManager> worlds_ = std::make_shared<WorldConnectionManager>(pool_);
    SceneRepository store_{worlds_};
};

TEST_F(SceneRepositoryTest, InsertedSceneReadsBackWithItsSnapshotsOnlyById) {
    // An empty chapter reports 0, so "maximum plus one" gives the first scene position 1 without a
    // special case.
    EXPECT_EQ(store_.GetMaxPosition(Committed(store_), 1), 0.0);
    const auto stored = AddScene(1, "Opening", store_.GetMaxPosition(Committed(store_), 1) + 1);
    EXPECT_GT(stored.Id, 0);
    EXPECT_EQ(store_.GetMaxPosition(Committed(store_), 1), 1.0);

    const auto byId = store_.GetById(Committed(store_), stored.Id);
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->Name, "Opening");
    EXPECT_EQ(byId->ChapterId, 1);
    EXPECT_EQ(byId->Content, kEmptyDocument);
    EXPECT_EQ(byId->LastCursorPosition, 0);
    EXPECT_FALSE(byId->WordCountTarget);
    EXPECT_FALSE(byId->UpdatedOn);
    // Converting both sides to UTC takes the time kind out of the comparison. The ticks must then
    // match exactly, so the stored text may not lose any fraction of a second.
    EXPECT_EQ(byId->CreatedOn.ToUniversalTime().TicksValue(), stored.CreatedOn.ToUniversalTime().TicksValue());
    ASSERT_TRUE(byId->Snapshots);  // an empty list, not null, for a scene without snapshots
    EXPECT_TRUE(byId->Snapshots->empty());

    const auto listed = store_.GetByChapterId(Committed(store_), 1);
    ASSERT_EQ(listed.size(), 1u);
    // Listing a chapter leaves Snapshots unset, which differs from the empty list above: unset
    // means not loaded, empty means there are none.
    EXPECT_FALSE(listed[0].Snapshots);
    EXPECT_TRUE(store_.GetByChapterId(Committed(store_), 99).empty());
    EXPECT_FALSE(store_.GetById(Committed(store_), 999));
}

// Content that was never set and a chapter without a row both surface as DatabaseError. The final
// count shows that neither attempt left a row behind.
TEST_F(SceneRepositoryTest, InsertRefusesWhatTheTableCannotHold) {
    wire::Scene noContent;
    noContent.Name = "No content";
    noContent.ChapterId = 1;
    EXPECT_THROW(store_.Insert(Committed(store_), noContent), DatabaseError);

    wire::Scene orphan = noContent;
    orphan.Content = kEmptyDocument;
    orphan.ChapterId = 42;  // no such chapter
    EXPECT_THROW(store_.Insert(Committed(store_), orphan), DatabaseError);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scene;"), 0);
}

TEST_F(SceneRepositoryTest, AbsentTextIsRefusedAndTheSceneKeepsItsOwn) {
    const auto scene = AddScene(1, "S", 1);
    // Cursor 4 is sent along with the missing text. It must still read 0 afterwards, so the
    // refused update may not store one half of its values.
    EXPECT_THROW(store_.UpdateContent(Committed(store_), scene.Id, std::nullopt, 4), DatabaseError);
    EXPECT_THROW(store_.InsertSnapshot(Committed(store_), scene.Id, std::nullopt), DatabaseError);
    const auto read = store_.GetById(Committed(store_), scene.Id);
    EXPECT_EQ(read->Content, kEmptyDocument);
    EXPECT_EQ(read->LastCursorPosition, 0);
    EXPECT_FALSE(read->UpdatedOn);
    EXPECT_TRUE(read->Snapshots->empty());
}

TEST_F(SceneRepositoryTest, UpdatesStampTheRowAndReportMissingScenes) {
    const auto scene = AddScene(1, "S", 1);
    EXPECT_TRUE(store_.UpdateContent(Committed(store_), scene.Id, R"({"ops":[{"insert":"Hi\n"}]})", 3));
    // The blanks around the name must survive: the store does no trimming and leaves that to its
    // callers.
    EXPECT_TRUE(store_.UpdateName(Committed(store_), scene.Id, "  Renamed  "));
    EXPECT_TRUE(store_.UpdateWordCountTarget(Committed(store_), scene.Id, 1500));
    auto read = store_.GetById(Committed(store_), scene.Id);
    EXPECT_EQ(read->Content, R"({"ops":[{"insert":"Hi\n"}]})");
    EXPECT_EQ(read->LastCursorPosition, 3);
    EXPECT_EQ(read->Name, "  Renamed  ");
    EXPECT_EQ(read->WordCountTarget, 1500);
    EXPECT_TRUE(read->UpdatedOn);

    // Unlike content, a word count target may be absent. Passing nullopt clears it and still
    // returns true, since true means that a row was updated.
    EXPECT_TRUE(store_.UpdateWordCountTarget(Committed(store_), scene.Id, std::nullopt));
    EXPECT_FALSE(store_.GetById(Committed(store_), scene.Id)->WordCountTarget);

    // An id without a row is an ordinary outcome, reported as false and not as an exception.
    EXPECT_FALSE(store_.UpdateContent(Committed(store_), 999, "x", 0));
    EXPECT_FALSE(store_.UpdateName(Committed(store_), 999, "x"));
    EXPECT_FALSE(store_.UpdateWordCountTarget(Committed(store_), 999, 1));
    EXPECT_FALSE(store_.Delete(Committed(store_), 999));
}

// One move inside a chapter whose scenes a, b and c stand at 1, 2 and 3. An OrderAfter of {0, 2,
// 1} reads as a, c, b.
struct ReorderCase {
    const char* Name;
    int Moved;  // index into the three scenes at 1, 2, 3
    double Position;
    // When true, the chapter must come back numbered 1, 2, 3 and the result must list the new
    // positions. When false, the moved scene keeps exactly the requested position.
    bool Renumbered;
    std::vector<int> OrderAfter;  // scene indexes in their order after the move
};

TEST_F(SceneRepositoryTest, ReorderRenumbersOnlyWhenNeighboursCollapse) {
    // The limit is a gap of 1e-9. Moving c to 2 + 1e-10 leaves it too close to b, so the chapter
    // is renumbered. As a double, 2 + 1e-9 lies about 1.00000008e-9 above 2, so rounding does not
    // push that case under the limit. On equal positions the lower id leads: a moved onto b stays
    // first, and c moved onto a comes second, giving a, c, b.
    const std::vector<ReorderCase> cases = {
        {"just above a neighbour", 2, 2 + 1e-10, true, {0, 1, 2}},
        {"onto a neighbour's position", 2, 2, true, {0, 1, 2}},
        {"tie broken by id", 0, 2, true, {0, 1, 2}},
        {"onto the first", 2, 1, true, {0, 2, 1}},
        {"gap of at least 1e-9", 2, 2 + 1e-9, false, {0, 1, 2}},
        {"between two", 2, 1.5, false, {0, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto connection = worlds_->OpenConnection();
        // Clears both chapters, so each case starts from the same layout.
        connection.Execute("DELETE FROM scene;");
        // Braced initializers are evaluated left to right, so a gets the lowest id and c the
        // highest. The tie cases depend on that.
        const std::vector<wire::Scene> scenes = {AddScene(1, "a", 1), AddScene(1, "b", 2), AddScene(1, "c", 3)};
        const auto other = AddScene(2, "elsewhere", 1);

        const auto result = store_.UpdatePosition(Committed(store_), scenes[c.Moved].Id, c.Position);
        EXPECT_TRUE(result.Success);
        // The list is set on success even when nothing was renumbered; it is then empty, not null.
        ASSERT_TRUE(result.RenormalizedPositions);
        const auto listed = store_.GetByChapterId(Committed(store_), 1);
        ASSERT_EQ(listed.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(listed[i].Id, scenes[c.OrderAfter[i]].Id);
        if (c.Renumbered) {
            ASSERT_EQ(result.RenormalizedPositions->size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) {
                // The reported entries follow the new order, and the stored rows must agree with
                // them, so a caller can apply the list without reading the chapter again.
                EXPECT_EQ((*result.RenormalizedPositions)[i]->Id, scenes[c.OrderAfter[i]].Id);
                EXPECT_EQ((*result.RenormalizedPositions)[i]->Position, static_cast<double>(i + 1));
                EXPECT_EQ(listed[i].Position, static_cast<double>(i + 1));
            }
        } else {
            EXPECT_TRUE(result.RenormalizedPositions->empty());
            EXPECT_EQ(store_.GetById(Committed(store_), scenes[c.Moved].Id)->Position, c.Position);
        }
        EXPECT_EQ(store_.GetById(Committed(store_), other.Id)->Position, 1.0);  // another chapter is never touched
    }
}

TEST_F(SceneRepositoryTest, MoveRenumbersOnlyTheTargetChapter) {
    const auto a = AddScene(1, "a", 1);
    const auto b = AddScene(1, "b", 2);
    const auto c = AddScene(1, "c", 3);
    const auto x = AddScene(2, "x", 1);

    // Chapter 2 already has x at 1, so b arrives on an occupied position. The tie forces a
    // renumbering there, with b at 1 and x at 2.
    auto result = store_.Move(Committed(store_), b.Id, 2, 1);
    EXPECT_TRUE(result.Success);
    ASSERT_EQ(result.RenormalizedPositions->size(), 2u);
    EXPECT_EQ((*result.RenormalizedPositions)[0]->Id, b.Id);  // same position: the lower id goes first
    EXPECT_EQ((*result.RenormalizedPositions)[1]->Id, x.Id);
    // The chapter that b left keeps its gap: a stays at 1 and c at 3, since a gap does not disturb
    // the order.
    EXPECT_EQ(Positions(1), (std::vector<std::pair<std::int32_t, double>>{{a.Id, 1}, {c.Id, 3}}));
    EXPECT_EQ(Positions(2), (std::vector<std::pair<std::int32_t, double>>{{b.Id, 1}, {x.Id, 2}}));

    // Chapter 2 now holds positions 1 and 2, so 7 is far from any neighbour and nothing is
    // renumbered.
    result = store_.Move(Committed(store_), c.Id, 2, 7);
    EXPECT_TRUE(result.Success);
    EXPECT_TRUE(result.RenormalizedPositions->empty());

    result = store_.Move(Committed(store_), 999, 2, 1);
    EXPECT_FALSE(result.Success);
    EXPECT_TRUE(result.RenormalizedPositions->empty());
}

// Chapter 77 does not exist, so the move is refused. Chapter, position and update time must all
// keep their old values, which rules out a move stored in part.
TEST_F(SceneRepositoryTest, FailedMoveKeepsNothing) {
    const auto a = AddScene(1, "a", 1);
    EXPECT_THROW(store_.Move(Committed(store_), a.Id, 77, 5), DatabaseError);
    const auto read = store_.GetById(Committed(store_), a.Id);
    EXPECT_EQ(read->ChapterId, 1);
    EXPECT_EQ(read->Position, 1.0);
    EXPECT_FALSE(read->UpdatedOn);
}

TEST_F(SceneRepositoryTest, SnapshotsListNewestFirstByTheirTime) {
    const auto scene = AddScene(1, "S", 1);
    const auto first = store_.InsertSnapshot(Committed(store_), scene.Id, "first");
    const auto second = store_.InsertSnapshot(Committed(store_), scene.Id, "second");
    EXPECT_EQ(first.SceneId, scene.Id);
    EXPECT_EQ(second.Content, "second");
    EXPECT_EQ(second.CreatedOn.Kind(), json::DateTimeKind::Utc);
    // Time, not insertion order, decides which is newest.
    SetSnapshotTime(second.Id, "2020-01-01T00:00:00.0000000Z");

    // With second set back to 2020, first is the newest although it was inserted earlier. An order
    // by id would give the reverse.
    const auto listed = store_.GetSnapshots(Committed(store_), scene.Id);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Id, first.Id);
    EXPECT_EQ(listed[1].Id, second.Id);
    EXPECT_EQ(store_.GetById(Committed(store_), scene.Id)->Snapshots->size(), 2u);

    const auto latest = store_.GetLatestSnapshot(Committed(store_), scene.Id);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->Id, first.Id);
    EXPECT_EQ(latest->CreatedOn.Kind(), json::DateTimeKind::Utc);
    EXPECT_EQ(latest->CreatedOn.TicksValue(), first.CreatedOn.TicksValue());
    // The save's check compares the newest text byte for byte without reading it out.
    const auto check = store_.CheckLatestSnapshot(Committed(store_), scene.Id, "first");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->SameContent);
    EXPECT_EQ(check->CreatedOn.Kind(), json::DateTimeKind::Utc);
    EXPECT_EQ(check->CreatedOn.TicksValue(), first.CreatedOn.TicksValue());
    // The near misses differ in case or by a trailing blank. "second" is the text of a stored but
    // older snapshot, so a match with any snapshot other than the newest must not count.
    for (const char* other : {"First", "first ", "second", ""}) {
        EXPECT_FALSE(store_.CheckLatestSnapshot(Committed(store_), scene.Id, other)->SameContent) << other;
    }
    // Without a snapshot there is no result at all, which a caller can tell from a result whose
    // content differs.
    EXPECT_FALSE(store_.CheckLatestSnapshot(Committed(store_), 999, "first"));
    // The save's first look takes only the newest time, in UTC like the full check.
    const auto latestTime = store_.GetLatestSnapshotTime(Committed(store_), scene.Id);
    ASSERT_TRUE(latestTime);
    EXPECT_EQ(latestTime->Kind(), json::DateTimeKind::Utc);
    EXPECT_EQ(latestTime->TicksValue(), first.CreatedOn.TicksValue());
    EXPECT_FALSE(store_.GetLatestSnapshotTime(Committed(store_), 999));

    EXPECT_EQ(store_.GetSnapshotById(Committed(store_), second.Id)->Content, "second");
    EXPECT_FALSE(store_.GetSnapshotById(Committed(store_), 999));
    EXPECT_FALSE(store_.GetLatestSnapshot(Committed(store_), 999));
}

TEST_F(SceneRepositoryTest, PruneKeepsTheNewestOfOneSceneOnly) {
    struct Case {
        const char* Name;
        int Keep;
        int Left;
    };
    // Snapshot v0 is dated March 28 and v11 March 17. Keeping 10 therefore drops v10 and v11,
    // dated the 18th and 17th. Zero spares nothing, not even the newest, and a negative number
    // switches pruning off.
    const std::vector<Case> cases = {{"keep 10 of 12", 10, 10},
                                     {"keep 0", 0, 0},
                                     {"negative keeps all", -1, 12},
                                     {"keep more than there are", 20, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto connection = worlds_->OpenConnection();
        // Deleting the scenes takes their snapshots along through the cascade, so no case inherits
        // any from the one before.
        connection.Execute("DELETE FROM scene;");
        const auto scene = AddScene(1, "S", 1);
        const auto other = AddScene(1, "T", 2);
        store_.InsertSnapshot(Committed(store_), other.Id, "other");
        std::vector<std::int32_t> ids;
        // Ids run opposite to time here, so a prune by id would remove the wrong ones.
        for (int i = 0; i < 12; ++i) {
            ids.push_back(store_.InsertSnapshot(Committed(store_), scene.Id, "v" + std::to_string(i)).Id);
            SetSnapshotTime(ids.back(), "2026-03-" + std::to_string(28 - i) + "T10:00:00.0000000Z");
        }
        store_.PruneSnapshots(Committed(store_), scene.Id, c.Keep);
        const auto left = store_.GetSnapshots(Committed(store_), scene.Id);
        ASSERT_EQ(static_cast<int>(left.size()), c.Left);
        // Times fall as i rises, so the newest-first list must match ids from its start.
        for (int i = 0; i < c.Left; ++i) EXPECT_EQ(left[i].Id, ids[i]);
        // The other scene's single snapshot must survive even when the pruned scene keeps none.
        EXPECT_EQ(store_.GetSnapshots(Committed(store_), other.Id).size(), 1u);
    }
}

TEST_F(SceneRepositoryTest, DeletesCascadeToScenesAndSnapshots) {
    const auto a = AddScene(1, "a", 1);
    const auto b = AddScene(1, "b", 2);
    const auto c = AddScene(2, "c", 1);
    // One snapshot for each scene, so the totals below drop by one with each scene that goes: 3,
    // 2, 1, 0.
    for (const auto& scene : {a, b, c}) store_.InsertSnapshot(Committed(store_), scene.Id, "text");

    EXPECT_TRUE(store_.Delete(Committed(store_), a.Id));
    EXPECT_FALSE(store_.GetById(Committed(store_), a.Id));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scene_snapshot;"), 2);

    // Plain SQL bypasses the store, so the schema itself must do the cascading. SQLite enforces
    // foreign keys per connection and by default not at all, so connections from the manager need
    // them switched on.
    worlds_->OpenConnection().Execute("DELETE FROM chapter WHERE id = 1;");
    EXPECT_FALSE(store_.GetById(Committed(store_), b.Id));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scene_snapshot;"), 1);

    // The longest chain: book, draft, chapter 2, scene c and its snapshot.
    worlds_->OpenConnection().Execute("DELETE FROM book;");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scene;"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM scene_snapshot;"), 0);
}

TEST_F(SceneRepositoryTest, BadStoredTimestampFailsTheRead) {
    const auto scene = AddScene(1, "S", 1);
    worlds_->OpenConnection().Execute("UPDATE scene SET created_on = 'yesterday';");
    // Text that is no timestamp must stop the read instead of turning into some default time. The
    // kind of exception is left open.
    EXPECT_ANY_THROW(store_.GetById(Committed(store_), scene.Id));
}

// The manager here never creates or opens a database. A read, an update and an insert must then
// fail with InvalidOperationError, which keeps "no project open" apart from a DatabaseError.
TEST(SceneRepositoryClosed, EveryOperationNeedsAnOpenProject) {
    ConnectionPool pool;
    SceneRepository store(std::make_shared<WorldConnectionManager>(pool));
    EXPECT_THROW(store.GetByChapterId(Committed(store), 1), InvalidOperationError);
    EXPECT_THROW(store.UpdateContent(Committed(store), 1, "x", 0), InvalidOperationError);
    EXPECT_THROW(store.InsertSnapshot(Committed(store), 1, "x"), InvalidOperationError);
}

}  // namespace
}  // namespace orv::storage
