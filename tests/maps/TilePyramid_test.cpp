// The tile pyramid: its grid, the tiles written for a real image, the swap through the temporary folder, and
// composition from the level that fits.
#include "maps/TilePyramid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "imaging/ImageCodec.h"
#include "support/TempFolder.h"
#include "tests/imaging/ImageTools.h"

namespace orv::maps {
namespace {

namespace fs = std::filesystem;

// Each level halves the one before, rounding up, until a level fits a single 512 pixel tile: 625 x
// 375 becomes 313 x 188. Columns and rows round up too, so 5000 / 512 = 9.8 needs 10 columns.
TEST(TilePyramidTest, LevelsOfA5000By3000Map) {
    // The limit is 4096 inclusive. One side beyond it is enough, even when the image is only 10
    // pixels high.
    EXPECT_TRUE(NeedsPyramid(4097, 10));
    EXPECT_FALSE(NeedsPyramid(4096, 3000));
    const std::vector<TileLevel> expected{
        {5000, 3000, 10, 6}, {2500, 1500, 5, 3}, {1250, 750, 3, 2}, {625, 375, 2, 1}, {313, 188, 1, 1}};
    EXPECT_EQ(PyramidLevels(5000, 3000), expected);
    // An image that already fits one tile still has a level 0, so the list is not empty.
    EXPECT_EQ(PyramidLevels(512, 100).size(), 1u);
}

TEST(TilePyramidTest, TilesOverlapByOnePixelAndStopAtTheEdge) {
    const TileLevel level{5000, 3000, 10, 6};
    // The extent is left, top, right, bottom, with the last two exclusive. Tile 1 covers 512 to
    // 1023 by itself and takes one more pixel on each side; at the top there is nothing to take,
    // so the edge stays at 0.
    EXPECT_EQ(TileSourceRect(level, 1, 0), (TileExtent{511, 0, 1025, 513}));  // pixels 511 to 1024 inclusive
    EXPECT_EQ(TileSourceRect(level, 0, 0), (TileExtent{0, 0, 513, 513}));
    EXPECT_EQ(TileSourceRect(level, 2, 2), (TileExtent{1023, 1023, 1537, 1537}));  // 514 × 514 inside
    // The last tile would end at 5121 x 3073 and is cut to the image. Its start still reaches back
    // by one: 9 × 512 − 1 = 4607.
    EXPECT_EQ(TileSourceRect(level, 9, 5), (TileExtent{4607, 2559, 5000, 3000}));
    // With 1025 pixels the third column owns only pixel 1024; with its overlap it is 2 pixels
    // wide.
    const TileLevel narrow{1025, 10, 3, 1};
    EXPECT_EQ(TileSourceRect(narrow, 2, 0), (TileExtent{1023, 0, 1025, 10}));
    EXPECT_EQ(TileFileName(3, 0), fs::path("3_0.jpg"));
}

// Left half opaque red, right half transparent, so the white background shows in the right-hand tiles.
fs::path WriteHalfRedPng(const fs::path& path, int width, int height) {
    imaging::Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        // Only the left half is written; the right half keeps the transparent pixels that a new
        // bitmap starts with.
        for (int x = 0; x < width / 2; ++x) bitmap.Row(y)[x] = 0xFFFF0000;
    }
    imaging::WriteFileBytes(path, imaging::EncodePng(bitmap));
    return path;
}

// Compares alpha, red, green and blue one by one, since JPEG changes colours slightly: 0xFFFA0303
// passes for 0xFFFF0000 with differences of 5, 3 and 3. The casts to int come before the
// subtraction because an unsigned difference would wrap around.
bool Near(std::uint32_t pixel, std::uint32_t expected, int tolerance = 8) {
    for (const int shift : {24, 16, 8, 0}) {
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) >
            tolerance) {
            return false;
        }
    }
    return true;
}

TEST(TilePyramidTest, WritesEveryLevelOnWhiteAndSwapsItIn) {
    orv::testing::TempFolder folder;
    const auto image = WriteHalfRedPng(folder / "7.png", 1100, 600);
    const auto tiles = folder / "7_tiles";
    const auto temp = folder / "7_tiles_tmp";
    // This image has only levels 0 to 2, so a folder 9 that survives would show that new tiles
    // were merged into the old pyramid.
    fs::create_directories(tiles / "9");  // an older pyramid is replaced whole
    fs::create_directories(temp / "0");   // left by a failed run

    ASSERT_TRUE(WriteTilePyramid(image, tiles, temp));
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(tiles / "9"));
    const auto levels = PyramidLevels(1100, 600);
    // 1100 x 600 goes to 550 x 300 and 275 x 150, with 3 x 2, 2 x 1 and 1 x 1 tiles.
    ASSERT_EQ(levels.size(), 3u);
    for (std::size_t j = 0; j < levels.size(); ++j) {
        int files = 0;
        // Counting the files finds surplus tiles, which the loops below would not notice because
        // they only open the expected names.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tiles / std::to_string(j))) ++files;
        EXPECT_EQ(files, levels[j].columns * levels[j].rows) << j;
        for (int y = 0; y < levels[j].rows; ++y) {
            for (int x = 0; x < levels[j].columns; ++x) {
                const auto extent = TileSourceRect(levels[j], x, y);
                const auto info = imaging::ReadImageInfoFromFile(tiles / std::to_string(j) / TileFileName(x, y));
                ASSERT_TRUE(info.has_value());
                EXPECT_EQ(info->format, imaging::ImageFormat::Jpeg);
                // Tile sizes include the overlap and the cut at the edge: tile 2_1 of level 0
                // spans 1023 to 1100 and 511 to 600, so it is 77 x 89.
                EXPECT_EQ(info->width, extent.right - extent.left) << j << " " << x << "_" << y;
                EXPECT_EQ(info->height, extent.bottom - extent.top) << j << " " << x << "_" << y;
            }
        }
    }
    const auto first = imaging::DecodeImageFile(tiles / "0" / "0_0.jpg");
    EXPECT_TRUE(Near(first.Row(10)[10], 0xFFFF0000));
    if (orv::testing::HaveImageMagick()) {
        const auto tile = tiles / "1" / "0_0.jpg";
        // std::system returns only a status, so the quality goes through a file. The quotes keep
        // paths with spaces whole. Without ImageMagick this check is left out and the rest of the
        // test still runs.
        const std::string command =
            "identify -format %Q '" + tile.string() + "' > '" + (folder / "q.txt").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string quality;
        std::ifstream(folder / "q.txt") >> quality;
        EXPECT_EQ(quality, "85") << "by an independent reader";
    }
    // This tile starts at x 1023, well inside the transparent half. JPEG has no alpha, so the
    // image must be laid on white before it is encoded.
    const auto last = imaging::DecodeImageFile(tiles / "0" / "2_1.jpg");
    EXPECT_TRUE(Near(last.Row(10)[last.Width() - 10], 0xFFFFFFFF));
}

