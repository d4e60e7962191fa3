// The map marker store on a real project database: joined names, outlines, each update's columns, the ancestor walk.
#include "storage/repositories/MapMarkerRepository.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "storage/StorageError.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::WorldItemTestWorld;

// A realm with a map, a town inside it and a keep inside the town.
struct MarkerWorld {
    // The members are initialised in the order in which they are declared, and each line uses ids
    // made above it: the town needs the realm, the keep needs the town, and the map needs the
    // realm. Moving one up would read an id that is not set yet.
    WorldItemTestWorld world;
    std::int32_t realm = world.AddItem(wire::WorldItemType::Location, "Realm");
    std::int32_t town = world.AddItem(wire::WorldItemType::Location, "Town", realm);
    std::int32_t keep = world.AddItem(wire::WorldItemType::Location, "Keep", town);
    std::int32_t map = world.AddLocationMap(realm);

    // Sets only the map, the target, the point and the creation time, so that everything else
    // keeps its default. The values 0.25 and 0.75 are exact in binary, and tests can compare them
    // with plain equality.
    wire::MapMarker NewMarker(std::int32_t target) const {
        wire::MapMarker marker;
        marker.LocationMapId = map;
        marker.TargetLocationId = target;
        marker.X = 0.25;
        marker.Y = 0.75;
        marker.CreatedOn = json::DateTime::UtcNow();
        return marker;
    }
    // Saves in a work of its own and commits it, so later works see the marker. When the store
    // refuses the marker, the exception passes through before the commit.
    std::int32_t Insert(const wire::MapMarker& marker) {
        auto work = world.Manager()->BeginWork(WorkKind::Write);
        const auto id = MapMarkerRepository(world.Manager()).Insert(work, marker).Id;
        work.Commit();
        return id;
    }
    // Expects the marker to exist: without one, value() throws and the test fails. Nothing is
    // written, so the work needs no commit.
    wire::MapMarker Read(std::int32_t id) {
        auto work = world.Manager()->BeginWork(WorkKind::Read);
        return MapMarkerRepository(world.Manager()).GetById(work, id).value();
    }
};

// Builds a present list, with the points in the given order. The coordinates are not checked,
// which lets a test pass NaN or infinity on to the store.
wire::List<wire::MapPoint> Outline(std::initializer_list<std::pair<double, double>> points) {
    wire::List<wire::MapPoint> list(std::in_place);
    for (const auto& [x, y] : points) {
        wire::MapPoint point;
        point.X = x;
        point.Y = y;
        list->push_back(point);
    }
    return list;
}

TEST(MapMarkerRepositoryTest, NewPinReadsBackWithDefaultsAndTargetName) {
    MarkerWorld fixture;
    const auto id = fixture.Insert(fixture.NewMarker(fixture.town));
    const auto read = fixture.Read(id);
    // The inserted marker held only the id of its target; the name comes from the location when
    // the marker is read.
    EXPECT_EQ(read.TargetName, "Town");
    EXPECT_EQ(read.X, 0.25);
    EXPECT_EQ(read.Y, 0.75);
    // NewMarker sets none of these, so they pin the defaults of a new marker after a trip through
    // the database.
    EXPECT_EQ(read.Frame, 3);
    EXPECT_EQ(read.LabelMode, 1);
    EXPECT_EQ(read.FillOpacity, 20);
    EXPECT_EQ(read.BorderWidth, 2);
    EXPECT_FALSE(read.IconId.has_value());
    EXPECT_FALSE(read.IconName.has_value());
    EXPECT_FALSE(read.Points.has_value());
    EXPECT_FALSE(read.UpdatedOn.has_value());
}

