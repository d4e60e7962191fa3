// The settings row on a real settings.db: round trips, fixed defaults, the first row, concurrent first reads.
#include "storage/repositories/AppSettingsRepository.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "storage/Connection.h"
#include "storage/schema/AppMigrations.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using orv::testing::TempFolder;
using wire::AppSettings;
using wire::DateTime;

// Runs the settings repository against a migrated settings.db in a temporary folder and checks
// what it stores, what it reads back and when it reads again. The repository works through pool_,
// while Scalar and Text look at the table over connections of their own, so a test sees what is
// really in the file. Repository calls take a unit of work: Committed supplies one for a single
// call, and the rollback case opens its own. The last test covers the snapshot rules kept in
// memory, which must follow the writes to the table.
class AppSettingsRepositoryTest : public ::testing::Test {
protected:
    // WAL mode is stored in the database file, so connections opened later have it too. The
    // migrations leave app_settings without a row, which the empty-table and first-read tests rely
    // on.
    void SetUp() override {
        auto connection = Connection::Open(Path());
        connection.Execute("PRAGMA journal_mode=WAL;");
        DbMigrator(AppMigrations()).Run(connection);
    }
    std::filesystem::path Path() const { return folder_ / "settings.db"; }
    std::int64_t Scalar(const std::string& sql) {
        auto connection = Connection::Open(Path());
        return std::get<std::int64_t>(connection.ExecuteScalar(sql));
    }
    std::string Text(const std::string& sql) {
        auto connection = Connection::Open(Path());
        return std::get<std::string>(connection.ExecuteScalar(sql));
    }
    static AppSettings Filled() {
        AppSettings s;
        s.InstallationId = "0f8fad5b-d9cb-469f-a165-70867728950e";
        s.Theme = "dark";
        s.DefaultExportPath = "/home/writer/Documents/Orrinvale";
        s.SnapshotCount = 12;
        s.SnapshotTimeoutMinutes = 7;
        s.AutoUpdate = true;
        s.UIScale = 1.25;
        s.AutoIndent = true;
        s.FontFamily = "Georgia, 'Noto Serif', serif";
        s.LineHeight = 1.8;
        s.Zoom = 0.9;
        s.RememberCursorPosition = true;
        s.ShowWordCount = false;
        s.SpellcheckEnabled = false;
        s.SpellcheckGrammar = true;
        s.SpellcheckDialect = "british";
        s.SpellcheckQuoteStyle = "single";
        s.SpellcheckDialogue = "strict";
        s.WritingTimeGoalSeconds = 1800;
        s.WordsPerDayGoal = 500;
        s.NetWordsPerDayGoal = 300;
        s.AuthorFirstName = "Ada";
        s.AuthorLastName = "Quill";
        s.PenFirstName = "A.";
        s.PenLastName = "Q.";
        s.AuthorAddress = "1 Lane";
        s.AuthorPhone = "555";
        s.AuthorEmail = "ada@example.org";
        return s;
    }
    // Members are destroyed in reverse order, so the pool goes before the folder that holds its
    // database file; keep the folder first.
    TempFolder folder_;
    ConnectionPool pool_;
};

// Without a row the reads give nullopt and the saves give false. The final count proves that none
// of them made a row on the way; in these tests only Insert and GetOrInsert do that.
TEST_F(AppSettingsRepositoryTest, EmptyTableAnswersNothingAndChangesNothing) {
    AppSettingsRepository repository(Path(), pool_);
    EXPECT_EQ(repository.Get(Committed(repository)), std::nullopt);
    EXPECT_EQ(repository.GetWindowData(Committed(repository)), std::nullopt);
    EXPECT_EQ(repository.GetSeededGuide(Committed(repository)), std::nullopt);
    EXPECT_FALSE(repository.SaveWindowData(Committed(repository), 800, 600, 2));
    EXPECT_FALSE(repository.SaveWindowState(Committed(repository), 1));
    EXPECT_FALSE(repository.Save(Committed(repository), Filled()));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings"), 0);
}

TEST_F(AppSettingsRepositoryTest, InsertAndSaveRoundTripEveryMember) {
    AppSettingsRepository repository(Path(), pool_);
    const AppSettings inserted = repository.Insert(Committed(repository), Filled());
    EXPECT_EQ(inserted.Id, 1);
    AppSettings expected = Filled();
    expected.Id = 1;
    EXPECT_EQ(repository.Get(Committed(repository)), expected);

    AppSettings changed = expected;
    changed.Theme = std::nullopt;
    changed.ShowWordCount = true;
    changed.UIScale = 2.0;
    // Given a new value so that the check below can show Save leaving the stored one alone;
    // UpdateInstallationId is the call that changes it.
    changed.InstallationId = "ffffffff-ffff-ffff-ffff-ffffffffffff";
    changed.UpdatedOn = DateTime::FromParts(2026, 8, 24, 20, 3, 22, 5489362, orv::json::DateTimeKind::Utc);
    EXPECT_TRUE(repository.Save(Committed(repository), changed));

    EXPECT_EQ(Text("SELECT updated_on FROM app_settings"), "2026-08-24T20:03:22.5489362Z");
    const auto read = repository.Get(Committed(repository));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->InstallationId, expected.InstallationId) << "Save never changes the installation id";
    EXPECT_EQ(read->Theme, std::nullopt);
    EXPECT_TRUE(read->ShowWordCount);
    EXPECT_EQ(read->UIScale, 2.0);
    ASSERT_TRUE(read->UpdatedOn);
    // The stored time is UTC but is read as local time, so both sides are compared as UTC ticks;
    // the result then does not depend on the machine's time zone.
    EXPECT_EQ(read->UpdatedOn->ToUniversalTime().TicksValue(), changed.UpdatedOn->TicksValue());
    EXPECT_EQ(read->UpdatedOn->Kind(), orv::json::DateTimeKind::Local);

    changed.Id = 99;
    EXPECT_FALSE(repository.Save(Committed(repository), changed));
}

