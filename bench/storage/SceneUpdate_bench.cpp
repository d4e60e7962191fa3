// One scene-sized UPDATE: through the per-operation pooled connection that stores use, and on a raw kept-open handle.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/schema/DbMigrator.h"
#include "storage/schema/ProjectMigrations.h"

namespace {

using orv::storage::Connection;

// Times one UPDATE of a scene holding about 20 KB of text, in a database built by the project's
// own migrations. Both benchmarks create their own World and then write the same text to the row
// with id 1 in every iteration. They differ in what the timed loop contains: one asks for a
// connection and prepares the statement each time round, the other does both once beforehand and
// only binds, steps and resets. The throughput they report counts the scene text alone, not the
// other columns.
constexpr const char* kUpdate =
    "UPDATE scene SET content = @content, last_cursor_position = @lastCursorPosition, updated_on = @updatedOn "
    "WHERE id = @id";

// A Quill Delta of about 20 KB, the size of a long scene.
std::string SceneText() {
    std::string text = R"({"ops":[{"insert":")";
    while (text.size() < 20 * 1024) text += "She walked the long road home, counting the milestones. ";
    text += R"(\n"}]})";
    return text;
}

// The literal ids of 1 in the inserts, and the 1 bound to @id in both benchmarks, rely on each
// table being empty when its row goes in.
struct World {
    World() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in place, so it needs the writable buffer of a
        // named string.
        folder = ::mkdtemp(pattern.data());
        path = folder / "Bench.orrinvale";
        auto connection = Connection::Open(path);
        // SQLite records WAL mode in the database file, so the connections that the benchmarks
        // open later use it as well.
        connection.Execute("PRAGMA journal_mode=WAL;");
        orv::storage::DbMigrator(orv::storage::ProjectMigrations()).Run(connection);
        connection.Execute(
            "INSERT INTO book (title, created_on) VALUES ('B', 't');"
            "INSERT INTO draft (name, book_id, created_on) VALUES ('D', 1, 't');"
            "INSERT INTO chapter (title, draft_id, position, created_on) VALUES ('C', 1, 1, 't');"
            "INSERT INTO scene (name, chapter_id, position, created_on) VALUES ('S', 1, 1, 't');");
    }
    ~World() {
        // The pool is cleared for this path before the folder is deleted; the other way round it
        // could still hold connections to a file that is gone.
        orv::storage::ConnectionPool::Shared().Clear(path);
        // With an error code remove_all reports a failed deletion there instead of throwing, and
        // an exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::filesystem::path path;
};

void PerOperationConnection(benchmark::State& state) {
    World world;
    const std::string content = SceneText();
    int cursor = 0;
    for (auto _ : state) {
        auto connection = orv::storage::OpenConnection(world.path);
        // Connection and statement live inside the loop body, so their destruction is timed along
        // with the prepare.
        auto update = connection.Prepare(kUpdate);
        update.Bind("@content", content)
            .Bind("@lastCursorPosition", ++cursor)
            .Bind("@updatedOn", "2026-08-24T20:03:22.5489362Z")
            .Bind("@id", 1);
        benchmark::DoNotOptimize(update.ExecuteNonQuery());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(PerOperationConnection)->Unit(benchmark::kMicrosecond);

void RawKeptOpenConnection(benchmark::State& state) {
    World world;
    const std::string content = SceneText();
    sqlite3* db = nullptr;
    sqlite3_open_v2(world.path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Foreign key enforcement is a setting of the connection, not of the file, so this handle must
    // switch it on itself.
    sqlite3_exec(db, "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kUpdate, -1, &stmt, nullptr);
    int cursor = 0;
    for (auto _ : state) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so content has to stay
        // unchanged for as long as it is bound.
        sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, "@content"), content.data(),
                          static_cast<int>(content.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, "@lastCursorPosition"), ++cursor);
        sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, "@updatedOn"), "2026-08-24T20:03:22.5489362Z", -1,
                          SQLITE_STATIC);
        sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, "@id"), 1);
        benchmark::DoNotOptimize(sqlite3_step(stmt));
        // A stepped statement must be reset before it accepts new bindings for the next round.
        sqlite3_reset(stmt);
    }
    // The statement goes first, because sqlite3_close refuses to close a handle that still has
    // unfinalized statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content.size()));
}
BENCHMARK(RawKeptOpenConnection)->Unit(benchmark::kMicrosecond);

}  // namespace