TEST(MapMarkerRepositoryTest, EmptyOutlineIsStoredAsNullAndARegionRoundTrips) {
    MarkerWorld fixture;
    auto pin = fixture.NewMarker(fixture.town);
    // The list is present but has no points. It is stored as an SQL null, so it reads back as no
    // outline and the marker stays a pin.
    pin.Points.emplace();
    const auto pinId = fixture.Insert(pin);
    EXPECT_EQ(fixture.world.Scalar("SELECT points FROM map_marker WHERE id = " + std::to_string(pinId)), "NULL");
    EXPECT_FALSE(fixture.Read(pinId).Points.has_value());

    auto region = fixture.NewMarker(fixture.keep);
    region.Shape = 1;
    region.Points = Outline({{0.1, 0.2}, {0.3, 0.25}, {0.2, 0.5}});
    const auto regionId = fixture.Insert(region);
    // Pins the stored text itself: x before y, no spaces, and numbers in their short form, so 0.25
    // stays "0.25".
    EXPECT_EQ(fixture.world.Scalar("SELECT points FROM map_marker WHERE id = " + std::to_string(regionId)),
              R"([{"x":0.1,"y":0.2},{"x":0.3,"y":0.25},{"x":0.2,"y":0.5}])");
    const auto read = fixture.Read(regionId);
    EXPECT_EQ(read.Shape, 1);
    ASSERT_TRUE(read.Points.has_value());
    ASSERT_EQ(read.Points->size(), 3u);
    // The second point was {0.3, 0.25}, so its y shows that the order of the outline is kept.
    EXPECT_EQ((*read.Points)[1]->Y, 0.25);
}

TEST(MapMarkerRepositoryTest, MarkersOfAMapComeByIdWithTheirIcons) {
    MarkerWorld fixture;
    // The keep's marker is made first although the town's location was added first. An order by
    // target would therefore differ from the order by marker id that is expected below.
    const auto keep = fixture.Insert(fixture.NewMarker(fixture.keep));
    const auto town = fixture.Insert(fixture.NewMarker(fixture.town));
    // Added by plain SQL; the call returns the id of the new row, which the marker is linked to
    // next.
    const auto icon = fixture.world.Insert(
        "INSERT INTO icon (name, file_name, source, created_on) VALUES ('castle', 'builtin_castle.svg', 'builtin', "
        "'2024-01-01T00:00:00.0000000Z');");
    auto work = fixture.world.Manager()->BeginWork(WorkKind::Write);
    // The plain numbers are easy to swap: after the icon come frame 1, the colour, size 2, label
    // mode 0 and the label text.
    EXPECT_TRUE(MapMarkerRepository(fixture.world.Manager())
                    .UpdateStyle(work, town, icon, 1, std::string("#ff0000"), 2, 0, std::string("Old town")));
    // Read in the same work, so the style change is seen before any commit.
    const auto markers = MapMarkerRepository(fixture.world.Manager()).GetByLocationMapId(work, fixture.map);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].Id, keep);
    EXPECT_EQ(markers[1].Id, town);
    // The marker stores only the icon's id; the name and the source are joined in from the icon
    // row.
    EXPECT_EQ(markers[1].IconName, "castle");
    EXPECT_EQ(markers[1].IconSource, "builtin");
    EXPECT_EQ(markers[1].Frame, 1);
    EXPECT_EQ(markers[1].Color, "#ff0000");
    EXPECT_EQ(markers[1].Size, 2);
    EXPECT_EQ(markers[1].LabelMode, 0);
    EXPECT_EQ(markers[1].LabelText, "Old town");
    EXPECT_TRUE(markers[1].UpdatedOn.has_value());
    // A map id that does not exist gives an empty list and no error.
    EXPECT_TRUE(MapMarkerRepository(fixture.world.Manager()).GetByLocationMapId(work, fixture.map + 1).empty());
}

TEST(MapMarkerRepositoryTest, SecondMarkerForTheSameTargetIsRefused) {
    MarkerWorld fixture;
    fixture.Insert(fixture.NewMarker(fixture.town));
    // The first marker is already committed, and a map takes one marker per target, so the second
    // is refused.
    EXPECT_THROW(fixture.Insert(fixture.NewMarker(fixture.town)), DatabaseError);
}

