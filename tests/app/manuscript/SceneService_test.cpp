// The scene service on real settings and project databases: the automatic snapshot rule, restore, names, deletes.
#include "app/manuscript/SceneService.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/Timestamps.h"
#include "storage/schema/AppDatabase.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

using json::DateTime;

// A lone newline counts as no content, so saving it takes no first snapshot. It is also the
// content CreateScene gives a new scene, which CreateAndDelete checks.
constexpr const char* kEmpty = R"({"ops":[{"insert":"\n"}]})";
// In the raw string \n and \t stay two characters, a backslash and a letter, and become white
// space when the JSON is parsed.
constexpr const char* kBlank = R"({"ops":[{"insert":"   \n\t\n"}]})";
constexpr const char* kWords = R"({"ops":[{"insert":"The rain had not stopped.\n"}]})";
// Differs from kWords, so a save of it over a kWords snapshot counts as changed text.
constexpr const char* kOther = R"({"ops":[{"insert":"The rain had stopped.\n"}]})";
// An embed carries no text at all, yet it counts as content worth a snapshot, unlike the blank
// documents above.
constexpr const char* kImage = R"({"ops":[{"insert":{"image":"data:image/png;base64,AAAA"}},{"insert":"\n"}]})";

// Ages are built in ticks so that a case can sit one tick short of a limit.
constexpr std::int64_t kTicksPerMinute = 60 * DateTime::TicksPerSecond;

// Gives each test a settings database and a project database in a temporary folder. The service
// shares scenes_ and settingsService_ with the tests, which prepare rows and check results beside
// it, and it reads the time from now_, so a test moves the clock by assigning that field.
class SceneServiceTest : public ::testing::Test {
protected:
    // Settings are migrated before Configure can use them, and the project folder exists before
    // Create is asked for a file in it. The three rows are the first in their tables, so the
    // references to book 1, draft 1 and chapter 1 hold.
    void SetUp() override {
        storage::MigrateAppDatabase(settingsPath_);
        const auto database = folder_ / "Realm" / "Realm.orrinvale";
        std::filesystem::create_directories(database.parent_path());
        worlds_->Create(database);
        worlds_->OpenConnection().Execute(
            "INSERT INTO book (title, created_on) VALUES ('Book', '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO draft (name, book_id, created_on) VALUES ('Draft', 1, '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO chapter (title, draft_id, position, created_on) "
            "VALUES ('One', 1, 1, '2026-01-01T00:00:00.0000000Z');");
        sceneId_ = service_.CreateScene(1, "Scene 1")->Id;
    }
    // Runs before the fixture's members are destroyed, so the project is closed while its folder
    // still exists.
    void TearDown() override { worlds_->Close(); }

    // Loads the current settings and changes two fields, leaving the others as they were. A failed
    // ASSERT here leaves just this helper; the calling test goes on.
    void Configure(std::int32_t timeoutMinutes, std::int32_t count) {
        auto settings = settingsService_->GetAppSettings();
        settings.SnapshotTimeoutMinutes = timeoutMinutes;
        settings.SnapshotCount = count;
        ASSERT_TRUE(settingsService_->SaveAppSettings(settings).Success);
    }

    // A snapshot taken at a fixed instant, so that the service's clock can stand at any distance from it.
    std::int32_t SnapshotAt(const std::string& content, const DateTime& takenUtc) {
        // InsertSnapshot takes no time, so the row is written first and its created_on is then
        // replaced with takenUtc in the stores' own text form.
        const auto snapshot = scenes_->InsertSnapshot(Committed(scenes_), sceneId_, content);
        auto update = worlds_->OpenConnection().Prepare("UPDATE scene_snapshot SET created_on = @t WHERE id = @id;");
        update.Bind("@t", storage::ToTimestampText(takenUtc)).Bind("@id", snapshot.Id).ExecuteNonQuery();
        return snapshot.Id;
    }

