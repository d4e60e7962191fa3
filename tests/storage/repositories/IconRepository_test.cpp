// The map icon store on a real project database: exact look-ups and the unique source and name.
#include "storage/repositories/IconRepository.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::WorldItemTestWorld;

// Checks the icon store and what happens to markers when their icon goes. NewIcon builds an
// unsaved icon and derives the file name before it moves the name away, because the name would be
// unspecified afterwards. The tests insert such icons through the store, then look them up by id
// or by source and name together, insert a duplicate, or delete the icon with plain SQL to see the
// effect on the marker that used it.
wire::Icon NewIcon(std::string source, std::string name) {
    wire::Icon icon;
    icon.FileName = "builtin_" + name + ".svg";
    icon.Name = std::move(name);
    icon.Source = std::move(source);
    icon.CreatedOn = json::DateTime::UtcNow();
    return icon;
}

TEST(IconRepositoryTest, InsertedIconReadsBackByIdAndByExactPair) {
    WorldItemTestWorld world;
    auto work = world.Manager()->BeginWork(WorkKind::Write);
    const auto castle = IconRepository(world.Manager()).Insert(work, NewIcon("builtin", "castle"));
    // The pair is compared exactly: "Castle" beside "castle", and "castle" under another source,
    // are both new icons.
    IconRepository(world.Manager()).Insert(work, NewIcon("builtin", "Castle"));
    IconRepository(world.Manager()).Insert(work, NewIcon("user", "castle"));
    work.Commit();

    auto read = world.Manager()->BeginWork(WorkKind::Read);
    const auto byId = IconRepository(world.Manager()).GetById(read, castle.Id);
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(byId->FileName, "builtin_castle.svg");
    EXPECT_EQ(byId->CreatedOn, castle.CreatedOn);
    const auto byPair = IconRepository(world.Manager()).GetBySourceAndName(read, "builtin", "castle");
    ASSERT_TRUE(byPair.has_value());
    EXPECT_EQ(byPair->Id, castle.Id);
    EXPECT_FALSE(IconRepository(world.Manager()).GetBySourceAndName(read, "builtin", "tower").has_value());
    // An id 100 past the first of three icons belongs to none of them, so the look-up gives no
    // value.
    EXPECT_FALSE(IconRepository(world.Manager()).GetById(read, castle.Id + 100).has_value());
}

TEST(IconRepositoryTest, SecondIconWithTheSamePairFails) {
    WorldItemTestWorld world;
    auto work = world.Manager()->BeginWork(WorkKind::Write);
    IconRepository(world.Manager()).Insert(work, NewIcon("builtin", "castle"));
    // The second insert meets the first one within the same work, before any commit.
    EXPECT_THROW(IconRepository(world.Manager()).Insert(work, NewIcon("builtin", "castle")), DatabaseError);
}

TEST(IconRepositoryTest, DeletedIconLeavesItsMarkersWithoutIcon) {
    WorldItemTestWorld world;
    const auto region = world.AddItem(wire::WorldItemType::Location, "Region");
    const auto town = world.AddItem(wire::WorldItemType::Location, "Town", region);
    // The marker sits on the map of "Region" and points to "Town".
    const auto marker = world.AddMarker(world.AddLocationMap(region), town);
    std::int32_t iconId = 0;
    {
        auto work = world.Manager()->BeginWork(WorkKind::Write);
        iconId = IconRepository(world.Manager()).Insert(work, NewIcon("builtin", "castle")).Id;
        work.Commit();
    }
    // The world holds a single marker, so the update needs no condition.
    world.Insert("UPDATE map_marker SET icon_id = " + std::to_string(iconId) + ";");
    world.Insert("DELETE FROM icon;");
    // The delete clears only the link: the marker row stays, and Scalar gives an SQL null as the
    // text "NULL".
    EXPECT_EQ(world.Scalar("SELECT icon_id FROM map_marker WHERE id = " + std::to_string(marker)), "NULL");
}

}  // namespace
}  // namespace orv::storage