TEST_F(AppSettingsRepositoryTest, StoredValuesAreReadByTheRecordsRules) {
    AppSettingsRepository repository(Path(), pool_);
    AppSettings settings = Filled();
    settings.SpellcheckQuoteStyle = std::nullopt;
    settings.SpellcheckDialogue = std::nullopt;
    repository.Insert(Committed(repository), settings);
    // Both members were nullopt, yet the columns hold fixed defaults. Joining with || would give
    // NULL if either column were NULL, and Text would then throw.
    EXPECT_EQ(Text("SELECT spellcheck_quote_style || '/' || spellcheck_dialogue FROM app_settings"), "auto/relaxed");

    {
        auto connection = Connection::Open(Path());
        // Written past the repository, so that only the reading is tested. The state 7 comes back
        // as 0, the NULL width as nullopt, and the height is nullopt because nothing has set it
        // yet.
        connection.Execute("UPDATE app_settings SET auto_indent = 2, window_state = 7, window_width = NULL;");
    }
    EXPECT_FALSE(repository.Get(Committed(repository))->AutoIndent) << "only 1 reads as true";
    EXPECT_EQ(repository.GetWindowData(Committed(repository)), (WindowData{std::nullopt, std::nullopt, 0}));

    EXPECT_TRUE(repository.SaveWindowData(Committed(repository), 1280, 800, 2));
    EXPECT_EQ(repository.GetWindowData(Committed(repository)), (WindowData{1280, 800, 2}));
    EXPECT_TRUE(repository.SaveWindowState(Committed(repository), 3));
    EXPECT_EQ(repository.GetWindowData(Committed(repository)), (WindowData{1280, 800, 3}));

    EXPECT_TRUE(repository.UpdateSeededGuide(Committed(repository), 1, "The Guidebook"));
    EXPECT_EQ(repository.GetSeededGuide(Committed(repository)), "The Guidebook");
    EXPECT_TRUE(repository.UpdateSeededGuide(Committed(repository), 1, std::nullopt));
    EXPECT_EQ(repository.GetSeededGuide(Committed(repository)), std::nullopt);
    EXPECT_TRUE(repository.UpdateSpellcheckDialect(Committed(repository), 1, "canadian"));
    EXPECT_TRUE(repository.UpdateInstallationId(Committed(repository), 1, "new-id"));
    EXPECT_EQ(repository.Get(Committed(repository))->SpellcheckDialect, "canadian");
    EXPECT_EQ(repository.Get(Committed(repository))->InstallationId, "new-id");
    // The update calls name their row by id, unlike the window calls, which take the first row. Id
    // 5 does not exist, so the answer is false.
    EXPECT_FALSE(repository.UpdateSpellcheckDialect(Committed(repository), 5, "british"));
}

TEST_F(AppSettingsRepositoryTest, TheFirstRowIsTheLowestId) {
    {
        auto connection = Connection::Open(Path());
        connection.Execute(
            "INSERT INTO app_settings (id, theme) VALUES (5, 'five');"
            "INSERT INTO app_settings (id, theme) VALUES (2, 'two');");
    }
    AppSettingsRepository repository(Path(), pool_);
    EXPECT_EQ(repository.Get(Committed(repository))->Id, 2);
    EXPECT_EQ(repository.Get(Committed(repository))->Theme, "two");
    // SaveWindowData takes no id and must write to the row that Get reads, here id 2 although id 5
    // was inserted first. Row 5 keeps its NULL width, so exactly one row is left without one.
    EXPECT_TRUE(repository.SaveWindowData(Committed(repository), 640, 480, 1));
    EXPECT_EQ(Scalar("SELECT window_width FROM app_settings WHERE id = 2"), 640);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings WHERE window_width IS NULL"), 1);
}

