// The cross-kind questions of the world commands, answered from a real world database.
#include "app/worlditems/WorldItemService.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::app {
namespace {

using storage::testing::WorldItemTestWorld;
using wire::FieldType;
using wire::WorldItemType;

// Checks how WorldItemService lists the items of one kind and finds what refers to an item. Rows
// are first added through WorldItemTestWorld, then a service is built on a store that shares the
// world's connection manager, so the answers come from the database. The last test uses a manager
// with no world opened and expects both questions to throw.
TEST(WorldItemService, ItemsOfOneKindOnlyOrderedByNameIgnoringCase) {
    WorldItemTestWorld world;
    const auto bob = world.AddItem(WorldItemType::Character, "bob");
    const auto alice = world.AddItem(WorldItemType::Character, "Alice");
    world.AddItem(WorldItemType::Location, "Saltmere");
    WorldItemService service(std::make_shared<storage::WorldItemStore>(world.Manager()));

    const auto characters = service.GetItemsByType(static_cast<std::int32_t>(WorldItemType::Character));
    ASSERT_EQ(characters.size(), 2u);
    // "bob" was added first, so this order cannot be the order of insertion.
    EXPECT_EQ(characters[0].Id, alice);
    EXPECT_EQ(characters[1].Id, bob);
    EXPECT_EQ(characters[1].Name, "bob");
    EXPECT_TRUE(service.GetItemsByType(static_cast<std::int32_t>(WorldItemType::Organization)).empty());
    // The kind is a plain integer here, so a number outside the kinds used above can be passed; it
    // gives an empty list, not an exception.
    EXPECT_TRUE(service.GetItemsByType(42).empty());
}

// The town is referred to twice: by the keeper's "Home" field and by a marker on the region's map.
TEST(WorldItemService, BacklinksListReferencingFieldsThenMapMarkers) {
    WorldItemTestWorld world;
    const auto town = world.AddItem(WorldItemType::Location, "Saltmere");
    const auto region = world.AddItem(WorldItemType::Location, "The Coast");
    const auto keeper = world.AddItem(WorldItemType::Character, "Keeper");
    world.SaveForm(keeper, {storage::testing::ReferenceField("Home", FieldType::Reference, WorldItemType::Location,
                                                             {town})});
    world.AddMarker(world.AddLocationMap(region), town);
    WorldItemService service(std::make_shared<storage::WorldItemStore>(world.Manager()));

    const auto links = service.GetBacklinks(town);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].OwnerId, keeper);
    EXPECT_EQ(links[0].FieldLabel, "Home");
    EXPECT_FALSE(links[0].FromMapMarker);
    // The owner of a marker link is the location that has the map, not the map itself.
    EXPECT_EQ(links[1].OwnerId, region);
    EXPECT_TRUE(links[1].FromMapMarker);
    EXPECT_TRUE(service.GetBacklinks(9999).empty());
}

// Without an open world the questions throw, so callers can tell this from an empty result.
TEST(WorldItemService, NeedsAnOpenWorld) {
    WorldItemService service(
        std::make_shared<storage::WorldItemStore>(std::make_shared<storage::WorldConnectionManager>()));
    EXPECT_ANY_THROW(service.GetItemsByType(1));
    EXPECT_ANY_THROW(service.GetBacklinks(1));
}

}  // namespace
}  // namespace orv::app
