// Pins on real bitmaps: where a marker pin and its label land, icon loading and its limits, plain icon names.
#include "maps/PinOverlays.h"

#include <gtest/gtest.h>

#include <fstream>

#include "maps/MapOverlays.h"
#include "support/TempFolder.h"

namespace orv::maps {
namespace {

namespace fs = std::filesystem;

// The square fills the whole view box with currentColor, so a pixel from anywhere inside shows the
// colour that loading put in. Its many quoted attributes also give the escaped copy below
// something to escape.
constexpr const char* kSquareIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">)"
    R"(<rect x="0" y="0" width="512" height="512" fill="currentColor"/></svg>)";

imaging::Bitmap White(int width, int height) {
    imaging::Bitmap bitmap(width, height);
    bitmap.Clear(imaging::kWhite);
    return bitmap;
}

// Draws the picture at its own 512 x 512 size and returns the centre pixel. The canvas is flushed
// and destroyed at the end of the inner block, before the bitmap is read, so no drawing can still
// be pending.
std::uint32_t Rendered(const imaging::Picture& picture) {
    imaging::Bitmap bitmap(512, 512);
    {
        imaging::Canvas canvas(bitmap);
        canvas.DrawPicture(picture);
        canvas.Flush();
    }
    return bitmap.Row(256)[256];
}

// A plain name holds no separator of either kind, even where a backslash is an ordinary character.
// Two dots in a row are refused wherever they stand, so x..svg fails although it would name a
// normal file.
TEST(PinOverlaysTest, PlainIconNamesOnly) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {{"builtin_castle.svg", true},
                 {"../secret.svg", false},
                 {"a/b.svg", false},
                 {"..", false},
                 {"", false},
                 {"x..svg", false},
                 {"a\\b.svg", false}};
    for (const auto& c : cases) EXPECT_EQ(PinOverlays::IsPlainFileName(c.name), c.plain) << c.name;
    // The length of 7 keeps the null character and what follows it; built from the bare literal,
    // the string would end after the a and test something else.
    EXPECT_FALSE(PinOverlays::IsPlainFileName(std::string("a\0b.svg", 7)));

