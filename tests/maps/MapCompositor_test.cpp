// The base of map renders on real files: tile or file, the one-entry cache and its key, static images.
#include "maps/MapCompositor.h"

#include <gtest/gtest.h>

#include <fstream>

#include "imaging/ImageCodec.h"
#include "maps/TilePyramid.h"
#include "support/TempFolder.h"

namespace orv::maps {
namespace {

namespace fs = std::filesystem;

// Tests which source a map render takes its base image from, when the compositor reuses a cached
// one, and what the finished picture looks like. Each test writes flat PNG files into a temporary
// folder, so a single pixel's colour tells where the output came from. Files are then deleted or
// overwritten between calls to separate the cache, the tiles and the image file. The later tests
// go through RenderStatic and Render, which add overlays and colour adjustments to the base.
fs::path WriteFlatPng(const fs::path& path, int width, int height, std::uint32_t color) {
    imaging::Bitmap bitmap(width, height);
    for (auto& pixel : bitmap.Pixels()) pixel = color;
    imaging::WriteFileBytes(path, imaging::EncodePng(bitmap));
    return path;
}

// The id and image name are fixed and UpdatedOn is left alone, so two maps of equal size from here
// describe the same image until a test changes one.
wire::LocationMap MapOf(int width, int height) {
    wire::LocationMap map;
    map.LocationId = 4;
    map.ImagePath = "4.png";
    map.ImageWidth = width;
    map.ImageHeight = height;
    return map;
}

TEST(MapCompositorTest, SmallBasesAreCachedUntilTheImageIsReplaced) {
    orv::testing::TempFolder folder;
    const auto image = WriteFlatPng(folder / "4.png", 1600, 800, 0xFF336699);
    const LocationMapFiles files{std::nullopt, image, {}, {}};
    auto map = MapOf(1600, 800);
    MapCompositor compositor;

    auto first = compositor.LoadBase(map, files, 800, 400);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->Width(), 800);
    first->Pixels()[0] = 0;  // the caller's own copy: the cache must not see this
    // With the file gone, a later success can come from the cache alone.
    fs::remove(image);

    const auto cached = compositor.LoadBase(map, files, 800, 400);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->Pixels()[0], 0xFF336699u);
    // This size was not loaded before, so it would have to be read from the file that no longer
    // exists.
    EXPECT_FALSE(compositor.LoadBase(map, files, 2000, 1000).has_value()) << "too large to be cached";

    // UpdatedOn is part of what identifies a cached base. A new stamp makes the entry stale, and
    // the reload then finds no file, hence the empty result.
    map.UpdatedOn = json::DateTime::UtcNow();  // the store stamps a replaced image
    EXPECT_FALSE(compositor.LoadBase(map, files, 800, 400).has_value());
}

TEST(MapCompositorTest, TilesServeSmallerOutputsAndTheFileTheFullSize) {
    orv::testing::TempFolder folder;
    const auto image = WriteFlatPng(folder / "4.png", 5000, 1000, 0xFF00FF00);
    const auto tiles = folder / "4_tiles";
    // The pyramid must be cut while the file is still green; the overwrite that follows leaves
    // green in the tiles and red in the file.
    ASSERT_TRUE(WriteTilePyramid(image, tiles, folder / "4_tiles_tmp"));
    // Overwrite the file in another colour, to tell which source an output came from.
    WriteFlatPng(image, 5000, 1000, 0xFFFF0000);
    const LocationMapFiles files{tiles, image, {}, {}};
    const auto map = MapOf(5000, 1000);

    const auto small = MapCompositor::LoadBaseUncached(map, files, 1000, 200);
    ASSERT_TRUE(small.has_value());
    // The green channel is enough to tell the sources apart: the tiles have it at 255, while the
    // red file has it at 0.
    EXPECT_EQ((small->Row(100)[500] >> 8) & 0xFF, 0xFFu);
    const auto full = MapCompositor::LoadBaseUncached(map, files, 5000, 1000);
    EXPECT_EQ(full->Row(100)[500], 0xFFFF0000u);
    // At full size the file is preferred, but tiles alone must still give a picture when there is
    // no file.
    const auto tilesOnly = MapCompositor::LoadBaseUncached(map, {tiles, std::nullopt, {}, {}}, 5000, 1000);
    ASSERT_TRUE(tilesOnly.has_value());
    EXPECT_FALSE(MapCompositor::LoadBaseUncached(map, {}, 100, 20).has_value());
}

