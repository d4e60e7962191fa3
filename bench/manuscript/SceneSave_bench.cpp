// The editor's save of a 20 KB scene through the bridge (store, settings read, snapshot check) beside a raw
// kept-open SQLite UPDATE of the same row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/manuscript/SceneService.h"
#include "app/settings/AppSettingsService.h"
#include "app/startup/Config.h"
#include "app/startup/ServiceConstruction.h"
#include "host/Brask.h"
#include "host/BraskBuilder.h"
#include "host/HeadlessWebview.h"
#include "storage/Timestamps.h"
#include "storage/WorldConnectionManager.h"
#include "storage/schema/AppDatabase.h"

namespace {

namespace fs = std::filesystem;

// A Quill Delta of about 20 KB, the size of a long scene, as JSON text.
std::string SceneDelta() {
    std::string text = R"({"ops":[{"insert":")";
    while (text.size() < 20 * 1024) text += "She walked the long road home, counting the milestones. ";
    text += R"(\n"}]})";
    return text;
}

// The same text as a JSON string value inside the page's argument object.
std::string AsJsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A world with one scene that already has a snapshot of the benchmark's text, so each save runs the whole
// snapshot check and takes none.
struct SceneWorld {
    SceneWorld() {
        std::string pattern = (fs::temp_directory_path() / "orv-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        config = std::make_shared<orv::app::Config>();
        config->SettingsDatabasePath = (folder / "settings.db").string();
        orv::storage::MigrateAppDatabase(config->SettingsDatabasePath);
        database = folder / "Bench" / "Bench.orrinvale";
        fs::create_directories(database.parent_path());
        worlds->Create(database);
        worlds->OpenConnection().Execute(
            "INSERT INTO book (title, created_on) VALUES ('B', '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO draft (name, book_id, created_on) VALUES ('D', 1, '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO chapter (title, draft_id, position, created_on) "
            "VALUES ('C', 1, 1, '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO scene (name, chapter_id, position, created_on) "
            "VALUES ('S', 1, 1, '2026-01-01T00:00:00.0000000Z');");
    }
    ~SceneWorld() {
        worlds->Close();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    fs::path database;
    std::shared_ptr<orv::app::Config> config;
    std::shared_ptr<orv::storage::WorldConnectionManager> worlds =
        std::make_shared<orv::storage::WorldConnectionManager>();
};

void BridgeSave(benchmark::State& state) {
    SceneWorld world;
    orv::host::BraskBuilder builder;
    builder.DevMode = false;
    builder.AddSingleton<orv::app::Config>(world.config);
    builder.AddSingleton<orv::storage::WorldConnectionManager>(world.worlds);
    builder.AddService<orv::storage::AppSettingsRepository>();
    builder.AddService<orv::storage::SceneRepository>();
    builder.AddService<orv::app::AppSettingsService>();
    builder.AddService<orv::app::SceneService>();
    orv::app::AddSceneCommands(builder);
    auto host = builder.Build();
    auto webview = std::make_shared<orv::host::HeadlessWebview>();
    host->SetWebview(webview);
    host->BuildServiceProvider({});

    const std::string content = SceneDelta();
    const std::string request =
        R"(["updateSceneContent",{"sceneId":1,"content":)" + AsJsonString(content) + R"(,"cursorPosition":17}])";
    // The first save takes the scene's first snapshot; every timed save then finds it too recent.
    host->HandleCommand("0", request);
    const auto first = webview->TakeReplies();
    if (first.size() != 1 || first[0].Text.find("\"snapshotCreated\":true") == std::string::npos) {
        state.SkipWithError("the first save did not answer as expected");
        return;
    }
    for (auto _ : state) {
        host->HandleCommand("1", request);
        auto replies = webview->TakeReplies();
        benchmark::DoNotOptimize(replies);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(BridgeSave)->Unit(benchmark::kMicrosecond);

// The journal mode and synchronous setting a connection writes with; both sides of the comparison must match.
std::string DurabilityOf(sqlite3* db) {
    std::string settings;
    for (const char* pragma : {"PRAGMA journal_mode;", "PRAGMA synchronous;"}) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            settings += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            settings += ' ';
        }
        sqlite3_finalize(stmt);
    }
    return settings;
}

// What a save must do at the least, on a connection kept open: the rules every connection of the application
// keeps (foreign keys, busy timeout), the text, the cursor and a fresh UTC time stamp, committed durably.
void RawKeptOpenUpdate(benchmark::State& state) {
    SceneWorld world;
    const std::string content = SceneDelta();
    sqlite3* db = nullptr;
    sqlite3_open_v2(world.database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, static_cast<int>(orv::storage::kBusyTimeout.count()));
    const std::string expected = DurabilityOf(world.worlds->OpenConnection().Handle());
    if (DurabilityOf(db) != expected) {
        state.SkipWithError("the raw connection writes with other durability settings than the application's");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "UPDATE scene SET content = ?1, last_cursor_position = ?2, updated_on = ?3 WHERE id = 1;",
                       -1, &stmt, nullptr);
    int cursor = 0;
    for (auto _ : state) {
        const std::string stamp = orv::storage::NowTimestampText();
        sqlite3_bind_text(stmt, 1, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, ++cursor);
        sqlite3_bind_text(stmt, 3, stamp.data(), static_cast<int>(stamp.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(RawKeptOpenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
