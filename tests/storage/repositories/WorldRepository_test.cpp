// The library index of worlds on a real, migrated settings.db.
#include "storage/repositories/WorldRepository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/Connection.h"
#include "storage/StorageError.h"
#include "storage/schema/AppDatabase.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

class WorldRepositoryTest : public ::testing::Test {
protected:
    // The members are built in the order they are declared: folder, path, repository. The
    // migration follows in the body, so the repository exists before its tables do, and its
    // methods can be used once the constructor has finished.
    WorldRepositoryTest() : path_(folder_ / "settings.db"), repository_(path_) { MigrateAppDatabase(path_); }

    wire::World Add(const std::string& name, const std::string& folder) {
        wire::World world;
        world.Name = name;
        world.FolderPath = folder;
        // A fixed UTC time makes the stored text predictable. LastOpenedOn is left unset for the
        // test that expects NULL.
        world.CreatedOn = json::DateTime::FromParts(2026, 3, 4, 5, 6, 7, 0, json::DateTimeKind::Utc);
        return repository_.Insert(Committed(repository_), world);
    }

    orv::testing::TempFolder folder_;
    std::filesystem::path path_;
    WorldRepository repository_;
};

TEST_F(WorldRepositoryTest, GetAllOrdersByNameIgnoringCaseAndKeepsDuplicateNames) {
    // A plain byte comparison would put "Beta" before "alpha", because capitals come first in
    // ASCII. The two worlds named Beta need different folders, since a folder can be used once.
    Add("gamma", "/lib/g");
    Add("Beta", "/lib/b");
    Add("alpha", "/lib/a");
    Add("Beta", "/lib/b2");
    std::vector<std::string> names;
    for (const auto& world : repository_.GetAll(Committed(repository_))) names.push_back(*world.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Beta", "gamma"}));
}

TEST_F(WorldRepositoryTest, InsertWithoutLastOpenedStoresNullAndRoundTripsTimes) {
    const wire::World added = Add("Tales", "/lib/Tales");
    ASSERT_GT(added.Id, 0);
    const auto read = repository_.GetById(Committed(repository_), added.Id);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->LastOpenedOn);
    EXPECT_FALSE(read->IsMissing);
    // The text form has seven digits after the second and a Z for UTC, even when the fraction is
    // zero.
    EXPECT_EQ(read->CreatedOn.ToRoundTripString(), "2026-03-04T05:06:07.0000000Z");
    EXPECT_EQ(*read->FolderPath, "/lib/Tales");

    // Reads the columns directly, so that the stored text is checked and not just what the
    // repository makes of it.
    auto connection = Connection::Open(path_);
    auto select = connection.Prepare("SELECT created_on, last_opened_on IS NULL FROM world WHERE id = @id;");
    select.Bind("@id", added.Id);
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.GetString(0), "2026-03-04T05:06:07.0000000Z");
    EXPECT_TRUE(select.GetBool(1));

    ASSERT_TRUE(repository_.UpdateLastOpenedOn(
        Committed(repository_), added.Id, json::DateTime::FromParts(2026, 5, 1, 0, 0, 0, 0, json::DateTimeKind::Utc)));
    // The world is read again, so the new time has gone through the database and back.
    EXPECT_EQ(repository_.GetById(Committed(repository_), added.Id)->LastOpenedOn->ToRoundTripString(),
              "2026-05-01T00:00:00.0000000Z");
}

TEST_F(WorldRepositoryTest, FolderLookupComparesTextExactly) {
    Add("Tales", "/lib/Tales");
    struct Case {
        const char* path;
        bool found;
    };
    // A trailing slash, another case and a shorter path all miss. The lookup does not normalize
    // paths, so callers have to pass the text exactly as it was stored.
    for (const Case& c :
         {Case{"/lib/Tales", true}, Case{"/lib/Tales/", false}, Case{"/lib/tales", false}, Case{"/lib/Tale", false}}) {
        EXPECT_EQ(repository_.GetByFolderPath(Committed(repository_), c.path).has_value(), c.found) << c.path;
    }
}

