// The search over generated worlds of 500,000 and 2,000,000 words beside its limit (the content column read and
// scanned with memmem) and beside SQLite FTS5 with snippet() over a prebuilt index of the same plain text, on one
// database file per size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/search/DeltaPlainText.h"
#include "app/search/SearchService.h"
#include "app/search/TextMatcher.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "tools/search-world/SearchWorldGenerator.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSmallWorld = 500000;
constexpr std::int64_t kLargeWorld = 2000000;

// Made once per machine and size and kept in the temporary folder: the generator takes a while and always gives the
// same world.
fs::path WorldPath(std::int64_t words) {
    const std::string name = words == kSmallWorld ? "Bench.orrinvale" : "Bench-" + std::to_string(words) + ".orrinvale";
    return fs::temp_directory_path() / "orrinvale-search-bench" / name;
}

// Scenes of the same length at every size.
orv::tools::SearchWorldSize WorldSize(std::int64_t words) {
    orv::tools::SearchWorldSize size;
    const auto scale = static_cast<std::size_t>(words / kSmallWorld);
    size.Words = static_cast<std::size_t>(words);
    size.Scenes *= scale;
    return size;
}

void AddFtsIndex(orv::storage::WorldConnectionManager& worlds) {
    auto work = worlds.BeginWork(orv::storage::WorkKind::Write);
    auto& db = work.GetConnection();
    db.Execute("DROP TABLE IF EXISTS bench_fts; CREATE VIRTUAL TABLE bench_fts USING fts5(body);");
    auto insert = db.Prepare("INSERT INTO bench_fts (rowid, body) VALUES (@id, @body);");
    auto select = db.Prepare("SELECT id, content FROM scene;");
    std::u16string buffer;
    while (select.Step()) {
        const std::size_t length = orv::app::DeltaPlainText::Extract(select.GetTextView(1), buffer);
        insert.Bind("@id", select.GetInt64(0))
            .Bind("@body", orv::app::ToUtf8(std::u16string_view(buffer.data(), length)));
        insert.ExecuteNonQuery();
        insert.Reset();
    }
    work.Commit();
}

struct BenchWorld {
    explicit BenchWorld(std::int64_t words) {
        const fs::path path = WorldPath(words);
        if (!fs::exists(path)) {
            orv::tools::GenerateSearchWorld(path, WorldSize(words));
            orv::storage::ConnectionPool setupPool;
            orv::storage::WorldConnectionManager setup(setupPool);
            setup.Open(path);
            AddFtsIndex(setup);
            setup.Close();
        }
        worlds->Open(path);
        if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open the benchmark world");
        }
    }
    ~BenchWorld() {
        sqlite3_close(raw);
        worlds->Close();
    }

    orv::storage::ConnectionPool pool;
    std::shared_ptr<orv::storage::WorldConnectionManager> worlds =
        std::make_shared<orv::storage::WorldConnectionManager>(pool);
    sqlite3* raw = nullptr;
    std::string reply;
};

BenchWorld& World(const benchmark::State& state) {
    if (state.range(0) == kSmallWorld) {
        static BenchWorld small(kSmallWorld);
        return small;
    }
    static BenchWorld large(kLargeWorld);
    return large;
}

void RunSearch(benchmark::State& state, const char* query) {
    auto& world = World(state);
    orv::app::SearchService service(std::make_shared<orv::storage::SearchRepository>(world.worlds));
    orv::wire::SearchRequest request;
    request.Query = query;
    // One text for every search of the run, as a caller that searches again keeps it: fresh memory for a reply of
    // tens of megabytes costs more in page faults than the search.
    std::string& reply = world.reply;
    for (auto _ : state) {
        service.WriteReply(request, reply);
    }
    // Every result opens with its kind.
    std::size_t results = 0;
    for (auto at = reply.find("{\"kind\":"); at != std::string::npos; at = reply.find("{\"kind\":", at + 1)) ++results;
    state.counters["results"] = static_cast<double>(results);
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}

// The floor: every scene's stored bytes read once and scanned for the exact phrase.
void RunLimit(benchmark::State& state, const char* phrase) {
    auto& world = World(state);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(world.raw, "SELECT content FROM scene;", -1, &select, nullptr);
    const std::size_t length = strlen(phrase);
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            std::size_t size = static_cast<std::size_t>(sqlite3_column_bytes(select, 0));
            for (const char* at = text; at && size >= length;) {
                const void* found = memmem(at, size, phrase, length);
                if (!found) break;
                ++hits;
                const auto skip = static_cast<std::size_t>(static_cast<const char*>(found) - at) + length;
                at += skip;
                size -= skip;
            }
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    state.counters["hits"] = static_cast<double>(hits);
}

void RunFts(benchmark::State& state, const char* match) {
    auto& world = World(state);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(world.raw, "SELECT rowid, snippet(bench_fts, 0, '', '', '…', 24) FROM bench_fts "
                                      "WHERE bench_fts MATCH ?1;",
                           -1, &select, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(world.raw));
        return;
    }
    sqlite3_bind_text(select, 1, match, -1, SQLITE_STATIC);
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
            ++rows;
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SearchRarePhrase(benchmark::State& state) {
    RunSearch(state, orv::tools::kRarePhrase);
}
void BM_LimitRarePhrase(benchmark::State& state) {
    RunLimit(state, orv::tools::kRarePhrase);
}
void BM_Fts5RarePhrase(benchmark::State& state) {
    RunFts(state, "\"lantern of saltmere\"");
}
void BM_SearchThe(benchmark::State& state) {
    RunSearch(state, "the");
}
void BM_Fts5The(benchmark::State& state) {
    RunFts(state, "the");
}
// The largest answer: every "e" of the world, written as the reply the page receives.
void BM_SearchE(benchmark::State& state) {
    RunSearch(state, "e");
}

// Each pair runs at both sizes, the argument being the world's words.
BENCHMARK(BM_SearchRarePhrase)->Unit(benchmark::kMillisecond)->Arg(kSmallWorld)->Arg(kLargeWorld);
BENCHMARK(BM_LimitRarePhrase)->Unit(benchmark::kMillisecond)->Arg(kSmallWorld)->Arg(kLargeWorld);
BENCHMARK(BM_Fts5RarePhrase)->Unit(benchmark::kMillisecond)->Arg(kSmallWorld)->Arg(kLargeWorld);
BENCHMARK(BM_SearchThe)->Unit(benchmark::kMillisecond)->Arg(kSmallWorld)->Arg(kLargeWorld);
BENCHMARK(BM_Fts5The)->Unit(benchmark::kMillisecond)->Arg(kSmallWorld)->Arg(kLargeWorld);
BENCHMARK(BM_SearchE)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(kSmallWorld);

}  // namespace
