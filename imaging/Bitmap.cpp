// Allocation, copying and pixel access of bitmaps.
#include "imaging/Bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

#include "imaging/ImagingError.h"

namespace orv::imaging {

// Bitmaps hold premultiplied pixel words, and this code converts colours to and from that form,
// allocates zeroed buffers, and copies, crops, fills or flattens them. Copy and Crop build their
// result through the sized constructor, so its limits apply to them and they can throw
// ImageAllocationError. At trusts its caller for coordinates inside the bitmap, while Crop checks
// its rectangle before touching a row.
ChannelOffsets PixelByteOffsets() {
    if constexpr (std::endian::native == std::endian::little) {
        return {2, 1, 0, 3};
    } else {
        return {1, 2, 3, 0};
    }
}

std::uint32_t Premultiply(Color color) {
    // Adding 127 before dividing by 255 rounds to the nearest step: 200 at alpha 128 gives 25727 /
    // 255 = 100.
    auto scale = [&](std::uint8_t value) -> std::uint32_t { return (value * color.a + 127) / 255; };
    return (std::uint32_t{color.a} << 24) | (scale(color.r) << 16) | (scale(color.g) << 8) | scale(color.b);
}

Color Unpremultiply(std::uint32_t pixel) {
    const std::uint32_t a = pixel >> 24;
    if (a == 0) return kTransparent;
    auto unscale = [&](std::uint32_t value) {
        // A channel above its alpha would overflow a byte, hence the cap. The round trip loses
        // precision: 100 at alpha 128 comes back as 199, not 200.
        return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (value * 255 + a / 2) / a));
    };
    return {static_cast<std::uint8_t>(a), unscale((pixel >> 16) & 0xFF), unscale((pixel >> 8) & 0xFF),
            unscale(pixel & 0xFF)};
}

Bitmap::Bitmap(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || std::int64_t{width} * height > kMaxPixels) {
        throw ImageAllocationError();
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (count > 0) {
        pixels_.reset(new (std::nothrow) std::uint32_t[count]);
        if (!pixels_) throw ImageAllocationError();
        std::memset(pixels_.get(), 0, count * 4);
    }
    width_ = width;
    height_ = height;
}

Bitmap Bitmap::Copy() const {
    Bitmap copy(width_, height_);
    // An empty bitmap has a null buffer, which memcpy must not be given even for zero bytes.
    if (PixelCount() > 0) std::memcpy(copy.pixels_.get(), pixels_.get(), PixelCount() * 4);
    return copy;
}

PremultipliedPixel Bitmap::At(int x, int y) const {
    const std::uint32_t p = RawAt(x, y);
    return {static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p)};
}

void Bitmap::Clear(Color color) {
    std::fill_n(pixels_.get(), PixelCount(), Premultiply(color));
}

void Bitmap::FlattenOnto(Color background) {
    const std::uint32_t under = Premultiply(background.WithAlpha(255));
    for (auto& pixel : Pixels()) {
        // The pixel is already scaled by its alpha, so only the background is weighted. Red 100 at
        // alpha 128 over white gives 100 + 127 = 227.
        const std::uint32_t keep = 255 - (pixel >> 24);
        if (keep == 0) continue;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t channel = ((pixel >> shift) & 0xFF) + (((under >> shift) & 0xFF) * keep + 127) / 255;
            out |= std::min<std::uint32_t>(255, channel) << shift;
        }
        pixel = out;
    }
}

Bitmap Bitmap::Crop(int left, int top, int width, int height) const {
    // Subtracting from the bitmap's size, instead of adding left and width, cannot overflow for
    // huge arguments.
    if (left < 0 || top < 0 || width < 0 || height < 0 || left > width_ - width || top > height_ - height) {
        throw std::out_of_range("The crop rectangle lies outside the bitmap");
    }
    Bitmap part(width, height);
    for (int y = 0; y < height; ++y) {
        std::memcpy(part.Row(y), Row(top + y) + left, static_cast<std::size_t>(width) * 4);
    }
    return part;
}

}  // namespace orv::imaging
