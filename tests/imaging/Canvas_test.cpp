// Drawing primitives checked by their pixels: fills, strokes, dashes, scaled bitmaps, pictures and layer effects.
#include "imaging/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/ImagingError.h"
#include "tests/imaging/ImageTools.h"

namespace orv::imaging {
namespace {

using orv::testing::NearColor;

constexpr Color kRed = Color::FromRgb(255, 0, 0);
constexpr Color kBlue = Color::FromRgb(0, 0, 255);

// Sets only the colour and relies on a default Paint filling shapes.
Paint Fill(Color color) {
    Paint paint;
    paint.color = color;
    return paint;
}

Paint Stroke(Color color, float width) {
    Paint paint;
    paint.color = color;
    paint.style = PaintStyle::Stroke;
    paint.strokeWidth = width;
    return paint;
}

TEST(CanvasShapes, FillsCoverTheirInsideOnly) {
    struct Case {
        const char* name;
        void (*draw)(Canvas&);
        // Inside points must match the colour exactly and outside points must have zero alpha, so
        // a point on an antialiased edge fits neither list.
        std::vector<std::pair<int, int>> inside, outside;
    };
    // The rectangle shows how the points are chosen: 8 × 6 from (4, 4) covers columns 4 to 11 and
    // rows 4 to 9, so (11, 9) is the last pixel inside and (12, 9) and (4, 10) are just outside.
    const Case cases[] = {
        {"rect",
         [](Canvas& c) { c.DrawRect(Rect::FromXywh(4, 4, 8, 6), Fill(kRed)); },
         {{4, 4}, {11, 9}},
         {{3, 4}, {12, 9}, {4, 10}}},
        {"circle",
         [](Canvas& c) { c.DrawCircle(16, 16, 8, Fill(kRed)); },
         {{16, 16}, {10, 16}, {16, 22}},
         {{9, 9}, {22, 22}, {25, 16}}},
        {"round rect",
         [](Canvas& c) { c.DrawRoundRect(Rect::FromXywh(2, 2, 20, 24), 6, 6, Fill(kRed)); },
         {{12, 8}, {2, 12}, {12, 2}},
         {{2, 2}, {21, 25}}},
        {"svg path",
         [](Canvas& c) {
             // The arc of radius 14 runs from (2, 15) over the top at y = 1 to (30, 15), and the
             // tip is at (16, 39). The points (16, 2) and (16, 36) lie just within those two ends.
             c.DrawPath(*Path::FromSvg("M16 39C9 29 2 24 2 15a14 14 0 1 1 28 0c0 9-7 14-14 24z"), Fill(kRed));
         },
         {{16, 20}, {16, 2}, {3, 15}, {16, 36}},
         {{2, 2}, {29, 2}, {4, 36}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(40, 40);
        {
            // The inner scope destroys the canvas before the checks read the bitmap.
            Canvas canvas(bitmap);
            c.draw(canvas);
        }
        for (auto [x, y] : c.inside) EXPECT_TRUE(NearColor(bitmap.ColorAt(x, y), kRed, 0)) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(bitmap.ColorAt(x, y).a, 0) << x << "," << y;
    }
}

TEST(CanvasShapes, StrokesFollowTheOutlineAndDashesLeaveGaps) {
    Bitmap bitmap(64, 32);
    {
        Canvas canvas(bitmap);
        // A stroke is centred on its outline: width 2 on the edge y = 4 covers 3 to 5, so row 4 is
        // fully covered and can be compared exactly.
        canvas.DrawRoundRect(Rect::FromXywh(4, 4, 24, 20), 4, 4, Stroke(kBlue, 2));
        Paint dashed = Stroke(kRed, 2);
        dashed.dashIntervals = {8, 6};
        // At y = 10.5 the line covers 9.5 to 11.5, which contains the whole of row 10, the row
        // sampled below.
        canvas.DrawLine(32, 10.5f, 64, 10.5f, dashed);
    }
    EXPECT_TRUE(NearColor(bitmap.ColorAt(16, 4), kBlue, 0));  // top edge, on the outline
    EXPECT_EQ(bitmap.ColorAt(16, 14).a, 0);                   // inside stays empty
    EXPECT_TRUE(NearColor(bitmap.ColorAt(4, 14), kBlue, 0));  // left edge
    // The dash pattern 8 on, 6 off from x = 32: on over 32..39, off over 40..45, on again from 46.
    EXPECT_TRUE(NearColor(bitmap.ColorAt(35, 10), kRed, 0));
    EXPECT_EQ(bitmap.ColorAt(42, 10).a, 0);
    EXPECT_TRUE(NearColor(bitmap.ColorAt(49, 10), kRed, 0));
    // The second dash covers 46 to 53 and the next gap 54 to 59, so this shows that the pattern
    // repeats.
    EXPECT_EQ(bitmap.ColorAt(57, 10).a, 0);
}

TEST(CanvasTransform, SaveTranslateScaleRestore) {
    Bitmap bitmap(40, 40);
    {
        Canvas canvas(bitmap);
        canvas.Save();
        canvas.Translate(10, 20);
        // The scale applies inside the translation: x becomes 10 + 2x and y becomes 20 + 2y, so
        // the 4 × 4 rectangle fills columns 10 to 17 and rows 20 to 27. In the opposite order it
        // would start at (20, 40), below the bitmap.
        canvas.Scale(2, 2);
        canvas.DrawRect(Rect::FromXywh(0, 0, 4, 4), Fill(kRed));
        canvas.Restore();
        // Drawn after Restore, so it must land at the origin at its original size.
        canvas.DrawRect(Rect::FromXywh(0, 0, 2, 2), Fill(kBlue));
    }
    EXPECT_TRUE(NearColor(bitmap.ColorAt(10, 20), kRed, 0));
    EXPECT_TRUE(NearColor(bitmap.ColorAt(17, 27), kRed, 0));
    EXPECT_EQ(bitmap.ColorAt(18, 28).a, 0);
    EXPECT_TRUE(NearColor(bitmap.ColorAt(1, 1), kBlue, 0));
}

Bitmap Checkerboard(int w, int h) {
    Bitmap bitmap(w, h);
    for (int y = 0; y < h; ++y) {
        // Neighbours always differ in colour, so halving the size averages equal amounts of black
        // and white.
        for (int x = 0; x < w; ++x) bitmap.Row(y)[x] = Premultiply((x + y) % 2 ? kWhite : kBlack);
    }
    return bitmap;
}

TEST(CanvasBitmaps, SamplingDecidesHowPixelsAreScaled) {
    const Bitmap twoByTwo = [] {
        Bitmap b(2, 2);
        b.Row(0)[0] = Premultiply(kRed);
        b.Row(0)[1] = Premultiply(kBlue);
        b.Row(1)[0] = Premultiply(kBlue);
        b.Row(1)[1] = Premultiply(kRed);
        return b;
    }();
    Bitmap target(16, 16);
    {
        Canvas canvas(target);
        // Two pixels stretched over eight put the colour change between columns 3 and 4, where the
        // checks sit.
        canvas.DrawBitmap(twoByTwo, Rect::FromXywh(0, 0, 8, 8), Sampling::Nearest);
        canvas.DrawBitmap(Checkerboard(16, 16), Rect::FromXywh(8, 8, 8, 8), Sampling::Linear);
    }
    // Nearest: each source pixel becomes a clean 4 × 4 block, even right beside the boundary.
    EXPECT_TRUE(NearColor(target.ColorAt(3, 3), kRed, 0));
    EXPECT_TRUE(NearColor(target.ColorAt(4, 3), kBlue, 0));
    EXPECT_TRUE(NearColor(target.ColorAt(7, 7), kRed, 0));
    // Linear shrinking by two averages the checkerboard to grey instead of picking one colour.
    for (int i = 9; i < 15; ++i) EXPECT_TRUE(NearColor(target.ColorAt(i, i), Color::FromRgb(128, 128, 128), 3));
    // The first bitmap ends at column 7 and the second begins at row 8, so nothing may be drawn
    // here.
    EXPECT_EQ(target.ColorAt(12, 4).a, 0);
}

TEST(CanvasBitmaps, CubicEnlargementIsSmoothAndFillsTheRectangle) {
    Bitmap source(2, 1);
    source.Row(0)[0] = Premultiply(kBlack);
    source.Row(0)[1] = Premultiply(kWhite);
    Bitmap target(20, 4);
    {
        Canvas canvas(target);
        canvas.DrawBitmap(source, Rect::FromXywh(0, 0, 20, 4), Sampling::Cubic);
    }
    // Starts below any channel value, so the first column passes the comparison.
    int previous = -1;
    for (int x = 0; x < 20; ++x) {
        const Color c = target.ColorAt(x, 2);
        // Full alpha out to the edges shows that the filter does not blend in transparency from
        // beyond the source.
        EXPECT_EQ(c.a, 255) << x;
        EXPECT_GE(c.r, previous) << "not monotonic at " << x;
        previous = c.r;
    }
    EXPECT_LT(target.ColorAt(0, 2).r, 20);
    EXPECT_GT(target.ColorAt(19, 2).r, 235);
    // Column 10 lies just right of the middle, so it must be a mixture. The wide bounds leave room
    // for the exact shape of the cubic curve.
    EXPECT_GT(target.ColorAt(10, 2).r, 80);
    EXPECT_LT(target.ColorAt(10, 2).r, 175);
}

TEST(CanvasPictures, RecordedDrawingReplaysUnderTheCurrentTransform) {
    const Picture picture = Picture::Record(Rect::FromXywh(0, 0, 10, 10), [](Canvas& canvas) {
        canvas.DrawRect(Rect::FromXywh(0, 0, 5, 5), Fill(kRed));
        canvas.DrawRect(Rect::FromXywh(8, 8, 10, 10), Fill(kBlue));  // half outside the cull rectangle
    });
    Bitmap target(40, 40);
    {
        Canvas canvas(target);
        canvas.DrawPicture(picture);
        // The second replay maps x to 20 + 2x. Red then covers 20 to 29, and blue, cut at unit 10,
        // covers 36 to 39.
        canvas.Translate(20, 20);
        canvas.Scale(2, 2);
        canvas.DrawPicture(picture);
    }
    EXPECT_TRUE(NearColor(target.ColorAt(2, 2), kRed, 0));
    EXPECT_TRUE(NearColor(target.ColorAt(9, 9), kBlue, 0));
    EXPECT_EQ(target.ColorAt(11, 11).a, 0);  // cut off at the cull rectangle
    EXPECT_TRUE(NearColor(target.ColorAt(29, 29), kRed, 0));
    EXPECT_TRUE(NearColor(target.ColorAt(38, 38), kBlue, 0));
}

TEST(CanvasLayers, DropShadowFallsBelowAndContentStaysOnTop) {
    Bitmap target(40, 40);
    {
        Canvas canvas(target);
        canvas.Translate(10, 10);
        canvas.Scale(2, 2);
        LayerEffects effects;
        effects.dropShadow = DropShadow{0, 2, 1, 1, Color::FromRgb(0, 0, 0, 115)};
        // Drawing up to EndLayer is collected in the layer, and the effects are applied to it as a
        // whole.
        canvas.BeginLayer(effects);
        canvas.DrawRect(Rect::FromXywh(0, 0, 8, 4), Fill(kRed));
        canvas.EndLayer();
    }
    EXPECT_TRUE(NearColor(target.ColorAt(12, 12), kRed, 0));  // content is drawn over its shadow
    // The shadow is 4 pixels lower (2 units at scale 2): under the rectangle's bottom edge (y = 18) it shows.
    const Color below = target.ColorAt(18, 20);
    EXPECT_EQ(below.r, 0);
    EXPECT_GT(below.a, 60);
    // Blurring spreads the shadow without strengthening it, so its own alpha of 115 is the upper
    // limit.
    EXPECT_LE(below.a, 115);
    EXPECT_LT(target.ColorAt(18, 8).a, 10);  // above: nothing, since the offset is downward
    EXPECT_EQ(target.ColorAt(18, 30).a, 0);  // and nothing far below
}

// Content of any width against the blur's row blocks and padding: the shadow must stay centred on the content, reach
// exactly the kernel's radius (3 sigma, rounded up) and keep the shadow's hue.
TEST(CanvasLayers, DropShadowIsCentredAndBoundedForAnySize) {
    struct Case {
        int width, height;
        float sigma;
    };
    const Color shade = Color::FromRgb(200, 40, 0, 180);
    for (const auto& [width, height, sigma] : {Case{1, 1, 1}, Case{3, 5, 1}, Case{9, 2, 2.5f}, Case{17, 11, 0.7f}}) {
        SCOPED_TRACE(::testing::Message() << width << "x" << height << " sigma " << sigma);
        // For sigma 1 this is 3, for 2.5 it is 7.5 rounded up to 8, and for 0.7 it is 2.1 rounded
        // up to 3.
        const int radius = static_cast<int>(std::ceil(3 * sigma));
        // The right and bottom values are the last pixels inside the content, so right + d and
        // left - d are equally far outside it.
        const int left = 20, top = 20, right = left + width - 1, bottom = top + height - 1;
        Bitmap target(60, 60);
        {
            Canvas canvas(target);
            LayerEffects effects;
            effects.dropShadow = DropShadow{0, 0, sigma, sigma, shade};
            canvas.BeginLayer(effects);
            canvas.DrawRect(Rect::FromXywh(left, top, width, height), Fill(kBlue));
            canvas.EndLayer();
        }
        const int midY = top + height / 2, midX = left + width / 2;
        EXPECT_GT(target.ColorAt(left - 1, midY).a, 0);
        // One pixel beyond the radius must be exactly empty, which also catches blur padding
        // leaking into the result.
        EXPECT_EQ(target.ColorAt(left - radius - 1, midY).a, 0);
        EXPECT_EQ(target.ColorAt(right + radius + 1, midY).a, 0);
        EXPECT_EQ(target.ColorAt(midX, top - radius - 1).a, 0);
        EXPECT_EQ(target.ColorAt(midX, bottom + radius + 1).a, 0);
        for (int d = 1; d <= radius; ++d) {
            // A blur shifted by one pixel would make the two sides differ. The tolerance of 1
            // allows for rounding only.
            EXPECT_NEAR(target.ColorAt(left - d, midY).a, target.ColorAt(right + d, midY).a, 1) << d;
            EXPECT_NEAR(target.ColorAt(midX, top - d).a, target.ColorAt(midX, bottom + d).a, 1) << d;
        }
        const Color nearest = target.ColorAt(left - 1, midY);
        // Faint pixels cannot show their hue reliably: at alpha 40 one step of a stored channel is
        // 255 / 40, about 6.4 steps of the colour, just within the tolerance of 8.
        if (nearest.a >= 40) {
            EXPECT_TRUE(NearColor(nearest, Color::FromRgb(200, 40, 0, nearest.a), 8));
        }
    }
}

TEST(CanvasLayers, DilateWithSourceInTintMakesAHalo) {
    const Color halo = Color::FromRgb(0xf6, 0xec, 0xd6);
    Bitmap target(40, 40);
    {
        Canvas canvas(target);
        LayerEffects effects;
        // Growing by 3 turns columns and rows 18 to 21 into 15 to 24, which makes 14 and 25 the
        // first empty ones.
        effects.dilateRadiusX = effects.dilateRadiusY = 3;
        effects.sourceInTint = halo;
        canvas.BeginLayer(effects);
        canvas.DrawRect(Rect::FromXywh(18, 18, 4, 4), Fill(kBlue));
        canvas.EndLayer();
        // The tint recolours the layer's own square as well, so the blue square is drawn again on
        // top, outside the layer.
        canvas.DrawRect(Rect::FromXywh(18, 18, 4, 4), Fill(kBlue));
    }
    EXPECT_TRUE(NearColor(target.ColorAt(20, 20), kBlue, 0));
    EXPECT_TRUE(NearColor(target.ColorAt(15, 20), halo, 0));  // 3 pixels left of the square
    EXPECT_TRUE(NearColor(target.ColorAt(24, 24), halo, 0));  // diagonal: the dilation is square
    EXPECT_EQ(target.ColorAt(14, 20).a, 0);
    EXPECT_EQ(target.ColorAt(25, 20).a, 0);
}

TEST(CanvasLayers, PlainLayerAndClear) {
    Bitmap target(8, 8);
    {
        Canvas canvas(target);
        canvas.Clear(kWhite);
        // Without effects the layer is laid over the target as it is. It starts transparent, so
        // the white stays visible where nothing was drawn.
        canvas.BeginLayer({});
        canvas.DrawRect(Rect::FromXywh(0, 0, 4, 8), Fill(kRed));
        canvas.EndLayer();
        // The only layer is already closed, and an unmatched EndLayer must be reported instead of
        // being ignored.
        EXPECT_THROW(canvas.EndLayer(), std::logic_error);
    }
    EXPECT_TRUE(NearColor(target.ColorAt(1, 1), kRed, 0));
    EXPECT_TRUE(NearColor(target.ColorAt(6, 1), kWhite, 0));
}

TEST(CanvasTargets, BitmapsBeyondTheDrawingLimitAreRefused) {
    // Bitmap accepts this width, so the refusal below comes from Canvas alone.
    Bitmap wide(40000, 1);
    EXPECT_THROW(Canvas canvas(wide), ImageError);
}

}  // namespace
}  // namespace orv::imaging