TEST_F(WorldRepositoryTest, SecondRowWithSameFolderFails) {
    Add("One", "/lib/Same");
    // The names differ, so it is the shared folder that is refused. The count of 1 shows that the
    // first world is still there.
    EXPECT_THROW(Add("Two", "/lib/Same"), DatabaseError);
    EXPECT_EQ(repository_.GetAll(Committed(repository_)).size(), 1u);
}

TEST_F(WorldRepositoryTest, UpdatesAndDeletesReportWhetherARowChanged) {
    const auto world = Add("Old", "/lib/Old");
    EXPECT_TRUE(repository_.UpdateName(Committed(repository_), world.Id, "New"));
    EXPECT_EQ(*repository_.GetById(Committed(repository_), world.Id)->Name, "New");
    // Renaming changes the name alone. The folder path keeps the old name.
    EXPECT_EQ(*repository_.GetById(Committed(repository_), world.Id)->FolderPath, "/lib/Old");
    // No row has this id, so the three calls answer false without an error, and the count below
    // shows that the delete removed nothing.
    EXPECT_FALSE(repository_.UpdateName(Committed(repository_), world.Id + 100, "X"));
    EXPECT_FALSE(repository_.UpdateLastOpenedOn(Committed(repository_), world.Id + 100, json::DateTime::UtcNow()));
    EXPECT_FALSE(repository_.Delete(Committed(repository_), world.Id + 100));
    EXPECT_EQ(repository_.GetAll(Committed(repository_)).size(), 1u);
    EXPECT_TRUE(repository_.Delete(Committed(repository_), world.Id));
    EXPECT_FALSE(repository_.GetById(Committed(repository_), world.Id));
}

TEST_F(WorldRepositoryTest, DeleteTakesTheWorldsWritingStatisticsAlong) {
    const auto kept = Add("Kept", "/lib/Kept");
    const auto gone = Add("Gone", "/lib/Gone");
    {
        // Both worlds get a row for the same day. The block closes this connection before the
        // repository deletes through its own.
        auto connection = Connection::Open(path_);
        connection.Execute("INSERT INTO writing_stats_by_day (date, world_id, created_on) VALUES ('2026-01-01', " +
                           std::to_string(kept.Id) + ", 'x'), ('2026-01-01', " + std::to_string(gone.Id) + ", 'x');");
    }
    ASSERT_TRUE(repository_.Delete(Committed(repository_), gone.Id));
    auto connection = Connection::Open(path_);
    // With one row left, the smallest world_id is the id of that row, so one query checks both how
    // many rows remain and whose they are.
    auto count = connection.Prepare("SELECT COUNT(*), MIN(world_id) FROM writing_stats_by_day;");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.GetInt32(0), 1);
    EXPECT_EQ(count.GetInt32(1), kept.Id);
}

TEST_F(WorldRepositoryTest, RebaseReplacesEveryOccurrenceInEveryRow) {
    Add("A", "/old/lib/A");
    Add("B", "/data/old/B");
    Add("C", "/other/C");
    // The answer is 3 although "/other/C" does not contain "/old". It counts the rows the update
    // ran over, not the paths that changed.
    EXPECT_EQ(repository_.RebaseWorldPaths(Committed(repository_), "/old", "/new"), 3);
    std::vector<std::string> paths;
    for (const auto& world : repository_.GetAll(Committed(repository_))) paths.push_back(*world.FolderPath);
    // The middle path shows that the text is replaced wherever it stands and not just at the
    // start: "/data/old/B" becomes "/data/new/B".
    EXPECT_EQ(paths, (std::vector<std::string>{"/new/lib/A", "/data/new/B", "/other/C"}));
    // Replacing a text by itself changes no path and still answers 3, so the result cannot tell a
    // caller whether anything moved.
    EXPECT_EQ(repository_.RebaseWorldPaths(Committed(repository_), "/new", "/new"), 3);
}

}  // namespace
}  // namespace orv::storage
