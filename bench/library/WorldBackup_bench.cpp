// Backup and re-import of a world holding 2,000 scenes and 200 images, with the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "app/library/WorldFolders.h"
#include "app/library/WorldService.h"
#include "storage/ConnectionPool.h"
#include "storage/schema/AppDatabase.h"

namespace {

namespace fs = std::filesystem;
using namespace orv;

// Measures the world service on a library made afresh on disk for each benchmark function call.
// BigLibrary wires up the service with a log that discards everything, creates a world, fills its
// database and image folders, and closes it; its destructor removes it all again. The backup
// benchmark then archives that world repeatedly, while the import benchmark makes one archive
// first and times only reading it back in. Setup and teardown fall outside the timed loops.
class NullLog : public app::ILoggingService {
public:
    void Write(std::string_view, std::string_view, std::string_view) noexcept override {}
    void Write(std::string_view, std::string_view, std::string_view, const std::exception&) noexcept override {}
    void Write(std::string_view, std::string_view, std::string_view, std::exception_ptr) noexcept override {}
};

// This is the highest value since the process started and it never falls, so it also covers
// building the library and any benchmark that ran earlier.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct BigLibrary {
    // The new identifier gives each library its own folder, so two of them do not meet on disk.
    fs::path root = fs::temp_directory_path() / ("orrinvale-bench-" + app::library::NewIdentifier());
    std::shared_ptr<app::Config> config = std::make_shared<app::Config>();
    std::shared_ptr<storage::WorldConnectionManager> manager = std::make_shared<storage::WorldConnectionManager>();
    std::shared_ptr<app::WorldService> service;
    wire::World world;

    BigLibrary() {
        config->DataFolder = (root / "data").string();
        config->SettingsDatabasePath = (root / "data" / "settings.db").string();
        config->WorldsFolder = (root / "Library").string();
        // The folders must exist before the migration below opens a database file inside one of
        // them.
        fs::create_directories(config->DataFolder);
        fs::create_directories(config->WorldsFolder);
        storage::MigrateAppDatabase(config->SettingsDatabasePath);
        auto log = std::make_shared<NullLog>();
        auto settings = std::make_shared<storage::AppSettingsRepository>(config->SettingsDatabasePath);
        service = std::make_shared<app::WorldService>(
            std::make_shared<storage::WorldRepository>(config->SettingsDatabasePath), manager, config, log,
            std::make_shared<app::InlineImageSweeper>(manager, log),
            std::make_shared<app::AppSettingsService>(settings, manager));
        world = *service->CreateWorld(std::string("Big World"));
        // Fill takes its connection from the manager, so it has to run after the world is created
        // and before it is closed.
        Fill();
        service->CloseWorld();
    }
    ~BigLibrary() {
        // Connections are closed and the pool emptied before the files under them are deleted.
        // With the error code overload a failed removal does not throw out of the destructor; it
        // just leaves the folder behind.
        manager->Close();
        storage::ConnectionPool::Shared().ClearAll();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Rows written with SQL: 20 chapters of 100 scenes, each scene about 6 KB of Delta text.
    void Fill() {
        auto connection = manager->OpenConnection();
        // One transaction holds all the inserts, which spares a separate commit for each of the
        // 2,000 scenes.
        storage::Transaction transaction(connection);
        // The draft names book 1 and the chapters below name draft 1, so these must be the first
        // rows in their tables.
        connection.Execute(
            "INSERT INTO book (title, created_on) VALUES ('Book', 'now');"
            "INSERT INTO draft (name, book_id, created_on) VALUES ('Draft', 1, 'now');");
        std::string text = "{\"ops\":[{\"insert\":\"";
        for (int i = 0; i < 1000; ++i) text += "words ";
        // The doubled backslash writes a backslash and an n, the JSON escape; a real line break
        // inside the string would not be valid JSON.
        text += "\\n\"}]}";
        auto scene = connection.Prepare(
            "INSERT INTO scene (name, chapter_id, position, content, created_on) VALUES ('Scene', @chapter, @position, "
            "@content, 'now');");
        for (int chapter = 1; chapter <= 20; ++chapter) {
            connection.Execute("INSERT INTO chapter (title, draft_id, position, created_on) VALUES ('Chapter', 1, " +
                               std::to_string(chapter) + ", 'now');");
            for (int i = 0; i < 100; ++i) {
                scene.Reset();
                // The loop number serves as the chapter's id, which holds only while the chapter
                // table starts empty and its rows get ids 1 to 20 in order.
                scene.Bind("@chapter", chapter).Bind("@position", static_cast<double>(i + 1)).Bind("@content", text);
                scene.ExecuteNonQuery();
            }
        }
        transaction.Commit();
        // 200 images of 200 KB of incompressible bytes, as photographs are.
        std::mt19937 random(7);
        std::string bytes(200 * 1024, '\0');
        for (int i = 0; i < 200; ++i) {
            // The cast keeps the low byte of each draw. The generator runs on from file to file,
            // so the images differ from one another, yet the fixed seed repeats them on each run.
            for (auto& byte : bytes) byte = static_cast<char>(random());
            const fs::path folder = fs::path(*world.FolderPath) / "Images" / "Characters" / std::to_string(i);
            fs::create_directories(folder);
            std::ofstream(folder / "portrait.jpg", std::ios::binary) << bytes;
        }
    }
};

void BM_BackupWorld(benchmark::State& state) {
    BigLibrary library;
    const fs::path archive = library.root / "backup.zip";
    for (auto _ : state) {
        // The path is the same in each round, so from the second one on an archive is already
        // there; the size reported below is that of the last.
        auto result = library.service->BackupWorld(library.world.Id, archive.string());
        if (!result.Success) state.SkipWithError("backup failed");
    }
    state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / (1024.0 * 1024.0);
    state.counters["peak_RSS_MB"] = PeakMegabytes();
}
BENCHMARK(BM_BackupWorld)->Unit(benchmark::kSecond)->Iterations(3);

void BM_ImportWorldKeepingBoth(benchmark::State& state) {
    BigLibrary library;
    const fs::path archive = library.root / "backup.zip";
    library.service->BackupWorld(library.world.Id, archive.string());
    for (auto _ : state) {
        auto result = library.service->Import(archive.string(), false);
        if (!result.Success || !result.World) state.SkipWithError("import failed");
    }
    std::uintmax_t imported = 0;
    // Looks at this one folder only, so the figure is the size of a single imported copy, however
    // many rounds were run.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(library.config->WorldsFolder) / "Big World_2")) {
        if (entry.is_regular_file()) imported += entry.file_size();
    }
    state.counters["imported_MB"] = static_cast<double>(imported) / (1024.0 * 1024.0);
    state.counters["peak_RSS_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ImportWorldKeepingBoth)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
