// An owned raster of 32-bit premultiplied pixels in the layout cairo draws into (ARGB32, native byte order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "imaging/Color.h"

namespace orv::imaging {

// The largest bitmap the module makes: each side at most kMaxSide, in all at most kMaxPixels pixels (2 GiB). Larger
// requests fail with ImageAllocationError rather than reaching the allocator.
inline constexpr int kMaxSide = 65535;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 29;

// Pixels are 32-bit words 0xAARRGGBB with the colour premultiplied by alpha; in memory on a little-endian machine
// that is the byte order B, G, R, A. The byte offsets are given so that byte-walking code needs no guesswork.
struct ChannelOffsets {
    int r, g, b, a;
};
ChannelOffsets PixelByteOffsets();

// A colour read back from a bitmap, alpha still premultiplied into the colour bytes.
struct PremultipliedPixel {
    std::uint8_t a, r, g, b;
    friend constexpr bool operator==(const PremultipliedPixel&, const PremultipliedPixel&) = default;
};

std::uint32_t Premultiply(Color color);
Color Unpremultiply(std::uint32_t pixel);

class Bitmap {
public:
    Bitmap() = default;
    // Pixels start fully transparent. Throws ImageAllocationError for a size beyond the limits or the memory.
    Bitmap(int width, int height);

    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    Bitmap Copy() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    int StrideBytes() const { return width_ * 4; }

    std::uint32_t* Row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* Row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
    std::span<std::uint32_t> Pixels() { return {pixels_.get(), PixelCount()}; }
    std::span<const std::uint32_t> Pixels() const { return {pixels_.get(), PixelCount()}; }
    // The whole buffer as bytes, four per pixel in the order PixelByteOffsets() gives.
    std::span<std::uint8_t> Bytes() { return {reinterpret_cast<std::uint8_t*>(pixels_.get()), PixelCount() * 4}; }

    std::uint32_t RawAt(int x, int y) const { return Row(y)[x]; }
    PremultipliedPixel At(int x, int y) const;
    // The colour at a pixel with alpha divided out again.
    Color ColorAt(int x, int y) const { return Unpremultiply(RawAt(x, y)); }

    void Clear(Color color);
    // Composites the pixels over an opaque background, leaving every pixel opaque (for formats without alpha).
    void FlattenOnto(Color background);
    // A new bitmap holding the pixels of the rectangle (left, top, width, height), which must lie inside this one.
    Bitmap Crop(int left, int top, int width, int height) const;

private:
    std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<std::uint32_t[]> pixels_;
};

}  // namespace orv::imaging