TEST(MapCompositorTest, StaticImagesShrinkButNeverGrow) {
    orv::testing::TempFolder folder;
    const auto image = WriteFlatPng(folder / "b.png", 1000, 500, 0xFFFF0000);
    MapRenderOptions options;
    // MaxSize bounds the longer side. At 2000 the 1000 by 500 image is left as it is; at 100 it
    // shrinks to 100 by 50 with its proportions kept.
    options.MaxSize = 2000;
    const auto same = MapCompositor::RenderStatic(image, options);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(same->Width(), 1000);
    EXPECT_EQ(same->Height(), 500);
    options.MaxSize = 100;
    options.Tone = wire::MapTone::Grayscale;
    const auto grey = MapCompositor::RenderStatic(image, options);
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ(grey->Width(), 100);
    EXPECT_EQ(grey->Height(), 50);
    EXPECT_EQ(grey->Row(25)[50], 0xFF363636u);

    // The bytes begin with the PNG signature but no valid chunk follows, so the failure comes from
    // decoding and not from an unknown format. A bad file, a missing one and no path at all each
    // give an empty result, not an exception.
    std::ofstream(folder / "broken.png") << "\x89PNG\r\n\x1a\n not really";
    EXPECT_FALSE(MapCompositor::RenderStatic(folder / "broken.png", options).has_value());
    EXPECT_FALSE(MapCompositor::RenderStatic(folder / "missing.png", options).has_value());
    EXPECT_FALSE(MapCompositor::RenderStatic(std::nullopt, options).has_value());
}

}  // namespace
}  // namespace orv::maps

namespace orv::maps {
namespace {

wire::MapMarker RegionMarker() {
    wire::MapMarker region;
    region.Shape = 1;
    region.Color = "#ff0000";
    region.FillOpacity = 100;
    region.BorderWidth = 0;
    // Points is optional and starts empty, so it has to be created before the corners are added.
    region.Points.emplace();
    // Corners are fractions of the map's width and height. On a 1000 by 500 output this square
    // covers columns 100 to 400 and rows 50 to 200.
    for (const auto& [x, y] : {std::pair{0.1, 0.1}, {0.4, 0.1}, {0.4, 0.4}, {0.1, 0.4}}) {
        wire::MapPoint point;
        point.X = x;
        point.Y = y;
        region.Points->push_back(point);
    }
    region.X = 0.25;
    region.Y = 0.25;
    region.TargetName = "Marsh";
    return region;
}

TEST(MapCompositorRenderTest, OverlaysThenAdjustmentsAtTheAskedSize) {
    orv::testing::TempFolder folder;
    const auto image = WriteFlatPng(folder / "4.png", 800, 400, 0xFFFFFFFF);
    LocationMapFiles files{std::nullopt, image, folder.Path(),
                           std::filesystem::path(ORRINVALE_BINARY_DIR) / "Fonts" / "LiberationSans-Regular.ttf"};
    auto map = MapOf(800, 400);
    map.ScaleValue = 100;
    map.ScaleUnit = "kilometers";
    wire::MapMarker pin;
    pin.X = 0.75;
    pin.Y = 0.5;
    pin.TargetName = "Port";
    pin.Color = "#0000ff";
    pin.Id = 2;
    const std::vector<wire::MapMarker> markers{RegionMarker(), pin};

    MapRenderOptions options;
    // The 800 by 400 map is asked for at 1000, so Render enlarges its base to 1000 by 500, which
    // RenderStatic would not do.
    options.MaxSize = 1000;
    options.ShowLabels = false;
    options.Tone = wire::MapTone::Grayscale;
    MapCompositor compositor;
    const auto rendered = compositor.Render(map, markers, {}, files, options);
    ASSERT_TRUE(rendered.has_value());
    EXPECT_EQ(rendered->Width(), 1000);
    EXPECT_EQ(rendered->Height(), 500);
    EXPECT_EQ(rendered->Row(125)[150], 0xFF363636u) << "the red region, then grey";
    // The pin's point lies at column 750, row 250, and its body rises above that, so the sample is
    // taken 18 rows higher. Pure blue turns to a very dark grey, 18 of 255.
    EXPECT_EQ(rendered->Row(232)[750], 0xFF121212u) << "the blue pin's body, then grey";
    EXPECT_EQ(rendered->Row(400)[600], 0xFFFFFFFFu) << "the map elsewhere";
    int barInk = 0;
    // Each comparison adds 0 or 1, which counts the dark pixels in one row near the bottom left.
    // After the grey tone the channels are equal, so the lowest byte stands for the brightness.
    for (int x = 0; x < 300; ++x) barInk += (rendered->Row(482)[x] & 0xFF) < 100;
    EXPECT_GT(barInk, 50) << "the scale bar";

    MapRenderOptions plain;
    // With each overlay switched off, the same markers must leave no trace on the white base.
    plain.ShowPins = plain.ShowRegions = plain.ShowLabels = plain.ShowScaleBar = false;
    const auto base = compositor.Render(map, markers, {}, files, plain);
    ASSERT_TRUE(base.has_value());
    for (const auto pixel : base->Pixels()) ASSERT_EQ(pixel, 0xFFFFFFFFu);

    // The compositor has just rendered a map with this id and size, yet with neither tiles nor an
    // image file the result is empty, markers or not.
    EXPECT_FALSE(compositor.Render(MapOf(800, 400), markers, {}, LocationMapFiles{}, options).has_value());
}

}  // namespace
}  // namespace orv::maps
