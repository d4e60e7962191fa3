// One "updateWritingStats" report through the service, beside the same statements run by the sqlite3 shell on a
// copy of the same database (the shell's start-up is spread over many reports).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/activity/ActivityService.h"
#include "app/activity/WritingDay.h"
#include "app/library/WorldFolders.h"
#include "storage/ConnectionPool.h"
#include "storage/schema/AppDatabase.h"

namespace {

namespace fs = std::filesystem;
using namespace orv;

// Measures what it costs to add one report of 5 and 3 to a day's writing statistics, once through
// ActivityService and once as SQL piped into the sqlite3 shell. Each run of a benchmark function
// builds its own StatsDatabase, a migrated database in a temporary folder holding one world and a
// first report, and removes it afterwards. Setting up and tearing down stay outside the timed
// part, and log output is discarded.
class NullLog : public app::ILoggingService {
public:
    void Write(std::string_view, std::string_view, std::string_view) noexcept override {}
    void Write(std::string_view, std::string_view, std::string_view, const std::exception&) noexcept override {}
    void Write(std::string_view, std::string_view, std::string_view, std::exception_ptr) noexcept override {}
};

struct StatsDatabase {
    // Members are initialised in the order of declaration, so root has to stay above database,
    // which is built from it.
    fs::path root = fs::temp_directory_path() / ("orrinvale-bench-" + app::library::NewIdentifier());
    fs::path database = root / "settings.db";
    std::int32_t worldId = 0;
    std::shared_ptr<app::ActivityService> service;

    StatsDatabase() {
        // SQLite does not create missing folders, so the folder comes before the migration, and
        // the migration before the insert that needs its tables.
        fs::create_directories(root);
        storage::MigrateAppDatabase(database.string());
        auto worlds = std::make_shared<storage::WorldRepository>(database);
        wire::World world;
        world.Name = "Bench";
        world.FolderPath = (root / "Bench").string();
        world.CreatedOn = json::DateTime::UtcNow();
        worldId = storage::Complete(worlds->BeginWork(storage::WorkKind::Write),
                                    [&](storage::UnitOfWork& work) { return worlds->Insert(work, world).Id; });
        service = std::make_shared<app::ActivityService>(std::make_shared<storage::ActivityRepository>(database),
                                                         std::make_shared<storage::AppSettingsRepository>(database),
                                                         worlds, std::make_shared<NullLog>());
        // One report is made before timing starts, so that the day's row exists. The shell script
        // depends on it: its UPDATE statements address that row as id 1.
        service->UpdateWritingStats(worldId, 1, 1);
    }
    ~StatsDatabase() {
        // The service goes first, then the pooled connections, then the files, so that the
        // database is let go before its folder is deleted.
        service.reset();
        storage::ConnectionPool::Shared().ClearAll();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void BM_UpdateWritingStats(benchmark::State& state) {
    StatsDatabase db;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.service->UpdateWritingStats(db.worldId, 5, 3));
    }
}
BENCHMARK(BM_UpdateWritingStats)->Unit(benchmark::kMicrosecond);

// The statements of one report: the day's row, the day's totals, the two updates, in one transaction.
void BM_UpdateWritingStatsSqliteShell(benchmark::State& state) {
    StatsDatabase db;
    // A shell start-up of 10 ms, for example, adds only 5 microseconds to each of 2000 reports.
    constexpr int kReports = 2000;
    // The SELECT statements find the row only when this key equals the date stored by the service.
    const std::string day = app::DayKey(app::LocalDate(std::chrono::system_clock::now()));
    const fs::path script = db.root / "report.sql";
    {
        // The enclosing block destroys the stream, which flushes and closes the script before the
        // shell reads it.
        std::ofstream out(script);
        // Drops the rows that the SELECT statements return, so that no terminal output is timed.
        out << ".output /dev/null\n";
        for (int i = 0; i < kReports; ++i) {
            // Each report is its own transaction and so pays for its own commit; IMMEDIATE takes
            // the write lock before the first read.
            out << "BEGIN IMMEDIATE;\n"
                << "SELECT id, total_seconds, words_written, net_words_written FROM writing_stats_by_day "
                << "WHERE date = '" << day << "' AND world_id = " << db.worldId << ";\n"
                << "SELECT total_seconds, words_written, net_words_written FROM writing_stats_by_day WHERE date = '"
                << day << "';\n"
                << "UPDATE writing_stats_by_day SET total_seconds = total_seconds + 5, updated_on = "
                << "'2026-01-01T00:00:00.0000000Z' WHERE id = 1;\n"
                << "UPDATE writing_stats_by_day SET words_written = words_written + 3, net_words_written = "
                << "net_words_written + 3, updated_on = '2026-01-01T00:00:00.0000000Z' WHERE id = 1;\n"
                << "COMMIT;\n";
        }
    }
    const std::string command = "sqlite3 '" + db.database.string() + "' < '" + script.string() + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("the sqlite3 shell failed");
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The time is given in seconds per report: a run of 0.1 s counts as 50 microseconds.
        state.SetIterationTime(elapsed.count() / kReports);
    }
}
// UseManualTime makes the value from SetIterationTime the measured one. Three fixed iterations run
// the script three times, 6000 reports in all.
BENCHMARK(BM_UpdateWritingStatsSqliteShell)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

}  // namespace
