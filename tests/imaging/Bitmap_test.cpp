// Bitmaps: premultiplication both ways, cropping, flattening onto a background, and the size limits.
#include "imaging/Bitmap.h"

#include <gtest/gtest.h>

#include "imaging/ImagingError.h"
#include "tests/imaging/ImageTools.h"

namespace orv::imaging {
namespace {

using orv::testing::NearColor;

TEST(BitmapPixels, PremultipliedStorageAndByteOffsets) {
    Bitmap bitmap(2, 1);
    // Premultiplying scales the colour by alpha / 255: 200 × 128 / 255 is 100.4, so red is stored
    // as 100, green as 50 and blue as 25.
    bitmap.Row(0)[0] = Premultiply(Color::FromRgb(200, 100, 50, 128));
    EXPECT_EQ(bitmap.At(0, 0), (PremultipliedPixel{128, 100, 50, 25}));
    // Undoing that loses precision: 100 × 255 / 128 is 199.2, not 200, hence the tolerance of 1.
    EXPECT_TRUE(NearColor(bitmap.ColorAt(0, 0), Color::FromRgb(200, 100, 50, 128), 1));
    // Pixel 1 was never written, so this relies on a new bitmap starting fully transparent.
    EXPECT_EQ(bitmap.ColorAt(1, 0), kTransparent);
    const auto offsets = PixelByteOffsets();
    const auto bytes = bitmap.Bytes();
    EXPECT_EQ(bytes[offsets.a], 128);
    EXPECT_EQ(bytes[offsets.r], 100);
    EXPECT_EQ(bytes[offsets.g], 50);
    EXPECT_EQ(bytes[offsets.b], 25);
}

TEST(BitmapPixels, CropCopiesTheRectangleAndRefusesOutsideOnes) {
    Bitmap bitmap(5, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) bitmap.Row(y)[x] = Premultiply(Color::FromRgb(std::uint8_t(x), std::uint8_t(y), 0));
    }
    // Crop takes x, y, width, height. Columns 1 to 4 and rows 2 to 3 are copied, so (3, 1) of the
    // part is (4, 3) of the source.
    const Bitmap part = bitmap.Crop(1, 2, 4, 2);
    ASSERT_EQ(part.Width(), 4);
    ASSERT_EQ(part.Height(), 2);
    EXPECT_EQ(part.ColorAt(0, 0), Color::FromRgb(1, 2, 0));
    EXPECT_EQ(part.ColorAt(3, 1), Color::FromRgb(4, 3, 0));
    // Columns 2 to 5 are asked for, but the last one is 4.
    EXPECT_THROW(bitmap.Crop(2, 0, 4, 1), std::out_of_range);
    EXPECT_THROW(bitmap.Crop(-1, 0, 1, 1), std::out_of_range);
    const Bitmap copy = bitmap.Copy();
    EXPECT_EQ(copy.ColorAt(4, 3), bitmap.ColorAt(4, 3));
}

TEST(BitmapPixels, FlattenTurnsTransparencyIntoTheBackground) {
    Bitmap bitmap(3, 1);
    bitmap.Row(0)[0] = Premultiply(Color::FromRgb(255, 0, 0));
    bitmap.Row(0)[1] = Premultiply(Color::FromRgb(255, 0, 0, 128));
    bitmap.FlattenOnto(kWhite);
    EXPECT_EQ(bitmap.ColorAt(0, 0), Color::FromRgb(255, 0, 0));
    // Half-transparent red over white keeps red at 255 and lets 255 × 127 / 255 = 127 of the white
    // through in green and blue.
    EXPECT_TRUE(NearColor(bitmap.ColorAt(1, 0), Color::FromRgb(255, 127, 127), 1));
    EXPECT_EQ(bitmap.ColorAt(2, 0), kWhite);
}

TEST(BitmapLimits, OversizedBitmapsAreRefusedBeforeAllocation) {
    const struct { int w, h; } cases[] = {{-1, 5}, {70000, 1}, {1, 70000}, {30000, 30000}};
    for (const auto& c : cases) EXPECT_THROW(Bitmap(c.w, c.h), ImageAllocationError) << c.w << "x" << c.h;
    try {
        Bitmap(70000, 1);
    } catch (const ImageAllocationError& error) {
        EXPECT_STREQ(error.what(), "Unable to allocate pixels for the bitmap.");
    }
    // Zero sides are not an error, unlike negative ones.
    EXPECT_TRUE(Bitmap(0, 0).Empty());
}

}  // namespace
}  // namespace orv::imaging
