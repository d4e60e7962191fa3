// Colour adjustments through one 256-entry table; integer work per pixel.
#include "maps/ColorAdjustments.h"

#include <algorithm>
#include <cmath>

namespace orv::maps {

namespace {

// Adjusts pixels in place by splitting each packed value, alpha in the top byte, into an Rgb.
// Translucent colours are divided by alpha first and multiplied back last, with toning and the
// table lookup in between. Every step must return channels within 0..255, because they index the
// 256-entry table and are packed back without masking.
struct Rgb {
    std::uint32_t r, g, b;
};

Rgb Toned(Rgb c, wire::MapTone tone) {
    if (tone != wire::MapTone::Grayscale && tone != wire::MapTone::Sepia) return c;
    // The weights add up to 10000, so white gives exactly 255 and no result exceeds it.
    const std::uint32_t luminance = (2126 * c.r + 7152 * c.g + 722 * c.b) / 10000;
    if (tone == wire::MapTone::Grayscale) return {luminance, luminance, luminance};
    // Only red can overflow: 255 * 112 / 100 is 285 and is capped.
    return {std::min<std::uint32_t>(255, luminance * 112 / 100), luminance * 94 / 100, luminance * 72 / 100};
}

std::uint32_t Unpremultiplied(std::uint32_t channel, std::uint32_t alpha) {
    // Alpha must not be zero. Half of it is added to round to nearest.
    return std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
}

std::uint32_t Premultiplied(std::uint32_t channel, std::uint32_t alpha) {
    return (channel * alpha + 127) / 255;
}

}  // namespace

std::array<std::uint8_t, 256> BuildAdjustmentTable(std::int32_t brightness, std::int32_t contrast) {
    const float factor = static_cast<float>(std::clamp(contrast, -100, 100)) / 100.0f + 1.0f;
    const float offset = static_cast<float>(std::clamp(brightness, -100, 100)) / 100.0f * 127.0f;
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        // Contrast pivots on 128: at contrast 100 the factor is 2, so 200 becomes 272 and is
        // clamped to 255. At -100 every entry is 128 plus the offset.
        const float value = std::nearbyint(static_cast<float>(i - 128) * factor + 128.0f + offset);
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
    }
    return table;
}

void ApplyAdjustments(imaging::Bitmap& bitmap, const MapRenderOptions& options) {
    if (!options.HasAdjustments()) return;
    const auto table = BuildAdjustmentTable(options.Brightness, options.Contrast);
    for (auto& pixel : bitmap.Pixels()) {
        const std::uint32_t alpha = pixel >> 24;
        // Nothing visible to adjust, and Unpremultiplied would divide by zero.
        if (alpha == 0) continue;
        Rgb color{(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
        const bool opaque = alpha == 255;
        if (!opaque)
            color = {Unpremultiplied(color.r, alpha), Unpremultiplied(color.g, alpha), Unpremultiplied(color.b, alpha)};
        color = Toned(color, options.Tone);
        color = {table[color.r], table[color.g], table[color.b]};
        if (!opaque)
            color = {Premultiplied(color.r, alpha), Premultiplied(color.g, alpha), Premultiplied(color.b, alpha)};
        pixel = (alpha << 24) | (color.r << 16) | (color.g << 8) | color.b;
    }
}

}  // namespace orv::maps
