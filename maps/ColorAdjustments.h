// The tone, brightness and contrast of a rendered map, applied in one pass over its pixels.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/Bitmap.h"
#include "maps/MapRenderOptions.h"

namespace orv::maps {

// Entry i is the channel value i after brightness and contrast (both clamped to -100..100).
std::array<std::uint8_t, 256> BuildAdjustmentTable(std::int32_t brightness, std::int32_t contrast);

// Tone first (grey or sepia from the integer luminance), then the table, on every pixel. Alpha is never changed.
// Opaque pixels are adjusted as stored; translucent ones on their straight colour, premultiplied back afterwards,
// so that no channel ever exceeds its alpha and a faint pixel keeps its hue.
void ApplyAdjustments(imaging::Bitmap& bitmap, const MapRenderOptions& options);

}  // namespace orv::maps