TEST_F(AppSettingsRepositoryTest, ConcurrentFirstReadsCreateOneRow) {
    AppSettingsRepository repository(Path(), pool_);
    AppSettings defaults = Filled();
    std::vector<std::int32_t> ids(8, -1);
    std::vector<std::thread> readers;
    // Holds the threads until all eight have arrived, so that their first reads meet on an empty
    // table and race to insert.
    std::latch start(static_cast<std::ptrdiff_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        readers.emplace_back([&, i] {
            start.arrive_and_wait();
            ids[i] = repository.GetOrInsert(Committed(repository), defaults).Id;
        });
    }
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM app_settings"), 1);
    for (std::int32_t id : ids) EXPECT_EQ(id, ids[0]);

    defaults.Theme = "ignored";
    EXPECT_EQ(repository.GetOrInsert(Committed(repository), defaults).Theme, "dark")
        << "an existing row is read, not replaced";
}

// Every scene save asks for the snapshot rules, so they are kept in memory; these are the writes that must make the
// next ask read the table again. Each case first changes the rules the way another process would, unseen, so that
// only the write under test can make the new values appear.
TEST_F(AppSettingsRepositoryTest, KeptSnapshotRulesGiveWayToEveryWriteOfTheTable) {
    AppSettingsRepository repository(Path(), pool_);
    const SnapshotRules kept{10, 5};
    const SnapshotRules behind{3, 7};
    AppSettings settings = repository.Insert(Committed(repository), Filled());
    // Opens SQLite directly instead of through Connection, so the change counts of this process do
    // not move and the kept rules stay in use. The handle is closed before the result is checked,
    // because a failed ASSERT returns at once, and then only from this lambda.
    const auto changeUnseen = [&](const std::string& sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(Path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        ASSERT_EQ(rc, SQLITE_OK) << sql;
    };
    const std::string toBehind = "UPDATE app_settings SET snapshot_count = 3, snapshot_timeout_minutes = 7;";
    struct Case {
        const char* Name;
        std::string Unseen;
        std::function<void()> Write;
        SnapshotRules Expected;
    };
    // An empty Unseen means that the write itself brings the new values. In the first case the
    // added row holds 12 and 7, yet 3 and 7 are expected, because the rules come from the row with
    // the lowest id.
    const std::vector<Case> cases = {
        {"insert of a second row", toBehind, [&] { repository.Insert(Committed(repository), Filled()); }, behind},
        {"first read inserting the row", "DELETE FROM app_settings;",
         [&] {
             // The unseen delete has emptied the table, so GetOrInsert creates the row from these
             // defaults, and 4 and 9 must replace the kept 10 and 5.
             AppSettings defaults = Filled();
             defaults.SnapshotCount = 4;
             defaults.SnapshotTimeoutMinutes = 9;
             repository.GetOrInsert(Committed(repository), defaults);
         },
         SnapshotRules{4, 9}},
        {"save of the whole row", "",
         [&] {
             settings = *repository.Get(Committed(repository));
             settings.SnapshotCount = 3;
             settings.SnapshotTimeoutMinutes = 7;
             repository.Save(Committed(repository), settings);
         },
         behind},
        {"window size", toBehind, [&] { repository.SaveWindowData(Committed(repository), 800, 600, 0); }, behind},
        {"window state", toBehind, [&] { repository.SaveWindowState(Committed(repository), 2); }, behind},
        {"installation id", toBehind,
         [&] { repository.UpdateInstallationId(Committed(repository), settings.Id, "id"); }, behind},
        {"dialect", toBehind,
         [&] { repository.UpdateSpellcheckDialect(Committed(repository), settings.Id, "british"); }, behind},
        {"seeded guide", toBehind, [&] { repository.UpdateSeededGuide(Committed(repository), settings.Id, "Guide"); },
         behind},
        {"another connection of this process", "", [&] { Connection::Open(Path()).Execute(toBehind); }, behind},
        {"a save rolled back", toBehind,
         [&] {
             // The work is never committed, so it is rolled back when the lambda ends. The count
             // of 1 must not be served afterwards: the next read has to find 3 and 7, which the
             // unseen write left in the table.
             auto work = repository.BeginWork(WorkKind::Write);
             AppSettings changed = *repository.Get(work);
             changed.SnapshotCount = 1;
             repository.Save(work, changed);
         },
         behind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Brings the table back to one row with 10 and 5, since a case may have added a row or
        // changed the numbers. It goes through Connection, so the repository notices the change
        // and gives up what the previous case left in memory.
        Connection::Open(Path()).Execute(
            "DELETE FROM app_settings WHERE id > (SELECT MIN(id) FROM app_settings);"
            "UPDATE app_settings SET snapshot_count = 10, snapshot_timeout_minutes = 5;");
        // Read afresh because the delete case replaces the row, and later cases pass settings.Id
        // to their updates.
        settings = *repository.Get(Committed(repository));
        // Also loads the rules into memory. Without this read the unseen change would be picked up
        // by the next one, and the case would prove nothing.
        ASSERT_EQ(repository.ReadSnapshotRules(), kept);
        if (!c.Unseen.empty()) {
            changeUnseen(c.Unseen);
            ASSERT_EQ(repository.ReadSnapshotRules(), kept) << "the kept rules are in use";
        }
        c.Write();
        EXPECT_EQ(repository.ReadSnapshotRules(), c.Expected);
    }
}

}  // namespace
}  // namespace orv::storage
