// The book map service on real databases and image folders: placement, the display limits, deletion with the
// picture.
#include "app/manuscript/MapService.h"

#include <gtest/gtest.h>

#include "app/manuscript/DraftServiceTestWorld.h"
#include "storage/StorageError.h"

namespace orv::app {
namespace {

using testing::DraftServiceTestWorld;

// Checks the map service on a real database and image folder: where new maps go, how display
// values are limited on saving, and what deletion and a missing draft do. Each test builds its own
// world, so ids and row counts do not carry over. Saved values are read back through GetMaps,
// because the reply to an update says only whether it succeeded.
TEST(MapServiceTest, NewMapsGoLastWithTheDefaultDisplay) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    const auto first = world.MapServ->CreateMap(draft);
    EXPECT_EQ(first.Position, 1);
    EXPECT_TRUE(first.ShowPins && first.ShowLabels && first.ShowRegions && first.ShowScaleBar);
    EXPECT_EQ(first.PinSize, 2);
    EXPECT_EQ(first.MaxSize, 4096);
    EXPECT_EQ(first.Tone, 0);
    EXPECT_EQ(first.PageSpan, 0);
    EXPECT_FALSE(first.Caption.has_value());

    auto second = world.MapServ->CreateMap(draft);
    EXPECT_EQ(second.Position, 2);
    second.Position = 2.5;
    world.MapServ->UpdateMap(second);
    // A new map goes one past the highest position, not to the number of maps plus one: after 1
    // and 2.5 it gets 3.5, not 3.
    EXPECT_EQ(world.MapServ->CreateMap(draft).Position, 3.5);

    const auto stored = world.MapServ->GetMaps(draft);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].PinSize, 2);
    EXPECT_EQ(stored[0].MaxSize, 4096);
}

TEST(MapServiceTest, SavedMapsAreHeldWithinTheLimits) {
    // The first five numbers are what is saved, the Want fields what must be read back.
    struct Case {
        const char* Name;
        std::int32_t PinSize, Brightness, Contrast, MaxSize, Tone;
        std::int32_t WantPinSize, WantBrightness, WantContrast, WantMaxSize, WantTone;
    };
    // Pin size, brightness and contrast move to the nearest limit: 0 becomes 1, 250 becomes 100,
    // -300 becomes -100. Tone does not: 7 falls back to 0, not to 2, the highest tone kept here. A
    // negative maximum size becomes 0.
    const Case cases[] = {
        {"all out of range", 0, 250, -300, -1, 7, 1, 100, -100, 0, 0},
        {"upper pin size", 9, -100, 100, 0, 2, 3, -100, 100, 0, 2},
        {"within range", 2, 5, -5, 800, 1, 2, 5, -5, 800, 1},
        {"negative tone", 1, 0, 0, 4096, -1, 1, 0, 0, 4096, 0},
    };
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    auto map = world.MapServ->CreateMap(draft);
    for (const Case& c : cases) {
        map.PinSize = c.PinSize;
        map.Brightness = c.Brightness;
        map.Contrast = c.Contrast;
        map.MaxSize = c.MaxSize;
        map.Tone = c.Tone;
        // Out-of-range values are corrected, not refused, so the save still succeeds.
        ASSERT_TRUE(world.MapServ->UpdateMap(map).Success) << c.Name;
        const auto read = world.MapServ->GetMaps(draft).at(0);
        EXPECT_EQ(read.PinSize, c.WantPinSize) << c.Name;
        EXPECT_EQ(read.Brightness, c.WantBrightness) << c.Name;
        EXPECT_EQ(read.Contrast, c.WantContrast) << c.Name;
        EXPECT_EQ(read.MaxSize, c.WantMaxSize) << c.Name;
        EXPECT_EQ(read.Tone, c.WantTone) << c.Name;
    }
    EXPECT_FALSE(world.MapServ->UpdateMap(std::nullopt).Success);
    // No row has this id, and the failure comes without a message, unlike a failed delete.
    map.Id = 999;
    const auto unknown = world.MapServ->UpdateMap(map);
    EXPECT_FALSE(unknown.Success);
    EXPECT_FALSE(unknown.Message.has_value());
}

TEST(MapServiceTest, DeleteRemovesThePictureEvenWithoutARow) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    const auto map = world.MapServ->CreateMap(draft);
    world.WriteImage("Maps", std::to_string(map.Id) + ".png");
    // A picture whose map has no row, as the file name carries the id 77.
    world.WriteImage("Maps", "77.webp");

    EXPECT_TRUE(world.MapServ->DeleteMap(map.Id).Success);
    EXPECT_FALSE(std::filesystem::exists(world.ImageFile("Maps", std::to_string(map.Id) + ".png")));
    EXPECT_EQ(world.Count("map"), 0);

    // The reply is a failure because there is no row, yet the picture must be gone afterwards.
    const auto orphan = world.MapServ->DeleteMap(77);
    EXPECT_FALSE(orphan.Success);
    EXPECT_EQ(orphan.Message, "Map not found");
    EXPECT_FALSE(std::filesystem::exists(world.ImageFile("Maps", "77.webp")));
}

TEST(MapServiceTest, AMapInAMissingDraftFailsOnTheForeignKey) {
    DraftServiceTestWorld world;
    // The database error reaches the caller as an exception, not as a reply with a success flag.
    EXPECT_THROW(world.MapServ->CreateMap(42), storage::DatabaseError);
}

}  // namespace
}  // namespace orv::app
