// Writing statistics over two worlds with goals, a daylight-saving day and huge reports, and the last edited scene
// over a library with a missing and a corrupt world, on real databases in a temporary library.
#include "app/activity/ActivityService.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <limits>
#include <optional>

#include "app/library/LibraryFixture.h"
#include "app/library/WorldFolders.h"
#include "storage/Connection.h"

namespace orv::app {
namespace {

using namespace std::chrono;
using testing_support::ScopedEnv;

// Runs the activity service against real databases, with a clock the tests set by hand and the
// time zone fixed to Berlin. Reports go through the service into one row per world and day, and
// the goal flags come from the day's sum over the worlds. The last two tests write scenes straight
// into world databases and ask the service for the newest one. Goals must be saved before the
// reports they judge, and the clock must be moved before the report it dates.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

class ActivityServiceTest : public testing_support::LibraryFixture {
protected:
    // The zone is set before tzset, which reads TZ at the moment it is called. Both repositories
    // open the same settings database, so goals saved through settings_ are the ones the service
    // judges by. The clock is a lambda over now_, so a test changes the time by assigning that
    // member.
    ActivityServiceTest() {
        zone_.emplace("TZ", "Europe/Berlin");
        tzset();
        settings_ = std::make_shared<storage::AppSettingsRepository>(config_->SettingsDatabasePath);
        activity_ = std::make_shared<ActivityService>(
            std::make_shared<storage::ActivityRepository>(config_->SettingsDatabasePath), settings_, repository_, log_,
            [this] { return now_; });
    }
    // The override has to go before tzset reads the variable again. Leaving it to the member's own
    // destruction would be too late, since members are destroyed after this body has run.
    ~ActivityServiceTest() override {
        zone_.reset();
        tzset();
    }

    // Reads, changes and saves the settings within one write transaction, leaving the other
    // members as stored. A failed Save returns from this helper before Commit, but the calling
    // test goes on.
    void SetGoals(std::int32_t seconds, std::int32_t words, std::int32_t netWords) {
        auto work = settings_->BeginWork(storage::WorkKind::Write);
        auto settings = settings_->GetOrInsert(work, wire::AppSettings{});
        settings.WritingTimeGoalSeconds = seconds;
        settings.WordsPerDayGoal = words;
        settings.NetWordsPerDayGoal = netWords;
        ASSERT_TRUE(settings_->Save(work, settings));
        work.Commit();
    }

    // The flags of one report as "time words net", 1 for reached.
    std::string Report(std::int32_t worldId, std::int64_t seconds, std::int64_t words) {
        const auto result = activity_->UpdateWritingStats(worldId, seconds, words);
        EXPECT_TRUE(result.Success);
        return std::to_string(result.TimeGoalReached) + std::to_string(result.WordsGoalReached) +
               std::to_string(result.NetWordsGoalReached);
    }

    // A missing list and an empty one both come back as no rows here, so a test that must tell
    // them apart reads Stats itself.
    std::vector<wire::WritingStatsByDay> Rows(std::int64_t days) {
        auto stats = activity_->GetWritingStats(days).Stats;
        std::vector<wire::WritingStatsByDay> rows;
        for (auto& row : stats.value_or(decltype(stats)::value_type{})) rows.push_back(*row);
        return rows;
    }