    // SQL run the way another process would: a handle of its own that this process's stores know nothing of.
    void RunElsewhere(const std::string& sql) {
        sqlite3* raw = nullptr;
        // Without SQLITE_OPEN_CREATE a wrong path fails here instead of making a new empty
        // database.
        ASSERT_EQ(sqlite3_open_v2(worlds_->DatabasePath()->c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Waits up to five seconds for a lock held by the stores' connections instead of failing
        // at once with a busy error.
        sqlite3_busy_timeout(raw, 5000);
        const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
        // The handle is closed before the result is asserted, because a failing ASSERT returns at
        // once and would leave it open.
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << sql;
    }

    // Keeps the order of GetSnapshots, which the tests read as newest first. A snapshot without
    // content shows up as "<null>", so it fails a comparison visibly.
    std::vector<std::string> SnapshotTexts() {
        std::vector<std::string> texts;
        for (const auto& s : scenes_->GetSnapshots(Committed(scenes_), sceneId_))
            texts.push_back(s.Content.value_or("<null>"));
        return texts;
    }

    // Declared first because settingsPath_ is built from it. Members are destroyed in reverse
    // order, so the folder outlives the pool and the stores that have files in it.
    orv::testing::TempFolder folder_;
    std::filesystem::path settingsPath_ = folder_ / "settings.db";
    storage::ConnectionPool pool_;
    std::shared_ptr<storage::WorldConnectionManager> worlds_ = std::make_shared<storage::WorldConnectionManager>(pool_);
    std::shared_ptr<storage::SceneRepository> scenes_ = std::make_shared<storage::SceneRepository>(worlds_);
    // Built before SetUp has migrated the settings file, so nothing may ask it for settings until
    // SetUp has run.
    std::shared_ptr<AppSettingsService> settingsService_ = std::make_shared<AppSettingsService>(
        std::make_shared<storage::AppSettingsRepository>(settingsPath_, pool_), worlds_);
    DateTime now_ = DateTime::FromParts(2026, 6, 1, 12, 0, 0, 0, json::DateTimeKind::Utc);
    // The lambda captures this, not a copy of now_, so a later assignment to now_ is seen by the
    // next call.
    SceneService service_{scenes_, settingsService_, [this] { return now_; }};
    std::int32_t sceneId_ = 0;
};

// With no earlier snapshot there is nothing to measure the 60 minutes from, so the image is kept
// at once. The other documents are saved without a snapshot, even the empty string, which is not
// JSON.
TEST_F(SceneServiceTest, FirstSnapshotWaitsForContentWhateverTheTimeout) {
    Configure(60, 10);
    struct Case {
        const char* Name;
        const char* Content;
        bool Taken;
    };
    const std::vector<Case> cases = {
        {"empty document", kEmpty, false},
        {"only white space", kBlank, false},
        {"not a delta at all", "", false},
        {"an image alone", kImage, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case must be the scene's first snapshot, so rows left by the case before are
        // removed.
        worlds_->OpenConnection().Execute("DELETE FROM scene_snapshot;");
        const auto result = service_.UpdateSceneContent(sceneId_, c.Content, 4);
        EXPECT_TRUE(result.Success);
        EXPECT_FALSE(result.Message);
        EXPECT_EQ(result.SnapshotCreated, c.Taken);
        EXPECT_EQ(scenes_->GetSnapshots(Committed(scenes_), sceneId_).size(), c.Taken ? 1u : 0u);
        EXPECT_EQ(scenes_->GetById(Committed(scenes_), sceneId_)->Content, c.Content);  // saved either way
    }
    // The image case left a snapshot behind. With a 60-minute timeout it would stop the next save
    // from taking one.
    worlds_->OpenConnection().Execute("DELETE FROM scene_snapshot;");
    EXPECT_TRUE(service_.UpdateSceneContent(sceneId_, kWords, 0).SnapshotCreated);
    EXPECT_FALSE(service_.UpdateSceneContent(sceneId_, kOther, 0).SnapshotCreated);  // seconds later
}

// Two conditions must both hold: the newest snapshot is at least as old as the timeout, and the
// text differs from it exactly, case included. The limit itself counts, so 5 minutes passes and
// one tick less does not. The 4.99 case shows that an age is not rounded up to 5.
TEST_F(SceneServiceTest, LaterSnapshotsNeedTheTimeoutAndChangedText) {
    struct Case {
        const char* Name;
        std::int32_t Timeout;
        std::int64_t AgeTicks;
        const char* Saved;
        bool Taken;
    };
    const std::vector<Case> cases = {
        {"one tick short of the timeout", 5, 5 * kTicksPerMinute - 1, kOther, false},
        {"4.99 minutes", 5, 499 * kTicksPerMinute / 100, kOther, false},
        {"exactly the timeout", 5, 5 * kTicksPerMinute, kOther, true},
        {"ten minutes, same text", 5, 10 * kTicksPerMinute, kWords, false},
        {"ten minutes, text differs only in case", 5, 10 * kTicksPerMinute,
         R"({"ops":[{"insert":"the rain had not stopped.\n"}]})", true},
        {"timeout 0, same instant, changed", 0, 0, kOther, true},
        {"timeout 0, unchanged", 0, 0, kWords, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Configure(c.Timeout, 10);
        worlds_->OpenConnection().Execute("DELETE FROM scene_snapshot;");
        // The snapshot is dated at the current now_ and the clock then moves on by AgeTicks, so
        // the distance is exactly the case's age. The clock keeps advancing from case to case,
        // which does no harm because the table was just cleared.
        SnapshotAt(kWords, now_);
        now_ = DateTime(now_.TicksValue() + c.AgeTicks, json::DateTimeKind::Utc);
        EXPECT_EQ(service_.UpdateSceneContent(sceneId_, c.Saved, 0).SnapshotCreated, c.Taken);
        // One row comes from SnapshotAt and a second from the save if it took one. The count of 10
        // leaves room for both, so pruning plays no part.
        EXPECT_EQ(scenes_->GetSnapshots(Committed(scenes_), sceneId_).size(), c.Taken ? 2u : 1u);
        if (c.Taken) {
            EXPECT_EQ(SnapshotTexts().front(), c.Saved);
        }
    }
}

TEST_F(SceneServiceTest, PruningFollowsTheConfiguredCountOnlyAfterASnapshot) {
    Configure(5, 3);
    const DateTime start = now_;
    for (int i = 0; i < 5; ++i) {
        // "old 0" lies 10 minutes before start and "old 4" 6 minutes before, so a higher number
        // means a newer snapshot.
        SnapshotAt("old " + std::to_string(i),
                   DateTime(start.TicksValue() - (10 - i) * kTicksPerMinute, json::DateTimeKind::Utc));
    }
    // Too soon for a snapshot: nothing is pruned, though the scene has more than the count.
    SnapshotAt(kWords, start);
    // The newest snapshot has age 0, below the 5 minutes. The five old ones and kWords make six,
    // and they stay although the count is 3.
    EXPECT_FALSE(service_.UpdateSceneContent(sceneId_, kOther, 0).SnapshotCreated);
    EXPECT_EQ(scenes_->GetSnapshots(Committed(scenes_), sceneId_).size(), 6u);

    // The newest snapshot is now 6 minutes old, so the save adds a seventh. Pruning to 3 keeps the
    // new one, kWords and "old 4", and drops "old 3" to "old 0".
    now_ = DateTime(start.TicksValue() + 6 * kTicksPerMinute, json::DateTimeKind::Utc);
    EXPECT_TRUE(service_.UpdateSceneContent(sceneId_, kOther, 0).SnapshotCreated);
    EXPECT_EQ(SnapshotTexts(), (std::vector<std::string>{kOther, kWords, "old 4"}));
}

// SnapshotCreated tells whether the new snapshot is still there after pruning, not whether one was
// inserted. With count 0 it is gone again, so the flag is false while the save itself succeeds.
TEST_F(SceneServiceTest, ACountWithNoRoomReportsNoSnapshot) {
    struct Case {
        const char* Name;
        std::int32_t Count;
        bool Reported;
        std::size_t Left;
    };
    const std::vector<Case> cases = {{"count 0 prunes the new one", 0, false, 0}, {"count 1 keeps it", 1, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Configure(5, c.Count);
        worlds_->OpenConnection().Execute("DELETE FROM scene_snapshot;");
        const auto result = service_.UpdateSceneContent(sceneId_, kWords, 0);
        EXPECT_TRUE(result.Success);
        EXPECT_EQ(result.SnapshotCreated, c.Reported);
        EXPECT_EQ(scenes_->GetSnapshots(Committed(scenes_), sceneId_).size(), c.Left);
    }
}

// Timeout 0 and changed text would allow a snapshot, so the unknown scene id is what prevents it
// here.
TEST_F(SceneServiceTest, SavingAMissingSceneTouchesNoSnapshot) {
    Configure(0, 10);
    SnapshotAt(kWords, now_);
    const auto result = service_.UpdateSceneContent(999, kOther, 0);
    EXPECT_FALSE(result.Success);
    EXPECT_FALSE(result.Message);
    EXPECT_FALSE(result.SnapshotCreated);
    // Counts the whole table, because a row wrongly filed under scene 999 would not show among the
    // snapshots of sceneId_.
    EXPECT_EQ(worlds_->OpenConnection().ExecuteScalar("SELECT COUNT(*) FROM scene_snapshot;"),
              storage::DbValue(std::int64_t{1}));
    // An empty message is written as null and not left out, so the host finds the same three keys
    // either way.
    EXPECT_EQ(json::Serialize(result, json::HostOptions()),
              R"({"success":false,"message":null,"snapshotCreated":false})");
}

TEST_F(SceneServiceTest, RestoreKeepsTheReplacedTextAsNewestSnapshot) {
    Configure(5, 10);
    // This snapshot is one minute old, under the 5-minute timeout. The restore still keeps the
    // replaced text, so that timeout does not hold it back.
    const auto oldId = SnapshotAt(kWords, DateTime(now_.TicksValue() - kTicksPerMinute, json::DateTimeKind::Utc));
    // Goes to the repository directly, so no automatic snapshot of kOther is taken first. The 17
    // gives the later check for cursor position 0 something to reset.
    ASSERT_TRUE(scenes_->UpdateContent(Committed(scenes_), sceneId_, kOther, 17));

    const auto result = service_.RestoreSnapshot(oldId, 10);
    EXPECT_TRUE(result.Success);
    EXPECT_FALSE(result.Message);
    const auto scene = scenes_->GetById(Committed(scenes_), sceneId_);
    EXPECT_EQ(scene->Content, kWords);
    EXPECT_EQ(scene->LastCursorPosition, 0);
    EXPECT_EQ(SnapshotTexts(), (std::vector<std::string>{kOther, kWords}));

    // A keep count that prunes the very snapshot being restored still restores its text.
    ASSERT_TRUE(scenes_->UpdateContent(Committed(scenes_), sceneId_, kImage, 3));
    // With a keep count of 1 the new kImage snapshot pushes out kOther and kWords, the latter
    // being oldId itself. Its text must therefore be in hand before its row is pruned.
    EXPECT_TRUE(service_.RestoreSnapshot(oldId, 1).Success);
    EXPECT_EQ(scenes_->GetById(Committed(scenes_), sceneId_)->Content, kWords);
    EXPECT_EQ(SnapshotTexts(), (std::vector<std::string>{kImage}));

    const auto missing = service_.RestoreSnapshot(9999, 10);
    EXPECT_FALSE(missing.Success);
    EXPECT_EQ(missing.Message, "Snapshot not found");
}

// Two identical texts in a row give two snapshots, despite the 60-minute timeout. The limit is the
// argument, not the configured 10: passing 1 leaves just kOther.
TEST_F(SceneServiceTest, ManualSnapshotIgnoresAgeAndText) {
    Configure(60, 10);
    service_.CreateSnapshot(sceneId_, kWords, 10);
    service_.CreateSnapshot(sceneId_, kWords, 10);
    EXPECT_EQ(SnapshotTexts(), (std::vector<std::string>{kWords, kWords}));
    service_.CreateSnapshot(sceneId_, kOther, 1);
    EXPECT_EQ(SnapshotTexts(), (std::vector<std::string>{kOther}));
}

TEST_F(SceneServiceTest, NamesAndTargets) {
    struct Case {
        const char* Name;
        std::optional<std::string> Given;
        bool Success;
        std::optional<std::string> Message;
        std::string Stored;
    };
    // The padded name must stay last, since the two refused cases expect the scene to be called
    // "Scene 1" still.
    const std::vector<Case> cases = {
        {"three blanks", "   ", false, "Name cannot be null or empty", "Scene 1"},
        {"null", std::nullopt, false, "Name cannot be null or empty", "Scene 1"},
        {"padded name kept as given", "  The Storm  ", true, std::nullopt, "  The Storm  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto result = service_.UpdateSceneName(sceneId_, c.Given);
        EXPECT_EQ(result.Success, c.Success);
        EXPECT_EQ(result.Message, c.Message);
        EXPECT_EQ(scenes_->GetById(Committed(scenes_), sceneId_)->Name, c.Stored);
    }
    // An unknown scene fails without a message here, whereas DeleteScene answers "Scene not
    // found".
    const auto missing = service_.UpdateSceneName(999, "Name");
    EXPECT_FALSE(missing.Success);
    EXPECT_FALSE(missing.Message);

    EXPECT_TRUE(service_.UpdateSceneWordCountTarget(sceneId_, 2000).Success);
    EXPECT_EQ(scenes_->GetById(Committed(scenes_), sceneId_)->WordCountTarget, 2000);
    // A null target clears the 2000 set before; it does not mean "leave unchanged".
    EXPECT_TRUE(service_.UpdateSceneWordCountTarget(sceneId_, std::nullopt).Success);
    EXPECT_FALSE(scenes_->GetById(Committed(scenes_), sceneId_)->WordCountTarget);
    EXPECT_FALSE(service_.UpdateSceneWordCountTarget(999, 1).Success);
}

// A blank or null name yields no scene, and a padded one is stored with its spaces. Deleting a
// scene takes its snapshots along, and a second delete fails with a message.
TEST_F(SceneServiceTest, CreateAndDelete) {
    EXPECT_FALSE(service_.CreateScene(1, " \t "));
    EXPECT_FALSE(service_.CreateScene(1, std::nullopt));
    const auto second = service_.CreateScene(1, " Second ");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Name, " Second ");
    // The fixture's scene is already in chapter 1, so the new one is placed after it.
    EXPECT_EQ(second->Position, 2.0);
    EXPECT_EQ(second->Content, kEmpty);
    // The list is absent, not empty: a new scene comes back without its snapshots loaded.
    EXPECT_FALSE(second->Snapshots);
    // The fixture's scene and " Second " make two, so the refused calls stored nothing.
    EXPECT_EQ(scenes_->GetByChapterId(Committed(scenes_), 1).size(), 2u);

    service_.CreateSnapshot(second->Id, kWords, 10);
    EXPECT_TRUE(service_.DeleteScene(second->Id).Success);
    EXPECT_EQ(worlds_->OpenConnection().ExecuteScalar("SELECT COUNT(*) FROM scene_snapshot;"),
              storage::DbValue(std::int64_t{0}));
    const auto again = service_.DeleteScene(second->Id);
    EXPECT_FALSE(again.Success);
    EXPECT_EQ(again.Message, "Scene not found");
}

// A save may reuse what an earlier save saw of the newest snapshot, so a change made in between
// has to be noticed whatever route it took: the stores' connection, another connection, another
// process or the service itself.
TEST_F(SceneServiceTest, TheSaveSeesEveryChangeToTheNewestSnapshotAfterItLooked) {
    Configure(5, 10);
    // The repository is built without the test's clock, so snapshots it dates itself do not follow
    // now_. Setting now_ to the present keeps both times comparable.
    now_ = DateTime::UtcNow();
    const auto minutesAgo = [&](std::int64_t minutes) {
        return storage::ToTimestampText(
            DateTime(now_.TicksValue() - minutes * kTicksPerMinute, json::DateTimeKind::Utc));
    };
    // The cases capture this by reference because they are built before the loop knows the id,
    // which is new for each case.
    std::int32_t recent = 0;
    struct Case {
        const char* Name;
        std::function<void()> Change;
        bool Taken;
    };
    // A snapshot is due when the change leaves none, or one 10 minutes old against a timeout of 5.
    // The last two cases leave a recent one, so the save must still refuse.
    const std::vector<Case> cases = {
        {"deleted through the stores' own connection",
         [&] { worlds_->OpenConnection().Execute("DELETE FROM scene_snapshot WHERE id = " + std::to_string(recent)); },
         true},
        {"every snapshot deleted at once", [&] { worlds_->OpenConnection().Execute("DELETE FROM scene_snapshot;"); },
         true},
        {"made older by another connection of this process",
         [&] {
             // Opened from the path and not through worlds_, so the stores' own connection does
             // not carry out this update.
             auto other = storage::Connection::Open(*worlds_->DatabasePath());
             other.Execute("UPDATE scene_snapshot SET created_on = '" + minutesAgo(10) + "';");
         },
         true},
        {"made older by another process",
         [&] { RunElsewhere("UPDATE scene_snapshot SET created_on = '" + minutesAgo(10) + "';"); }, true},
        {"deleted by another process", [&] { RunElsewhere("DELETE FROM scene_snapshot;"); }, true},
        {"a manual snapshot kept with room for none", [&] { service_.CreateSnapshot(sceneId_, kWords, 0); }, true},
        {"restored, keeping none", [&] { ASSERT_TRUE(service_.RestoreSnapshot(recent, 0).Success); }, true},
        {"a manual snapshot kept", [&] { service_.CreateSnapshot(sceneId_, kWords, 10); }, false},
        {"nothing", [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        worlds_->OpenConnection().Execute("DELETE FROM scene_snapshot;");
        recent = SnapshotAt(kWords, DateTime(now_.TicksValue() - kTicksPerMinute, json::DateTimeKind::Utc));
        // This save looks at the newest snapshot, finds it too recent and keeps what it saw.
        ASSERT_FALSE(service_.UpdateSceneContent(sceneId_, kOther, 0).SnapshotCreated);
        c.Change();
        // The same save as before the change, with the clock standing still, so a different answer
        // can come only from c.Change().
        EXPECT_EQ(service_.UpdateSceneContent(sceneId_, kOther, 0).SnapshotCreated, c.Taken);
    }
}

// A time read inside a unit of work that is rolled back must not count afterwards. If it did, the
// save would find a snapshot seconds old, within the 5 minutes, and take none.
TEST_F(SceneServiceTest, WhatAnUndoneUnitSawOfTheSnapshotsIsForgotten) {
    Configure(5, 10);
    now_ = DateTime::UtcNow();
    {
        auto work = scenes_->BeginWork(storage::WorkKind::Write);
        scenes_->InsertSnapshot(work, sceneId_, kWords);
        // This read inside the unit is the point of the test: it sees the uncommitted snapshot,
        // which is then undone.
        ASSERT_TRUE(scenes_->GetLatestSnapshotTime(work, sceneId_));
        // Rolled back here: the scene never had that snapshot.
    }
    EXPECT_TRUE(service_.UpdateSceneContent(sceneId_, kOther, 0).SnapshotCreated);
    EXPECT_EQ(SnapshotTexts(), std::vector<std::string>{kOther});
}

}  // namespace
}  // namespace orv::app
