// The per-format readers and writers behind ImageCodec.h; not for use outside the image module.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"

namespace orv::imaging::detail {

struct Size {
    int width;
    int height;
};

std::optional<Size> PngSize(std::span<const std::uint8_t> head);
Bitmap DecodePng(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, PngCompression compression);

Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality);

std::optional<Size> WebpSize(std::span<const std::uint8_t> head);
Bitmap DecodeWebp(std::span<const std::uint8_t> bytes);

// totalSize is the size of the whole file, which the header's offsets and the pixel data must fit into.
std::optional<Size> BmpSize(std::span<const std::uint8_t> head, std::uint64_t totalSize);
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);

// Fills the alpha-premultiplied form in place from straight-alpha pixels already in 0xAARRGGBB words.
void PremultiplyInPlace(Bitmap& bitmap);

}  // namespace orv::imaging::detail
