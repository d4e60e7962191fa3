// Scaling whole bitmaps: bilinear (and halving with it, as the tile pyramid needs) and Mitchell cubic resampling.
#pragma once

#include "imaging/Bitmap.h"

namespace orv::imaging {

// Each output pixel samples the source at its centre's position, interpolating between the two nearest source pixels
// in each direction (edges clamp); no averaging beyond those four pixels, so shrinking by more than half skips pixels.
Bitmap ResampleLinear(const Bitmap& source, int width, int height);

// Cubic resampling with the Mitchell-Netravali filter, B = C = 1/3 (sharp without ringing), over 4 × 4 source pixels.
Bitmap ResampleCubic(const Bitmap& source, int width, int height);

// A bitmap of half the size, rounded up ((w + 1) / 2 × (h + 1) / 2), filtered bilinearly.
Bitmap HalveBilinear(const Bitmap& source);

}  // namespace orv::imaging