    orv::testing::TempFolder folder;
    fs::create_directories(folder / "Icons");
    // This file really exists one level above Icons, so the empty result for ../secret.svg below
    // comes from the name and not from a missing file.
    std::ofstream(folder / "secret.svg") << kSquareIcon;
    std::ofstream(folder / "Icons" / "tower.svg") << kSquareIcon;
    EXPECT_FALSE(PinOverlays::IconPath(folder / "Icons", "../secret.svg").has_value());
    EXPECT_FALSE(PinOverlays::IconPath(folder / "Icons", "missing.svg").has_value());
    EXPECT_EQ(PinOverlays::IconPath(folder / "Icons", "tower.svg"), folder / "Icons" / "tower.svg");
}

TEST(PinOverlaysTest, IconsTakeTheGlyphColourAndJsonEscapedFilesDrawTheSame) {
    orv::testing::TempFolder folder;
    std::ofstream(folder / "plain.svg") << kSquareIcon;
    std::string escaped = kSquareIcon;
    // After the insertion the quote has moved to at + 1, so the search resumes at at + 2. Resuming
    // one earlier would find the same quote again and never end.
    for (std::size_t at = escaped.find('"'); at != std::string::npos; at = escaped.find('"', at + 2)) {
        escaped.insert(at, "\\");
    }
    std::ofstream(folder / "escaped.svg") << escaped;
    std::ofstream(folder / "broken.svg") << "<svg";
    {
        // The file starts with a drawable icon and is padded past kMaxIconFileBytes, so only its
        // size can make it fail. The block closes the stream, which puts all bytes on disk before
        // the icon is loaded.
        std::ofstream big(folder / "big.svg");
        big << kSquareIcon << std::string(kMaxIconFileBytes, ' ');
    }

    IconCache cache;
    const auto& plain = PinOverlays::LoadIcon(folder / "plain.svg", kFrameColor, cache);
    ASSERT_TRUE(plain.has_value());
    // The expected pixel is the opaque colour passed in as kFrameColor, in alpha, red, green, blue
    // order; black here would mean that currentColor was not replaced.
    EXPECT_EQ(Rendered(*plain), 0xFFF6ECD6u);
    const auto& fromJson = PinOverlays::LoadIcon(folder / "escaped.svg", kFrameColor, cache);
    ASSERT_TRUE(fromJson.has_value());
    EXPECT_EQ(Rendered(*fromJson), 0xFFF6ECD6u);
    // Unparsable, oversized and absent files all end as an empty optional, so one bad icon does
    // not throw while a map is drawn.
    EXPECT_FALSE(PinOverlays::LoadIcon(folder / "broken.svg", kFrameColor, cache).has_value());
    EXPECT_FALSE(PinOverlays::LoadIcon(folder / "big.svg", kFrameColor, cache).has_value());
    EXPECT_FALSE(PinOverlays::LoadIcon(folder / "missing.svg", kFrameColor, cache).has_value());
}

TEST(PinOverlaysTest, MarkerPinStandsOnItsPointWithItsLabelBelow) {
    const int width = 1000;
    const int height = 500;
    auto bitmap = White(width, height);
    wire::MapMarker pin;
    pin.X = 0.5;
    pin.Y = 0.5;
    pin.TargetName = "Town";
    pin.Color = "#0000ff";
    MapRenderOptions options;
    {
        imaging::Canvas canvas(bitmap);
        PinOverlays::DrawPins(canvas, imaging::Typeface::Default(), {pin}, {}, {}, options, width, height);
        canvas.Flush();
    }
    // A medium pin on a 1000-pixel map is 25 pixels wide: s = 0.78125, the tip (16, 39) on (500, 250), the body's
    // centre (16, 15) at 18.75 pixels above it.
    EXPECT_EQ(bitmap.Row(231)[500], 0xFF0000FFu);
    // Ten pixels left of the centre is 12.8 design units, still inside the body, whose half width
    // is 16. The mask drops alpha and compares colour alone.
    EXPECT_EQ(bitmap.Row(231)[490] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(bitmap.Row(231)[520], 0xFFFFFFFFu) << "beyond the pin's width";
    // The pin's top edge is at 250 − 39 × 0.78125, about 219.5, so row 200 must still be
    // background.
    EXPECT_EQ(bitmap.Row(200)[500], 0xFFFFFFFFu) << "above the pin";
    // The label plate's top: 250 − 39 s + 25 × 1.25 + 4 s ≈ 253.9; its ink lies below that.
    int ink = 0;
    // Ink is counted as pixels with a red value under 100. The pin is pure blue and would count
    // too, so the scan starts below its tip at row 250. The low threshold of 10 keeps the test
    // free of exact glyph shapes.
    for (int y = 254; y < 275; ++y) {
        for (int x = 480; x < 520; ++x) ink += (bitmap.Row(y)[x] >> 16 & 0xFF) < 100;
    }
    EXPECT_GT(ink, 10);
}

// With pins hidden, the label moves from below the pin to the point itself, while its size still
// follows the width the pin would have had: 2000 / 40 is 50 pixels.
TEST(PinOverlaysTest, LabelsAloneAreCentredOnThePoint) {
    auto bitmap = White(2000, 200);
    wire::MapMarker pin;
    pin.X = 0.5;
    pin.Y = 0.5;
    pin.TargetName = "Mill";
    MapRenderOptions options;
    options.ShowPins = false;
    {
        imaging::Canvas canvas(bitmap);
        PinOverlays::DrawPins(canvas, imaging::Typeface::Default(), {pin}, {}, {}, options, 2000, 200);
        canvas.Flush();
    }
    // A 50-pixel pin's label: an 18.75-pixel font on a plate about 28 pixels high, centred on (1000, 100).
    EXPECT_EQ(bitmap.Row(60)[1000], 0xFFFFFFFFu);
    // 100 pixels to the left is outside a plate made for four letters, so this fails if the plate
    // is much too wide.
    EXPECT_EQ(bitmap.Row(100)[900], 0xFFFFFFFFu);
    // This sample and the next lie 18 pixels across and 9 pixels down on opposite sides of the
    // point. A plate that merely starts or ends at the point would miss one of them. The colour is
    // left open because a sample may fall on plate or ink.
    EXPECT_NE(bitmap.Row(91)[982], 0xFFFFFFFFu) << "the plate covers the point";
    EXPECT_NE(bitmap.Row(109)[1018], 0xFFFFFFFFu) << "the plate covers the point";
}

}  // namespace
}  // namespace orv::maps