    std::optional<ScopedEnv> zone_;
    // 09:00 UTC is 11:00 in Berlin in June, far enough from midnight that the UTC and local dates
    // agree.
    system_clock::time_point now_ = sys_days(2026y / June / 10) + 9h;
    std::shared_ptr<storage::AppSettingsRepository> settings_;
    std::shared_ptr<ActivityService> activity_;
};

// The day's words run 300, 480, 510, 515 and the flag appears at 510. Net words pass their goal of
// 100 with the first report, so the net flag is set there and not again. The time goal of 0 is not
// reported as reached, even after 600 seconds. The last report takes 40 from north's net words,
// 305 to 265, but leaves its written words at 305.
TEST_F(ActivityServiceTest, GoalsAreJudgedOnTheDaysTotalsOverAllWorlds) {
    SetGoals(0, 500, 100);
    const auto north = Create("North").Id;
    const auto south = Create("South").Id;
    EXPECT_EQ(Report(north, 600, 300), "001");
    EXPECT_EQ(Report(south, 60, 180), "000");
    EXPECT_EQ(Report(south, 0, 30), "010") << "480 plus 30 crosses 500";
    EXPECT_EQ(Report(north, 0, 5), "000") << "only the crossing report says so";
    EXPECT_EQ(Report(north, -50, -40), "000");

    const auto rows = Rows(1);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        if (row.WorldId == north) {
            EXPECT_EQ(row.TotalSeconds, 600) << "negative seconds count as none";
            EXPECT_EQ(row.WordsWritten, 305);
            EXPECT_EQ(row.NetWordsWritten, 265);
            EXPECT_TRUE(row.UpdatedOn.has_value());
        } else {
            EXPECT_EQ(row.WorldId, south);
            EXPECT_EQ(row.WordsWritten, 210);
        }
    }
    EXPECT_THROW(activity_->UpdateWritingStats(9999, 1, 1), std::exception) << "an unknown world fails its key";
    ASSERT_TRUE(Service().DeleteWorld(south).Success);
    ASSERT_EQ(Rows(1).size(), 1u) << "a deleted world's rows go with it";
    EXPECT_EQ(Rows(1)[0].WorldId, north);
}

// Both reports on 29 March belong to one local day although the offset changes between them, so
// they must meet in one row: 60 + 60 seconds and 10 + 10 words. A key built from the offset at the
// time of each report would split them.
TEST_F(ActivityServiceTest, TheSpringChangeDayStaysOneRowAndRangesCountCalendarDays) {
    const auto world = Create("North").Id;
    now_ = sys_days(2026y / March / 28) + 23h + 30min;  // 00:30 in Berlin, still winter time
    Report(world, 60, 10);
    now_ = sys_days(2026y / March / 29) + 8h;  // 10:00, summer time
    Report(world, 60, 10);
    auto rows = Rows(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].TotalSeconds, 120);
    EXPECT_EQ(rows[0].WordsWritten, 20);

    now_ = sys_days(2026y / March / 30) + 8h;
    Report(world, 30, 1);
    // One day means 30 March alone, and two days reach back to the 29th.
    EXPECT_EQ(Rows(1).size(), 1u);
    EXPECT_EQ(Rows(2).size(), 2u);
    EXPECT_EQ(Rows(std::numeric_limits<std::int32_t>::max()).size(), 2u);
    // A count of 0 starts the range tomorrow, so the list is present but empty. HasAnyStats stays
    // true because it does not depend on the range asked for.
    const auto future = activity_->GetWritingStats(0);
    EXPECT_TRUE(future.Stats && future.Stats->empty());
    EXPECT_TRUE(future.HasAnyStats);
}

// The first report lifts each total from 0 past its goal of 10. The second leaves the totals at
// the maximum, where plain addition would wrap to -2, and crosses nothing. South's negative words
// add nothing to the written count but take its net count to the minimum, where a further negative
// report keeps it. The day's net sum is then -1, below the goal.
TEST_F(ActivityServiceTest, HugeReportsStopAtTheEndsOfTheRangeInsteadOfWrapping) {
    SetGoals(10, 10, 10);
    const auto north = Create("North").Id;
    const auto south = Create("South").Id;
    EXPECT_EQ(Report(north, kMax, kMax), "111");
    EXPECT_EQ(Report(north, kMax, kMax), "000");
    EXPECT_EQ(Report(south, kMax, kMin), "000");
    EXPECT_EQ(Report(south, 0, kMin), "000");
    for (const auto& row : Rows(1)) {
        EXPECT_EQ(row.TotalSeconds, kMax);
        EXPECT_EQ(row.WordsWritten, row.WorldId == north ? kMax : 0);
        EXPECT_EQ(row.NetWordsWritten, row.WorldId == north ? kMax : kMin);
    }
}

