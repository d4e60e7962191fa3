// The character list of a large world (2,000 characters with 7 fields each): the store's read of every character
// with its form, beside one plain SELECT of the same rows on the same kind of connection.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "storage/Connection.h"
#include "storage/ConnectionPool.h"
#include "storage/WorldConnectionManager.h"
#include "storage/repositories/FormItemRepository.h"

namespace {

using namespace orv::storage;

// Fills one database with characters and their fields, then times two ways of reading them back
// inside a read unit of work. Whichever benchmark runs first builds the database through
// SharedWorld, and the other reuses it, so filling it stays out of the timed loops. One benchmark
// asks the repository for its summaries; the other steps through a join and adds up text lengths.
// The gap between the two shows roughly what the repository costs beyond reading the rows.
constexpr int kCharacters = 2000;
constexpr int kFieldsPerCharacter = 7;

struct World {
    World() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        manager->Create(folder / "Bench.orrinvale");
        // The whole fill, 2,000 items, 2,000 characters and 14,000 fields, goes through one unit
        // of work with a single commit at the end, instead of one for each of 18,000 inserts.
        auto work = manager->BeginWork(WorkKind::Write);
        auto& connection = work.GetConnection();
        auto item = connection.Prepare("INSERT INTO world_item (type_id, name) VALUES (1, @name);");
        auto own = connection.Prepare("INSERT INTO character (id, created_on) VALUES (@id, '2026-01-01T00:00:00Z');");
        auto field = connection.Prepare(
            "INSERT INTO field (owner_item_id, label, type_id, position, value) "
            "VALUES (@owner, @label, 1, @position, @value);");
        for (int i = 0; i < kCharacters; ++i) {
            item.Bind("@name", "Character " + std::to_string(i)).ExecuteNonQuery();
            item.Reset();
            // The id is read before the next inserts run, since they move the connection's last
            // row id on. The character row and its seven fields all need the id of the world_item
            // row.
            const auto id = connection.LastInsertRowId();
            own.Bind("@id", id).ExecuteNonQuery();
            own.Reset();
            for (int f = 0; f < kFieldsPerCharacter; ++f) {
                // Labels run from "Field 0" to "Field 6" while positions run from 1.0 to 7.0.
                field.Bind("@owner", id)
                    .Bind("@label", "Field " + std::to_string(f))
                    .Bind("@position", static_cast<double>(f + 1))
                    .Bind("@value", "A few words about this character, as a writer would put them.")
                    .ExecuteNonQuery();
                field.Reset();
            }
        }
        work.Commit();
    }
    ~World() {
        // The manager is closed before its database file is deleted from under it.
        manager->Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    // The initializer runs before the constructor's body, which already calls Create on the
    // manager.
    std::shared_ptr<WorldConnectionManager> manager = std::make_shared<WorldConnectionManager>();
};

World& SharedWorld() {
    // Built on the first call and destroyed at program exit, which is when the temporary folder is
    // removed.
    static World world;
    return world;
}

void GetCharacterSummaries(benchmark::State& state) {
    World& world = SharedWorld();
    const CharacterRepository store(world.manager);
    for (auto _ : state) {
        auto work = store.BeginWork(WorkKind::Read);
        auto characters = store.GetSummaries(work);
        work.Commit();
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(GetCharacterSummaries)->Unit(benchmark::kMillisecond);

// The same rows in one join, read column by column, with nothing built from them but the texts.
void PlainSelectOfTheSameRows(benchmark::State& state) {
    World& world = SharedWorld();
    for (auto _ : state) {
        auto work = world.manager->BeginWork(WorkKind::Read);
        std::size_t bytes = 0;
        {
            // The join yields one row for each field, 14,000 here, and the LEFT JOIN would also
            // keep a character that has none. The inner block ends the statement's life before the
            // commit below.
            auto select = work.GetConnection().Prepare(
                "SELECT w.id, w.name, f.id, f.label, f.type_id, f.choices, f.value, f.well_known_key, "
                "f.inverse_label, f.target_type_id FROM world_item w LEFT JOIN field f ON f.owner_item_id = w.id "
                "WHERE w.type_id = 1 ORDER BY w.name, f.position;");
            while (select.Step()) {
                // The name comes back on each of a character's rows, so it is read and counted
                // seven times.
                bytes += select.GetString(1).size();
                // Columns 3 and 6 are the field's label and value; the label is null where the
                // join found no field.
                if (!select.IsNull(3)) bytes += select.GetString(3).size() + select.GetString(6).size();
            }
        }
        work.Commit();
        // Without a use of the sum, the compiler could drop the work of adding it up.
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(PlainSelectOfTheSameRows)->Unit(benchmark::kMillisecond);

}  // namespace
