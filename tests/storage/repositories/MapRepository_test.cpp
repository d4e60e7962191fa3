// The book map store on real project databases: order, the columns each write touches, and the location link.
#include "storage/repositories/MapRepository.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/DraftTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::DraftTestWorld;

// Checks the store of a draft's maps: their order, the columns that inserts and updates write, and
// what the rows they point to do to them. The world creates the parent books and drafts, since a
// map cannot be stored without its draft. Each store call gets its work from Committed, so every
// step stands on its own and the next one reads what it left. Plain SQL looks at single columns
// where reading through the store would not show which column a write had touched.
TEST(MapRepositoryTest, MapsComeByPositionThenId) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    const auto late = world.AddMap(draft, 5);
    const auto tiedFirst = world.AddMap(draft, 2);
    const auto tiedSecond = world.AddMap(draft, 2);
    // Belongs to another draft of the same book. At position 1 it would come first in the list if
    // maps were not limited to their draft.
    world.AddMap(world.AddDraft(1, "Other"), 1);
    std::vector<std::int32_t> ids;
    for (const auto& map : world.Maps.GetByDraftId(Committed(world.Maps), draft)) ids.push_back(map.Id);
    // The map at position 5 was added first but comes last, and the two at position 2 keep the
    // order of their ids.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{tiedFirst, tiedSecond, late}));
}

TEST(MapRepositoryTest, EveryDisplayFieldRoundTrips) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    wire::Map map;
    map.DraftId = draft;
    map.Caption = "The coast";
    map.ImagePath = "1.png";
    map.PageSpan = 1;
    // The four switches are set to a mix of values, so columns that were swapped would be likely
    // to show.
    map.ShowPins = false;
    map.ShowLabels = true;
    map.ShowRegions = false;
    map.ShowScaleBar = false;
    map.PinSize = 3;
    map.Tone = 2;
    map.Brightness = -40;
    map.Contrast = 25;
    map.MaxSize = 2048;
    map.Position = 1.5;
    map.CreatedOn = json::DateTime::UtcNow();
    map.UpdatedOn = json::DateTime::UtcNow();  // not stored by an insert
    const auto id = world.Maps.Insert(Committed(world.Maps), map).Id;

    const auto read = world.Maps.GetByDraftId(Committed(world.Maps), draft).at(0);
    EXPECT_EQ(read.Id, id);
    EXPECT_EQ(read.Caption, "The coast");
    EXPECT_EQ(read.PageSpan, 1);
    EXPECT_FALSE(read.ShowPins);
    EXPECT_TRUE(read.ShowLabels);
    EXPECT_FALSE(read.ShowRegions);
    EXPECT_FALSE(read.ShowScaleBar);
    EXPECT_EQ(read.PinSize, 3);
    EXPECT_EQ(read.Tone, 2);
    EXPECT_EQ(read.Brightness, -40);
    EXPECT_EQ(read.Contrast, 25);
    EXPECT_EQ(read.MaxSize, 2048);
    EXPECT_EQ(read.Position, 1.5);
    EXPECT_FALSE(read.UpdatedOn.has_value());
    // The location was never set, so the map reads back without one.
    EXPECT_FALSE(read.LocationId.has_value());
}

TEST(MapRepositoryTest, UpdateKeepsDraftAndCreationTime) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    const auto other = world.AddDraft(1, "Other");
    const auto id = world.AddMap(draft, 1);
    // Kept as the stored text, so that the check after the update compares the column exactly.
    const auto created = world.Scalar("SELECT created_on FROM map");

    auto map = world.Maps.GetByDraftId(Committed(world.Maps), draft).at(0);
    // The other draft exists, so only the update's choice of columns keeps the map where it is.
    // The creation time of 2001 has to be ignored in the same way.
    map.DraftId = other;
    map.CreatedOn = json::DateTime::FromParts(2001, 1, 1, 0, 0, 0, 0, json::DateTimeKind::Utc);
    map.Caption = "Changed";
    ASSERT_TRUE(world.Maps.Update(Committed(world.Maps), map));
    EXPECT_EQ(world.Scalar("SELECT draft_id FROM map"), std::to_string(draft));
    EXPECT_EQ(world.Scalar("SELECT created_on FROM map"), created);
    EXPECT_EQ(world.Scalar("SELECT caption FROM map"), "Changed");
    EXPECT_NE(world.Scalar("SELECT updated_on FROM map"), "NULL");

    // No path is a value to store here: the column becomes null instead of keeping the old path.
    ASSERT_TRUE(world.Maps.UpdateImagePath(Committed(world.Maps), id, std::nullopt));
    EXPECT_EQ(world.Scalar("SELECT image_path FROM map"), "NULL");
    // With an id that no map has, updating, setting the path and deleting each report false.
    map.Id = 999;
    EXPECT_FALSE(world.Maps.Update(Committed(world.Maps), map));
    EXPECT_FALSE(world.Maps.UpdateImagePath(Committed(world.Maps), 999, "x"));
    EXPECT_FALSE(world.Maps.Delete(Committed(world.Maps), 999));
    EXPECT_TRUE(world.Maps.Delete(Committed(world.Maps), id));
    EXPECT_EQ(world.Count("map"), 0);
}

TEST(MapRepositoryTest, ALocationDeletedUnderAMapLeavesAPictureMap) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    // The first item of a new world gets id 1, and the location row has to use the same id as its
    // item. The map and the delete below rely on it.
    world.Execute(
        "INSERT INTO world_item (type_id, name) VALUES (2, 'Harbour');"
        "INSERT INTO location (id, position, created_on) VALUES (1, 1, 'x');");
    wire::Map map;
    map.DraftId = draft;
    map.LocationId = 1;
    map.Position = 1;
    map.CreatedOn = json::DateTime::UtcNow();
    world.Maps.Insert(Committed(world.Maps), map);
    EXPECT_EQ(world.Maps.GetByDraftId(Committed(world.Maps), draft).at(0).LocationId, 1);

    // The map is not deleted with its location. It stays in the draft and only its link becomes
    // empty.
    world.Execute("DELETE FROM world_item WHERE id = 1;");
    const auto maps = world.Maps.GetByDraftId(Committed(world.Maps), draft);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_FALSE(maps[0].LocationId.has_value());
}

TEST(MapRepositoryTest, AMapNeedsAnExistingDraft) {
    DraftTestWorld world;
    wire::Map map;
    // The world has no drafts at all, so the link to draft 42 cannot be stored.
    map.DraftId = 42;
    map.CreatedOn = json::DateTime::UtcNow();
    EXPECT_THROW(world.Maps.Insert(Committed(world.Maps), map), DatabaseError);
}

}  // namespace
}  // namespace orv::storage