// The old pyramid may be touched only once a new one is complete. A decoding failure is reported
// as false, with the old level 0 still there and no temporary folder left behind.
TEST(TilePyramidTest, UndecodableImageLeavesTheOldPyramid) {
    orv::testing::TempFolder folder;
    const auto tiles = folder / "7_tiles";
    fs::create_directories(tiles / "0");
    std::ofstream(folder / "7.png") << "not an image";
    EXPECT_FALSE(WriteTilePyramid(folder / "7.png", tiles, folder / "7_tiles_tmp"));
    EXPECT_TRUE(fs::is_directory(tiles / "0"));
    EXPECT_FALSE(fs::exists(folder / "7_tiles_tmp"));
}

// A hand-made pyramid whose levels have different flat colours, to see which level an output is composed from.
void WriteFlatLevel(const fs::path& tiles, int index, int width, int height, std::uint32_t color) {
    // Adding kTileSize − 1 rounds the division up: 6000 pixels need (6000 + 511) / 512 = 12
    // columns, where plain division would give 11.
    const TileLevel level{width, height, (width + kTileSize - 1) / kTileSize, (height + kTileSize - 1) / kTileSize};
    fs::create_directories(tiles / std::to_string(index));
    for (int y = 0; y < level.rows; ++y) {
        for (int x = 0; x < level.columns; ++x) {
            const auto extent = TileSourceRect(level, x, y);
            imaging::Bitmap tile(extent.right - extent.left, extent.bottom - extent.top);
            for (auto& pixel : tile.Pixels()) pixel = color;
            imaging::WriteFileBytes(tiles / std::to_string(index) / TileFileName(x, y), imaging::EncodeJpeg(tile));
        }
    }
}

TEST(TilePyramidTest, ComposesFromTheSmallestLevelThatCoversTheOutput) {
    orv::testing::TempFolder folder;
    const auto tiles = folder / "1_tiles";
    // The sizes must be the ones that halving 6000 x 3000 yields, because composition works from
    // the original size and the level folders.
    WriteFlatLevel(tiles, 0, 6000, 3000, 0xFFFF0000);
    WriteFlatLevel(tiles, 1, 3000, 1500, 0xFF00FF00);
    WriteFlatLevel(tiles, 2, 1500, 750, 0xFF0000FF);
    WriteFlatLevel(tiles, 3, 750, 375, 0xFFFFFF00);
    WriteFlatLevel(tiles, 4, 375, 188, 0xFF00FFFF);

    // Level 2 is 1500 wide and covers 1000; level 3 has only 750 and would have to be enlarged.
    const auto level2 = ComposeFromTiles(tiles, 6000, 3000, 1000, 500);
    ASSERT_TRUE(level2.has_value());
    EXPECT_EQ(level2->Width(), 1000);
    EXPECT_EQ(level2->Height(), 500);
    // Besides the corners and the centre, (341, 340) is checked because the output is 1.5 times
    // smaller than the level, which puts the seam between tiles at 512 / 1.5, about 341. A gap
    // there would show as another colour.
    for (const auto& [x, y] : {std::pair{0, 0}, {999, 499}, {341, 340}, {500, 250}}) {
        EXPECT_TRUE(Near(level2->Row(y)[x], 0xFF0000FF)) << x << "," << y << " " << std::hex << level2->Row(y)[x];
    }
    const auto level4 = ComposeFromTiles(tiles, 6000, 3000, 300, 150);
    ASSERT_TRUE(level4.has_value());
    EXPECT_TRUE(Near(level4->Row(75)[150], 0xFF00FFFF));

    // Without the finer level the coarser one that still covers is used; a missing level 0 gives nothing.
    fs::remove_all(tiles / "2");
    // With level 2 gone, the choice moves to the 3000 pixel level and not to the 750 pixel one, so
    // a missing level costs work but not sharpness.
    const auto level1 = ComposeFromTiles(tiles, 6000, 3000, 1000, 500);
    EXPECT_TRUE(Near(level1->Row(250)[500], 0xFF00FF00));
    fs::remove_all(tiles / "0");
    // 4000 pixels is more than level 1 offers, and level 0 was just removed. The result is empty
    // instead of an enlarged image.
    EXPECT_FALSE(ComposeFromTiles(tiles, 6000, 3000, 4000, 2000).has_value());
}

}  // namespace
}  // namespace orv::maps