// Stores one book, draft, chapter and scene, the scene last edited at the given UTC text (or never).
void AddScene(const std::filesystem::path& database, const std::string& name, const char* updatedOn) {
    auto connection = storage::Connection::Open(database, storage::OpenMode::ReadWrite);
    // The statements run in order on one connection, so last_insert_rowid() hands each new row's
    // id to its child: book to draft, draft to chapter, chapter to scene. Another insert placed
    // between them would break that chain.
    connection.Execute(
        "INSERT INTO book (title, created_on) VALUES ('Book of ' || @name, '2026-01-01T00:00:00.0000000Z');"
        "INSERT INTO draft (name, book_id, created_on) VALUES ('Draft 1', last_insert_rowid(), "
        "'2026-01-01T00:00:00.0000000Z');"
        "INSERT INTO chapter (title, draft_id, position, created_on) VALUES ('Chapter 1', last_insert_rowid(), 1, "
        "'2026-01-01T00:00:00.0000000Z');"
        "INSERT INTO scene (name, chapter_id, position, created_on, updated_on) VALUES (@name, "
        "last_insert_rowid(), 1, '2026-01-01T00:00:00.0000000Z', @updatedOn);",
        std::vector<storage::DbParameter>{
            {"@name", name},
            {"@updatedOn", updatedOn ? storage::DbValue(std::string(updatedOn)) : storage::DbValue{}}});
}

TEST_F(ActivityServiceTest, TheLastEditedSceneSurvivesBrokenWorldsAndLeavesNoFilesBehind) {
    const auto alpha = Create("Alpha");
    const auto beta = Create("Beta");
    const auto gamma = Create("Gamma");
    const auto delta = Create("Delta");
    Service().CloseWorld();
    // Idle pooled connections are dropped as well, so that none is left on the files that the test
    // goes on to write, delete and overwrite.
    storage::ConnectionPool::Shared().ClearAll();
    const auto database = [](const wire::World& world) { return *library::GetDbPath(*world.FolderPath); };

    EXPECT_FALSE(activity_->GetLastEditedScene()) << "no scene was ever edited";
    // Beta's Dusk and Gamma's Same share the newest time, so the tie is decided by library order.
    // Noon is added after Dusk but has no edit time, so it must not win.
    AddScene(database(alpha), "Dawn", "2026-05-01T10:00:00.0000000Z");
    AddScene(database(beta), "Dusk", "2026-05-02T10:00:00.0000000Z");
    AddScene(database(beta), "Noon", nullptr);
    AddScene(database(gamma), "Same", "2026-05-02T10:00:00.0000000Z");
    std::filesystem::remove_all(*delta.FolderPath);
    // Listed after the scenes are added, so files left by those writes are not blamed on the
    // query.
    const auto before = Children(*beta.FolderPath);

    const auto found = activity_->GetLastEditedScene();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->WorldId, beta.Id) << "equal times keep the first world in library order";
    EXPECT_EQ(found->WorldName, "Beta");
    EXPECT_EQ(found->SceneName, "Dusk");
    EXPECT_EQ(found->BookTitle, "Book of Dusk");
    EXPECT_EQ(found->ChapterTitle, "Chapter 1");
    EXPECT_EQ(Children(*beta.FolderPath), before) << "a closed world's folder gains no log or shared-memory file";
    EXPECT_TRUE(log_->Entries().empty()) << "a missing folder is skipped without a word";

    // The text lacks the header of a SQLite database, so reading Alpha fails and is logged while
    // the search goes on to Beta. Delta's folder is still missing here, and the single log entry
    // shows that it stays silent.
    std::ofstream(database(alpha), std::ios::trunc) << "not a database at all, just some text to read";
    const auto again = activity_->GetLastEditedScene();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->SceneName, "Dusk");
    EXPECT_EQ(log_->Entries(), std::vector<std::string>{"ERROR|Failed to query last edited scene for world 'Alpha' "
                                                        "(Id: " +
                                                        std::to_string(alpha.Id) + ")"});
}

// While a world is open, a fresh write can still be in the write-ahead log and not yet in the main
// database file. A read that ignored the log would miss this scene.
TEST_F(ActivityServiceTest, TheOpenWorldIsReadWithItsLog) {
    const auto world = Create("Open");
    ASSERT_TRUE(Service().OpenWorld(world.Id));
    AddScene(*library::GetDbPath(*world.FolderPath), "Fresh", "2026-05-03T10:00:00.0000000Z");
    const auto found = activity_->GetLastEditedScene();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->SceneName, "Fresh");
}

}  // namespace
}  // namespace orv::app
