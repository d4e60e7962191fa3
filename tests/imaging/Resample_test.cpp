// Bilinear and cubic resampling and halving: sizes, what they preserve, and premultiplied validity.
#include "imaging/Resample.h"

#include <gtest/gtest.h>

#include "tests/imaging/ImageTools.h"

namespace orv::imaging {
namespace {

using orv::testing::NearColor;

// Clear takes an ordinary colour, while pixels stored through Row must be premultiplied by the
// caller, as the ramp below does.
Bitmap Solid(int w, int h, Color color) {
    Bitmap bitmap(w, h);
    bitmap.Clear(color);
    return bitmap;
}

// Grey levels rising by 16 per column: any filter that reproduces straight lines must keep it a ramp.
Bitmap HorizontalRamp(int w, int h) {
    Bitmap bitmap(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The product fits a byte only up to 16 columns (15 * 16 = 240); column 16 would wrap
            // to 0 and break the ramp.
            const auto v = static_cast<std::uint8_t>(x * 16);
            bitmap.Row(y)[x] = Premultiply(Color::FromRgb(v, v, v));
        }
    }
    return bitmap;
}

TEST(HalveBilinear, RoundsOddSidesUp) {
    const struct {
        int w, h, expectedW, expectedH;
    } cases[] = {{5000, 3, 2500, 2}, {1025, 1, 513, 1}, {1, 1, 1, 1}, {2, 7, 1, 4}};
    // Each side becomes (n + 1) / 2 in whole numbers: 1025 gives 513, 7 gives 4, and 1 stays 1
    // rather than vanishing.
    for (const auto& c : cases) {
        const Bitmap half = HalveBilinear(Solid(c.w, c.h, kWhite));
        EXPECT_EQ(half.Width(), c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ(half.Height(), c.expectedH) << c.w << "x" << c.h;
    }
}

TEST(HalveBilinear, AveragesEachTwoByTwoBlockOfEvenSizes) {
    Bitmap checker(4, 2);
    for (int y = 0; y < 2; ++y) {
        // Each 2x2 block holds two white and two black pixels, so its mean is 127.5 and may round
        // to 127 or 128.
        for (int x = 0; x < 4; ++x) checker.Row(y)[x] = Premultiply((x + y) % 2 ? kWhite : kBlack);
    }
    const Bitmap half = HalveBilinear(checker);
    ASSERT_EQ(half.Width(), 2);
    for (int x = 0; x < 2; ++x) EXPECT_TRUE(NearColor(half.ColorAt(x, 0), Color::FromRgb(128, 128, 128), 1));
}

TEST(Resample, SolidColoursStaySolidUnderEveryFilter) {
    const Color colour = Color::FromRgb(40, 160, 220, 180);
    const Bitmap source = Solid(7, 5, colour);
    // One size shrinks, one enlarges and one keeps the source's size.
    for (const auto& [w, h] : {std::pair{3, 2}, std::pair{20, 13}, std::pair{7, 5}}) {
        for (const Bitmap& out : {ResampleLinear(source, w, h), ResampleCubic(source, w, h)}) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) ASSERT_TRUE(NearColor(out.ColorAt(x, y), colour, 2));
            }
        }
    }
}

TEST(Resample, InteriorOfARampStaysARamp) {
    const Bitmap ramp = HorizontalRamp(16, 2);
    for (const Bitmap& out : {ResampleLinear(ramp, 32, 2), ResampleCubic(ramp, 32, 2)}) {
        // Output pixel x samples source position (x + 0.5) / 2 - 0.5, whose grey level is 16 times that.
        for (int x = 4; x < 28; ++x) {
            const double expected = ((x + 0.5) / 2 - 0.5) * 16;
            EXPECT_NEAR(out.ColorAt(x, 1).r, expected, 1.0) << "column " << x;
        }
    }
}

TEST(Resample, CubicOvershootNeverBreaksPremultipliedPixels) {
    // A hard edge between opaque white and transparency, where the cubic's negative lobes overshoot.
    Bitmap edge(8, 1);
    for (int x = 0; x < 4; ++x) edge.Row(0)[x] = Premultiply(kWhite);
    const Bitmap out = ResampleCubic(edge, 37, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 37; ++x) {
            const auto p = out.At(x, y);
            // A premultiplied channel above its alpha stands for no colour, so overshoot has to be
            // clamped against alpha and not just against 255.
            ASSERT_LE(p.r, p.a);
            ASSERT_LE(p.g, p.a);
            ASSERT_LE(p.b, p.a);
        }
    }
    // These columns sample positions near -0.4 and 7.4, far from the edge between 3 and 4, so they
    // must stay fully opaque and fully transparent.
    EXPECT_EQ(out.At(0, 1).a, 255);
    EXPECT_EQ(out.At(36, 1).a, 0);
}

TEST(Resample, RejectsEmptySizes) {
    EXPECT_THROW(ResampleLinear(Solid(2, 2, kWhite), 0, 3), std::invalid_argument);
    EXPECT_THROW(ResampleCubic(Bitmap(), 3, 3), std::invalid_argument);
}

}  // namespace
}  // namespace orv::imaging