TEST(MapMarkerRepositoryTest, UpdatesTouchOnlyTheirColumns) {
    MarkerWorld fixture;
    const auto id = fixture.Insert(fixture.NewMarker(fixture.town));
    auto work = fixture.world.Manager()->BeginWork(WorkKind::Write);
    // Moves the marker to 0.5, 0.125. The outline update below sets the point again, so the final
    // read shows 0.6, 0.3.
    EXPECT_TRUE(MapMarkerRepository(fixture.world.Manager()).UpdatePosition(work, id, 0.5, 0.125));
    // Sets the shape, the points and the marker's own point together.
    EXPECT_TRUE(MapMarkerRepository(fixture.world.Manager())
                    .UpdateOutline(work, id, 1, Outline({{0, 0}, {1, 0}, {1, 1}}), 0.6, 0.3));
    // The numbers are, in order, fill opacity 55, border width 3, border style 1, corners 1, size
    // 3 and label mode 2; the last argument leaves the label text empty.
    EXPECT_TRUE(MapMarkerRepository(fixture.world.Manager())
                    .UpdateRegionStyle(work, id, std::string("#00ff0080"), 55, 3, 1, 1, 3, 2, std::nullopt));
    // No marker has the next id, so nothing is changed and the call reports false.
    EXPECT_FALSE(MapMarkerRepository(fixture.world.Manager()).UpdatePosition(work, id + 1, 0.5, 0.5));
    const auto read = MapMarkerRepository(fixture.world.Manager()).GetById(work, id).value();
    EXPECT_EQ(read.X, 0.6);
    EXPECT_EQ(read.Y, 0.3);
    EXPECT_EQ(read.Shape, 1);
    // The outline was set before the region style, so three points here show that the style update
    // left them alone.
    EXPECT_EQ(read.Points->size(), 3u);
    EXPECT_EQ(read.Color, "#00ff0080");
    EXPECT_EQ(read.FillOpacity, 55);
    EXPECT_EQ(read.BorderWidth, 3);
    EXPECT_EQ(read.BorderStyle, 1);
    EXPECT_EQ(read.Corners, 1);
    EXPECT_EQ(read.Size, 3);
    EXPECT_EQ(read.LabelMode, 2);
    EXPECT_EQ(read.Frame, 3);  // a region's style leaves the pin frame alone
    EXPECT_TRUE(MapMarkerRepository(fixture.world.Manager()).Delete(work, id));
    // The row is already gone, so a second delete reports false instead of throwing.
    EXPECT_FALSE(MapMarkerRepository(fixture.world.Manager()).Delete(work, id));
    EXPECT_FALSE(MapMarkerRepository(fixture.world.Manager()).GetById(work, id).has_value());
}

TEST(MapMarkerRepositoryTest, NonFiniteCoordinatesAreRefusedBeforeAnythingIsWritten) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    MarkerWorld fixture;
    const auto id = fixture.Insert(fixture.NewMarker(fixture.town));
    auto work = fixture.world.Manager()->BeginWork(WorkKind::Write);

    // Aimed at the keep because the town already has a marker. A marker for the town would be
    // refused as a duplicate, and the test could not tell the reasons apart.
    auto nanPin = fixture.NewMarker(fixture.keep);
    nanPin.X = kNan;
    EXPECT_THROW(MapMarkerRepository(fixture.world.Manager()).Insert(work, nanPin), std::invalid_argument);
    auto badRegion = fixture.NewMarker(fixture.keep);
    // The marker's own point is finite and only the middle point of the outline is not, so the
    // points have to be checked one by one.
    badRegion.Points = Outline({{0, 0}, {kInfinity, 0}, {1, 1}});
    EXPECT_THROW(MapMarkerRepository(fixture.world.Manager()).Insert(work, badRegion), std::invalid_argument);
    // The x is fine and only the y is infinite, so both coordinates need a check.
    EXPECT_THROW(MapMarkerRepository(fixture.world.Manager()).UpdatePosition(work, id, 0.5, -kInfinity),
                 std::invalid_argument);
    // The point 0.5, 0.5 is finite; the NaN is inside the outline only.
    EXPECT_THROW(MapMarkerRepository(fixture.world.Manager())
                     .UpdateOutline(work, id, 1, Outline({{0, 0}, {kNan, 0}, {1, 1}}), 0.5, 0.5),
                 std::invalid_argument);
    // Committed on purpose: had a refused call written something before it threw, it would now
    // last and show in the checks below.
    work.Commit();

    EXPECT_EQ(fixture.world.Scalar("SELECT COUNT(*) FROM map_marker"), "1");
    const auto read = fixture.Read(id);
    // Still the first value, not the 0.5 of the refused move.
    EXPECT_EQ(read.X, 0.25);
    EXPECT_FALSE(read.Points.has_value());
}

