// The location map store on a real project database: the scale, the columns each write touches, and cascades.
#include "storage/repositories/LocationMapRepository.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::WorldItemTestWorld;

// Checks the store that keeps at most one map per location. NewMap fills in what a map needs and
// leaves the scale unset, with an image path derived from the location's id, such as "7.png" for
// location 7. InsertMap saves it in a committed work of its own, and the tests then read, update
// or delete by the id of the location rather than that of the map. Plain SQL is used where a
// single column matters or where rows must vanish by cascade.
wire::LocationMap NewMap(std::int32_t location) {
    wire::LocationMap map;
    map.LocationId = location;
    map.ImagePath = std::to_string(location) + ".png";
    map.ImageWidth = 5000;
    map.ImageHeight = 3000;
    map.CreatedOn = json::DateTime::UtcNow();
    return map;
}

// Commits before it returns, so a work begun afterwards finds the map. A refused insert throws out
// of here and leaves nothing committed.
std::int32_t InsertMap(WorldItemTestWorld& world, const wire::LocationMap& map) {
    auto work = world.Manager()->BeginWork(WorkKind::Write);
    const auto id = LocationMapRepository(world.Manager()).Insert(work, map).Id;
    work.Commit();
    return id;
}

TEST(LocationMapRepositoryTest, MapWithoutScaleReadsBackUntiledWithNoScale) {
    WorldItemTestWorld world;
    const auto location = world.AddItem(wire::WorldItemType::Location, "Realm");
    const auto id = InsertMap(world, NewMap(location));

    auto work = world.Manager()->BeginWork(WorkKind::Read);
    const auto read = LocationMapRepository(world.Manager()).GetByLocationId(work, location);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Id, id);
    EXPECT_EQ(read->ImagePath, std::to_string(location) + ".png");
    EXPECT_EQ(read->ImageWidth, 5000);
    EXPECT_EQ(read->ImageHeight, 3000);
    // A scale that was never set reads back as no value and not as zero, and an insert leaves the
    // update time empty as well.
    EXPECT_FALSE(read->ScaleValue.has_value());
    EXPECT_FALSE(read->ScaleUnit.has_value());
    EXPECT_FALSE(read->UpdatedOn.has_value());
    EXPECT_FALSE(read->Tiled);
    // The set holds the ids of locations, not of maps.
    EXPECT_EQ(LocationMapRepository(world.Manager()).GetLocationIdsWithMaps(work), std::set<std::int32_t>{location});
}

TEST(LocationMapRepositoryTest, UpdateKeysOnTheLocationAndStampsUpdatedOnButScaleDoesNot) {
    WorldItemTestWorld world;
    const auto location = world.AddItem(wire::WorldItemType::Location, "Realm");
    InsertMap(world, NewMap(location));
    {
        auto work = world.Manager()->BeginWork(WorkKind::Write);
        EXPECT_TRUE(LocationMapRepository(world.Manager()).UpdateScale(work, location, 120.5, std::string("miles")));
        work.Commit();
    }
    // This has to be looked at before the update below, which stamps the same column and would
    // hide a stamp left by the scale.
    EXPECT_EQ(world.Scalar("SELECT updated_on FROM location_map"), "NULL");

    auto work = world.Manager()->BeginWork(WorkKind::Write);
    // The whole row is read first, since the update takes a full map and only some members are
    // changed here.
    auto map = *LocationMapRepository(world.Manager()).GetByLocationId(work, location);
    EXPECT_EQ(map.ScaleValue, 120.5);
    EXPECT_EQ(map.ScaleUnit, "miles");
    map.Id = 999;  // ignored: the location finds the row
    map.ImagePath = "new.jpg";
    map.ImageWidth = 10;
    EXPECT_TRUE(LocationMapRepository(world.Manager()).Update(work, map));
    work.Commit();
    // The three columns are joined into one text: the new path, the new width 10, and the scale
    // 120.5 that was stored earlier.
    EXPECT_EQ(world.Scalar("SELECT image_path || ' ' || image_width || ' ' || scale_value FROM location_map"),
              "new.jpg 10 120.5");
    EXPECT_NE(world.Scalar("SELECT updated_on FROM location_map"), "NULL");
}

TEST(LocationMapRepositoryTest, MissingMapsAndSecondMapsAreRefused) {
    WorldItemTestWorld world;
    const auto location = world.AddItem(wire::WorldItemType::Location, "Realm");
    auto work = world.Manager()->BeginWork(WorkKind::Write);
    // The location exists but has no map yet. Changing the scale, updating and deleting all report
    // false, and none of them creates a row.
    EXPECT_FALSE(LocationMapRepository(world.Manager()).UpdateScale(work, location, 1.0, std::string("km")));
    EXPECT_FALSE(LocationMapRepository(world.Manager()).Update(work, NewMap(location)));
    EXPECT_FALSE(LocationMapRepository(world.Manager()).DeleteByLocationId(work, location));
    EXPECT_FALSE(LocationMapRepository(world.Manager()).GetByLocationId(work, location).has_value());
    LocationMapRepository(world.Manager()).Insert(work, NewMap(location));
    // A location can have only one map, so the second insert fails although the first is not
    // committed yet.
    EXPECT_THROW(LocationMapRepository(world.Manager()).Insert(work, NewMap(location)), DatabaseError);
    // No item has this id, so the map would belong to a location that does not exist.
    EXPECT_THROW(LocationMapRepository(world.Manager()).Insert(work, NewMap(location + 100)), DatabaseError);
}

TEST(LocationMapRepositoryTest, DeletingTheLocationTakesItsMapAndMarkers) {
    WorldItemTestWorld world;
    const auto realm = world.AddItem(wire::WorldItemType::Location, "Realm");
    const auto town = world.AddItem(wire::WorldItemType::Location, "Town", realm);
    world.AddMarker(world.AddLocationMap(realm), town);
    // The delete starts at the shared item row of "Realm". Its map goes with it, and the marker
    // goes with the map.
    world.Insert("DELETE FROM world_item WHERE id = " + std::to_string(realm) + ";");
    EXPECT_EQ(world.Scalar("SELECT COUNT(*) FROM location_map"), "0");
    EXPECT_EQ(world.Scalar("SELECT COUNT(*) FROM map_marker"), "0");
}

TEST(LocationMapRepositoryTest, DeleteByLocationTakesTheMarkersOnTheMap) {
    WorldItemTestWorld world;
    const auto realm = world.AddItem(wire::WorldItemType::Location, "Realm");
    const auto town = world.AddItem(wire::WorldItemType::Location, "Town", realm);
    world.AddMarker(world.AddLocationMap(realm), town);
    auto work = world.Manager()->BeginWork(WorkKind::Write);
    // Here the test deletes no location, only the map, so the marker has to go because the map
    // does.
    EXPECT_TRUE(LocationMapRepository(world.Manager()).DeleteByLocationId(work, realm));
    work.Commit();
    EXPECT_EQ(world.Scalar("SELECT COUNT(*) FROM map_marker"), "0");
}

}  // namespace
}  // namespace orv::storage
