// Map overlays on real bitmaps: colour texts, fill alpha, where regions and the scale bar land, the label face.
#include "maps/MapOverlays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "maps/MapRenderOptions.h"

namespace orv::maps {
namespace {

using imaging::Color;

// Checks the drawing helpers that put regions, pins' labels and the scale bar on a map, along with
// the small rules for colour, opacity and label text they rely on. Drawing tests make a bitmap,
// draw through a canvas in an inner scope, flush it and then read single pixels or count dark
// ones. Sizes on the map scale with DesignUnit of the output width, so expected positions are
// worked out from it.
TEST(MapOverlaysTest, ColourTexts) {
    // Three digits are doubled, so abc reads as AABBCC, and with four or eight digits the alpha
    // comes first. The hash is optional and surrounding blanks are ignored. Any other length or a
    // character that is no hex digit gives opaque black instead of an error.
    const struct {
        const char* text;
        std::uint32_t argb;
    } cases[] = {
        {"#b3382b", 0xFFB3382B},   {"  b3382b\t", 0xFFB3382B}, {"#abc", 0xFFAABBCC}, {"#8abc", 0x88AABBCC},
        {"#80112233", 0x80112233}, {"#ABCDEF", 0xFFABCDEF},    {"nope", 0xFF000000}, {"#12345", 0xFF000000},
        {"", 0xFF000000},          {"#", 0xFF000000},          {"#ggg", 0xFF000000},
    };
    for (const auto& c : cases) EXPECT_EQ(MapOverlays::ParseColor(c.text).ToArgb(), c.argb) << c.text;
    EXPECT_EQ(MapOverlays::ToHex(kFrameColor), "#f6ecd6");
    // The hex text is lower case and has no place for alpha, so the 10 in front is dropped.
    EXPECT_EQ(MapOverlays::ToHex(Color::FromArgb(0x10ABCDEF)), "#abcdef");
}

TEST(MapOverlaysTest, FillAlphaAndLabels) {
    // Opacity is a percentage multiplied by 2.55 and rounded: 10 gives 25.5 and so 26. Values
    // outside 0 to 100 are clamped to the ends of the alpha range.
    EXPECT_EQ(MapOverlays::FillAlpha(10), 26);
    EXPECT_EQ(MapOverlays::FillAlpha(20), 51);
    EXPECT_EQ(MapOverlays::FillAlpha(50), 127);  // 2.55 is a little less in binary: 127.49999…
    EXPECT_EQ(MapOverlays::FillAlpha(150), 255);
    EXPECT_EQ(MapOverlays::FillAlpha(-5), 0);

    wire::MapMarker marker;
    marker.TargetName = "Harbour";
    // A label of blanks counts as none, so the target's name is used in its place.
    marker.LabelText = "   ";
    EXPECT_EQ(MapOverlays::LabelOf(marker), "Harbour");
    marker.LabelText = "Old port";
    EXPECT_EQ(MapOverlays::LabelOf(marker), "Old port");
    EXPECT_EQ(MapOverlays::MarkerColor(marker), kDefaultMarkerColor);
}

// The corners are fractions of the map, equal on both axes, so the shape is square only on a
// square bitmap. Without a border the fill alone decides the pixels the test reads.
wire::MapMarker Square(double from, double to, const char* color, int opacity) {
    wire::MapMarker region;
    region.Shape = 1;
    region.Color = color;
    region.FillOpacity = opacity;
    region.BorderWidth = 0;
    region.Points.emplace();
    for (const auto& [x, y] : {std::pair{from, from}, {to, from}, {to, to}, {from, to}}) {
        wire::MapPoint point;
        point.X = x;
        point.Y = y;
        region.Points->push_back(point);
    }
    region.X = (from + to) / 2;
    region.Y = (from + to) / 2;
    return region;
}

imaging::Bitmap White(int width, int height) {
    imaging::Bitmap bitmap(width, height);
    bitmap.Clear(imaging::kWhite);
    return bitmap;
}

TEST(MapOverlaysTest, RegionsLandOnTheirPixelsSmallerOnTop) {
    auto bitmap = White(200, 100);
    MapRenderOptions options;
    options.ShowLabels = false;
    // The inner square comes first in the list but is drawn last.
    const std::vector<wire::MapMarker> markers{Square(0.4, 0.6, "#00ff00", 100), Square(0.2, 0.8, "#0000ff", 100),
                                               Square(0.9, 0.95, "#ff0000", 10)};
    {
        // The flush has to come before the pixels are read below, since drawing may still be
        // pending in the canvas until then.
        imaging::Canvas canvas(bitmap);
        MapOverlays::DrawRegions(canvas, imaging::Typeface::Default(), markers, options, 200, 100, DesignUnit(200));
        canvas.Flush();
    }
    // The inner region covers columns 80 to 120 and rows 40 to 60, and the outer one 40 to 160 and
    // 20 to 80. This pixel lies in both, so green here shows that the smaller one was drawn on
    // top.
    EXPECT_EQ(bitmap.Row(50)[100], 0xFF00FF00u);  // inner
    EXPECT_EQ(bitmap.Row(30)[50], 0xFF0000FFu);   // outer only
    EXPECT_EQ(bitmap.Row(10)[10], 0xFFFFFFFFu);   // outside both
    // 10 % opacity: alpha 26 of red over white.
    const auto faint = bitmap.Row(92)[185];
    EXPECT_EQ(faint >> 16 & 0xFF, 0xFFu);
    // Red at alpha 26 takes about 26 off the white's green channel, leaving 229. One step either
    // way is allowed for rounding in the blend.
    EXPECT_NEAR(static_cast<int>(faint >> 8 & 0xFF), 255 - 26, 1);
}

TEST(MapOverlaysTest, ScaleBarHasItsLengthInTheBottomLeftCorner) {
    const int width = 1000;
    const int height = 500;
    imaging::Bitmap bitmap(width, height);
    const float u = DesignUnit(width);
    {
        imaging::Canvas canvas(bitmap);
        MapOverlays::DrawScaleBar(canvas, imaging::Typeface::Default(), 500, std::string("miles"), width, height, u);
        canvas.Flush();
    }
    // 500 miles over 1000 pixels: a 50-mile bar of 100 pixels, on the row 6 u above the plate's bottom.
    const int barRow = static_cast<int>(std::floor(height - 16 * u - 6 * u));
    int ink = 0;
    for (int x = 0; x < width; ++x) {
        const auto pixel = bitmap.Row(barRow)[x];
        // The bitmap starts out transparent, so a pixel counts as bar ink when it is nearly opaque
        // and its red is low; the light plate and the empty margin both fall out.
        if ((pixel >> 24) > 200 && (pixel >> 16 & 0xFF) < 100) ++ink;
    }
    // A few pixels of slack cover the bar's ends, which need not fall on whole pixels.
    EXPECT_NEAR(ink, 100, 3);
    EXPECT_EQ(bitmap.Row(height - 5)[5] >> 24, 0u) << "the margin stays clear";
    EXPECT_GT(bitmap.Row(height - static_cast<int>(16 * u) - 2)[static_cast<int>(16 * u) + 4] >> 24, 200u)
        << "the plate";

    // A scale of 0 gives no length to show, so neither the bar nor its plate may be drawn and the
    // bitmap stays transparent.
    imaging::Bitmap none(100, 100);
    {
        imaging::Canvas canvas(none);
        MapOverlays::DrawScaleBar(canvas, imaging::Typeface::Default(), 0, std::string("miles"), 100, 100, 1);
    }
    for (const auto pixel : none.Pixels()) ASSERT_EQ(pixel, 0u);
}

TEST(MapOverlaysTest, LabelFaceComesFromTheResourceFolder) {
    const auto face =
        MapOverlays::LoadTypeface(std::filesystem::path(ORRINVALE_BINARY_DIR) / std::string(kLabelFontFile));
    EXPECT_EQ(face.FamilyName(), "Liberation Sans");
    // A font file that cannot be loaded must not stop a render: the default face takes over.
    const auto fallback = MapOverlays::LoadTypeface("/nonexistent/font.ttf");
    EXPECT_EQ(fallback.FamilyName(), imaging::Typeface::Default().FamilyName());

    auto bitmap = White(300, 100);
    {
        imaging::Canvas canvas(bitmap);
        MapOverlays::DrawPlateCentered(canvas, face, "Harbour", 20, 150, 50, 1);
        MapOverlays::DrawPlate(canvas, face, "", 20, 10, 10, 1, false);
        canvas.Flush();
    }
    int dark = 0;
    // Counting dark pixels over the whole bitmap avoids tying the test to the exact place of any
    // glyph.
    for (const auto pixel : bitmap.Pixels()) dark += (pixel >> 16 & 0xFF) < 100;
    EXPECT_GT(dark, 50) << "the text's ink";
    EXPECT_EQ(bitmap.Row(5)[5], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace orv::maps