TEST(MapMarkerRepositoryTest, DeletingATargetRemovesItsMarkers) {
    MarkerWorld fixture;
    fixture.Insert(fixture.NewMarker(fixture.keep));
    fixture.Insert(fixture.NewMarker(fixture.town));
    // Both markers sit on the realm's map. Deleting the keep takes only the marker that points to
    // it, so the town's marker is left.
    fixture.world.Insert("DELETE FROM world_item WHERE id = " + std::to_string(fixture.keep) + ";");
    EXPECT_EQ(fixture.world.Scalar("SELECT COUNT(*) FROM map_marker"), "1");
}

TEST(MapMarkerRepositoryTest, DescendantWalk) {
    MarkerWorld fixture;
    const auto other = fixture.world.AddItem(wire::WorldItemType::Location, "Other");
    struct Case {
        const char* name;
        std::int32_t location;
        std::int32_t ancestor;
        bool expected;
    };
    // The parents run from keep to town to realm, so the realm is found from the keep in two
    // steps. The walk counts parents only: a location is not its own descendant, and a missing
    // location has no parent to follow.
    const Case cases[] = {
        {"grandparent", fixture.keep, fixture.realm, true},
        {"parent", fixture.keep, fixture.town, true},
        {"itself", fixture.town, fixture.town, false},
        {"child is not an ancestor", fixture.town, fixture.keep, false},
        {"unrelated root", fixture.keep, other, false},
        {"missing location", 9999, fixture.realm, false},
    };
    auto work = fixture.world.Manager()->BeginWork(WorkKind::Read);
    for (const auto& c : cases) {
        EXPECT_EQ(MapMarkerRepository(fixture.world.Manager()).IsDescendantOf(work, c.location, c.ancestor), c.expected)
            << c.name;
    }
}

TEST(MapMarkerRepositoryTest, DescendantWalkEndsOnACyclicTree) {
    MarkerWorld fixture;
    // Only a damaged database holds a cycle; the foreign key keeps the type, not the shape of the tree.
    fixture.world.Insert("UPDATE world_item SET parent_item_id = " + std::to_string(fixture.keep) +
                         " WHERE id = " + std::to_string(fixture.realm) + ";");
    // The parents now run from keep to town to realm and back to keep. "Other" lies outside that
    // ring, so the walk never meets it and can end only by noticing that it goes round.
    const auto other = fixture.world.AddItem(wire::WorldItemType::Location, "Other");
    auto work = fixture.world.Manager()->BeginWork(WorkKind::Read);
    EXPECT_FALSE(MapMarkerRepository(fixture.world.Manager()).IsDescendantOf(work, fixture.keep, other));
    // The realm is reached from the keep through the town, before the ring closes.
    EXPECT_TRUE(MapMarkerRepository(fixture.world.Manager()).IsDescendantOf(work, fixture.keep, fixture.realm));
}

}  // namespace
}  // namespace orv::storage
