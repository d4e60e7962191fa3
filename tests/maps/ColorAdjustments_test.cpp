// Tone, brightness and contrast on flat bitmaps: the table's exact values and premultiplied pixels.
#include "maps/ColorAdjustments.h"

#include <gtest/gtest.h>

namespace orv::maps {
namespace {

using wire::MapTone;

// Checks the in-place colour changes on small bitmaps filled with one colour, where each pixel
// must come out alike. Adjust packs tone, brightness and contrast into options, ApplyAdjustments
// runs them over the bitmap, and the lookup table behind brightness and contrast is also tested by
// itself.
imaging::Bitmap Flat(std::uint32_t pixel) {
    imaging::Bitmap bitmap(3, 2);
    for (auto& p : bitmap.Pixels()) p = pixel;
    return bitmap;
}

MapRenderOptions Adjust(MapTone tone, int brightness, int contrast) {
    MapRenderOptions options;
    options.Tone = tone;
    options.Brightness = brightness;
    options.Contrast = contrast;
    return options;
}

TEST(ColorAdjustmentsTest, TonesOnOpaquePixels) {
    struct Case {
        const char* name;
        std::uint32_t before;
        MapRenderOptions options;
        std::uint32_t after;
    };
    // The last case fixes the order of the steps. Red turns to grey 54 first and brightness then
    // adds 127, giving 181, or B5. Brightening first would clip the red at 255 and end in another
    // grey.
    const Case cases[] = {
        {"grey red", 0xFFFF0000, Adjust(MapTone::Grayscale, 0, 0), 0xFF363636},
        {"sepia red", 0xFFFF0000, Adjust(MapTone::Sepia, 0, 0), 0xFF3C3226},
        {"sepia white keeps red at 255", 0xFFFFFFFF, Adjust(MapTone::Sepia, 0, 0), 0xFFFFEFB7},
        {"unknown tone leaves colour", 0xFF102030, Adjust(static_cast<MapTone>(7), 0, 0), 0xFF102030},
        {"brightness 100", 0xFF008000, Adjust(MapTone::Color, 100, 0), 0xFF7FFF7F},
        {"contrast -100", 0xFF00FF40, Adjust(MapTone::Color, 0, -100), 0xFF808080},
        {"beyond 100 acts as 100", 0xFF008000, Adjust(MapTone::Color, 400, 0), 0xFF7FFF7F},
        {"grey then brightness", 0xFFFF0000, Adjust(MapTone::Grayscale, 100, 0), 0xFFB5B5B5},
    };
    for (const auto& c : cases) {
        auto bitmap = Flat(c.before);
        ApplyAdjustments(bitmap, c.options);
        for (const auto pixel : bitmap.Pixels()) ASSERT_EQ(pixel, c.after) << c.name;
    }
}

TEST(ColorAdjustmentsTest, TableValues) {
    const auto brighter = BuildAdjustmentTable(100, 0);
    EXPECT_EQ(brighter[0], 127);
    EXPECT_EQ(brighter[128], 255);
    // Contrast turns about the midpoint 128. At -100 the factor is 0, so each input lands on 128;
    // at 50 it is 1.5, so 0 would go to -64 and 255 to 318.5, and both are clamped.
    const auto flat = BuildAdjustmentTable(0, -100);
    for (const auto value : flat) EXPECT_EQ(value, 128);
    const auto steeper = BuildAdjustmentTable(0, 50);
    EXPECT_EQ(steeper[0], 0);
    EXPECT_EQ(steeper[129], 130);  // 1 × 1.5 + 128 = 129.5, half to even
    EXPECT_EQ(steeper[255], 255);
}

TEST(ColorAdjustmentsTest, TranslucentPixelsKeepTheirColourAndStayPremultiplied) {
    // Half-transparent red, premultiplied: (128, 128, 0, 0).
    auto bitmap = Flat(0x80800000);
    ApplyAdjustments(bitmap, Adjust(MapTone::Color, 100, 0));
    const auto pixel = bitmap.Pixels()[0];
    const auto alpha = pixel >> 24;
    EXPECT_EQ(alpha, 0x80u);
    // In premultiplied form a channel above its alpha is no valid colour, so the result has to be
    // scaled back after the change.
    for (const int shift : {16, 8, 0}) EXPECT_LE((pixel >> shift) & 0xFF, alpha) << shift;
    // Straight red 255 stays 255; green and blue 0 become 127: premultiplied by 128/255.
    EXPECT_EQ(pixel, 0x80804040u);

    // With alpha 0 there is no straight colour to recover, so the pixel must stay zero even though
    // brightness would lift black to 127.
    auto clear = Flat(0x00000000);
    ApplyAdjustments(clear, Adjust(MapTone::Sepia, 100, 50));
    EXPECT_EQ(clear.Pixels()[0], 0u);
}

TEST(ColorAdjustmentsTest, NoAdjustmentLeavesEveryPixel) {
    auto bitmap = Flat(0x80400010);
    ApplyAdjustments(bitmap, MapRenderOptions{});
    EXPECT_EQ(bitmap.Pixels()[0], 0x80400010u);
}

}  // namespace
}  // namespace orv::maps
