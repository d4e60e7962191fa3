// Separable resampling on premultiplied pixels, one output row at a time so memory stays proportional to the width.
#include "imaging/Resample.h"
#include "base/Errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace orv::imaging {

namespace {

// Scales bitmaps by weighting a few source pixels per output pixel, separately in each direction.
// The weights for all columns and rows are worked out once; then each output row gathers its
// source rows into a float buffer, filtering each horizontally on the way, and is rounded to
// pixels. The public functions differ only in the filter and size they pass on. Indices in a tap
// may lie outside the source and must be clamped when used.
struct Tap {
    int first;                     // index of the first source pixel
    std::array<float, 4> weights;  // up to four, normalised to sum 1
    int count;
};

// Symmetric about 0 and zero from 2 outwards. It gives 8/9 at 0 and 1/18 at 1, so even a cubic
// pass at unchanged size mixes in the neighbours slightly.
float Mitchell(float x) {
    constexpr float B = 1.0f / 3.0f, C = 1.0f / 3.0f;
    x = std::fabs(x);
    if (x < 1.0f) {
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0f;
    }
    if (x < 2.0f) {
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0f;
    }
    return 0.0f;
}

// For each output index, the source pixels and weights that make it; positions beyond the edge repeat the edge pixel.
std::vector<Tap> MakeTaps(int sourceSize, int outputSize, bool cubic) {
    std::vector<Tap> taps(static_cast<std::size_t>(outputSize));
    const double scale = static_cast<double>(sourceSize) / outputSize;
    for (int i = 0; i < outputSize; ++i) {
        // Maps pixel centres, not corners. Going from 4 pixels to 2, output 0 lands at 0.5, midway
        // between source pixels 0 and 1; going from 2 to 4, it lands at -0.25.
        const double centre = (i + 0.5) * scale - 0.5;
        // floor rather than a plain cast, since -0.25 must give base -1 and t = 0.75; a cast would
        // give 0 and a negative t.
        const int base = static_cast<int>(std::floor(centre));
        const float t = static_cast<float>(centre - base);
        Tap& tap = taps[static_cast<std::size_t>(i)];
        if (cubic) {
            tap.first = base - 1;
            tap.count = 4;
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += tap.weights[k] = Mitchell(t - static_cast<float>(k - 1));
            // Removes the rounding error in the sum, so a flat colour keeps its value.
            for (float& w : tap.weights) w /= sum;
        } else {
            tap.first = base;
            tap.count = 2;
            tap.weights = {1.0f - t, t, 0.0f, 0.0f};
        }
    }
    return taps;
}

// Needs a size of at least 1, or the limits passed to std::clamp would be reversed.
int Clamp(int value, int size) {
    return std::clamp(value, 0, size - 1);
}

Bitmap Resample(const Bitmap& source, int width, int height, bool cubic) {
    if (width <= 0 || height <= 0) throw base::ArgumentError("A resampled bitmap needs a positive size");
    if (source.Empty()) throw base::ArgumentError("An empty bitmap cannot be resampled");
    Bitmap out(width, height);
    const auto columns = MakeTaps(source.Width(), width, cubic);
    const auto rows = MakeTaps(source.Height(), height, cubic);
    std::vector<float> accumulated(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        std::fill(accumulated.begin(), accumulated.end(), 0.0f);
        const Tap& rowTap = rows[static_cast<std::size_t>(y)];
        for (int k = 0; k < rowTap.count; ++k) {
            const float rowWeight = rowTap.weights[k];
            // Skips filtering a whole source row that adds nothing, as for the second bilinear row
            // when t is 0.
            if (rowWeight == 0.0f) continue;
            const std::uint32_t* src = source.Row(Clamp(rowTap.first + k, source.Height()));
            for (int x = 0; x < width; ++x) {
                const Tap& columnTap = columns[static_cast<std::size_t>(x)];
                float channels[4] = {0, 0, 0, 0};
                for (int j = 0; j < columnTap.count; ++j) {
                    const std::uint32_t p = src[Clamp(columnTap.first + j, source.Width())];
                    const float w = columnTap.weights[j];
                    channels[0] += w * static_cast<float>(p >> 24);
                    channels[1] += w * static_cast<float>((p >> 16) & 0xFF);
                    channels[2] += w * static_cast<float>((p >> 8) & 0xFF);
                    channels[3] += w * static_cast<float>(p & 0xFF);
                }
                // The channels stay in the order alpha, red, green, blue, four floats per output
                // pixel, and are rounded only after all rows are in.
                for (int c = 0; c < 4; ++c) accumulated[static_cast<std::size_t>(x) * 4 + c] += rowWeight * channels[c];
            }
        }
        std::uint32_t* dst = out.Row(y);
        for (int x = 0; x < width; ++x) {
            const float* c = &accumulated[static_cast<std::size_t>(x) * 4];
            // Cubic weights overshoot; premultiplied colour may never exceed its alpha.
            const auto a = static_cast<std::uint32_t>(std::clamp(std::lround(c[0]), 0L, 255L));
            auto channel = [&](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, long(a))); };
            dst[x] = (a << 24) | (channel(c[1]) << 16) | (channel(c[2]) << 8) | channel(c[3]);
        }
    }
    return out;
}

}  // namespace

Bitmap ResampleLinear(const Bitmap& source, int width, int height) {
    return Resample(source, width, height, false);
}

Bitmap ResampleCubic(const Bitmap& source, int width, int height) {
    return Resample(source, width, height, true);
}

Bitmap HalveBilinear(const Bitmap& source) {
    // Rounding up keeps a side of 1 at 1 and turns 5 into 3. For even sides each output pixel is
    // the average of a 2 by 2 block.
    return ResampleLinear(source, (source.Width() + 1) / 2, (source.Height() + 1) / 2);
}

}  // namespace orv::imaging
