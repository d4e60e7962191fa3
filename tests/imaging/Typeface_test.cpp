// Fonts loaded from files: measuring scales with size, metrics, drawing lands where measured, bad files refused.
#include "imaging/Typeface.h"

#include <gtest/gtest.h>

#include "imaging/Canvas.h"
#include "imaging/ImageCodec.h"
#include "support/TempFolder.h"

namespace orv::imaging {
namespace {

const std::filesystem::path kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Gives nothing when the font isn't installed, which the callers turn into a skipped test instead
// of a failure.
std::optional<Typeface> TestFace() {
    return Typeface::LoadFromFile(kFontFile);
}

TEST(TypefaceLoad, ReadsTheFamilyFromTheFile) {
    const auto face = TestFace();
    if (!face) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_EQ(face->FamilyName(), "DejaVu Sans");
}

TEST(TypefaceLoad, MissingAndNonFontFilesGiveNothing) {
    orv::testing::TempFolder folder;
    EXPECT_FALSE(Typeface::LoadFromFile(folder / "missing.ttf").has_value());
    // The file exists and isn't empty, so it must be refused for its content; the folder below is
    // a path that exists but is no file.
    const std::vector<std::uint8_t> junk(2000, 0x42);
    WriteFileBytes(folder / "junk.ttf", junk);
    EXPECT_FALSE(Typeface::LoadFromFile(folder / "junk.ttf").has_value());
    EXPECT_FALSE(Typeface::LoadFromFile(folder.Path()).has_value());
}

TEST(FontMeasure, WidthAndMetricsScaleWithSize) {
    const auto face = TestFace();
    if (!face) GTEST_SKIP() << "DejaVu Sans is not installed";
    const Font small(*face, 10), large(*face, 40);
    const float w10 = small.MeasureText("50.0 mi"), w40 = large.MeasureText("50.0 mi");
    EXPECT_GT(w10, 20);
    // Four times the size must give four times the width, with 2 percent of slack for rounding
    // that differs between sizes.
    EXPECT_NEAR(w40, 4 * w10, 0.02 * w40);
    EXPECT_EQ(small.MeasureText(""), 0);
    EXPECT_LT(small.MeasureText("i"), small.MeasureText("iiii"));
    const FontMetrics m10 = small.Metrics(), m40 = large.Metrics();
    // Metrics are offsets from the baseline with y growing downwards, so ascent is negative.
    EXPECT_LT(m10.ascent, 0);
    EXPECT_GT(m10.descent, 0);
    // The ascent is negated because a negative tolerance could never be met.
    EXPECT_NEAR(m40.ascent, 4 * m10.ascent, 0.05 * -m40.ascent);
    EXPECT_NEAR(m40.descent, 4 * m10.descent, 0.05 * m40.descent);
}

TEST(FontDraw, InkLandsInsideTheMeasuredBox) {
    const auto face = TestFace();
    if (!face) GTEST_SKIP() << "DejaVu Sans is not installed";
    const Font font(*face, 20);
    const float width = font.MeasureText("Hxg");
    const FontMetrics metrics = font.Metrics();
    Bitmap target(120, 60);
    {
        Canvas canvas(target);
        // The position is the left end of the baseline, not a top corner, so the ink should span
        // 10 to 10 + width and 40 + ascent to 40 + descent.
        canvas.DrawText("Hxg", 10, 40, font, kBlack);
    }
    // The starting values lie outside the bitmap, so inkRight stays -1 if no pixel counts as ink.
    int inkLeft = 1000, inkRight = -1, inkTop = 1000, inkBottom = -1;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Faint edge pixels are passed over, so that smoothing doesn't widen the measured box.
            if (target.ColorAt(x, y).a < 128) continue;
            inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
        }
    }
    ASSERT_GE(inkRight, 0) << "nothing was drawn";
    EXPECT_GE(inkLeft, 10);
    EXPECT_LE(inkRight, 10 + width + 1);
    EXPECT_GE(inkTop, 40 + metrics.ascent - 1);
    EXPECT_LE(inkBottom, 40 + metrics.descent + 1);
    EXPECT_LT(inkTop, 28);     // the capital H rises well above the baseline
    EXPECT_GT(inkBottom, 41);  // the g descends below it
}

TEST(FontDraw, DefaultFaceDrawsToo) {
    // There is no skip here: the default face must give visible text whether or not the font file
    // above is installed.
    const Font font(Typeface::Default(), 16);
    EXPECT_GT(font.MeasureText("Map"), 10);
    Bitmap target(80, 30);
    {
        Canvas canvas(target);
        canvas.DrawText("Map", 4, 20, font, kBlack);
    }
    int ink = 0;
    // The top byte is alpha. Black text leaves the colour channels at 0, so alpha alone tells ink
    // from background.
    for (auto pixel : target.Pixels()) ink += (pixel >> 24) > 128;
    EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace orv::imaging
