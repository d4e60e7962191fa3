// Reading image sizes from headers, decoding PNG, JPEG, WebP and BMP, and encoding PNG and JPEG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "imaging/Bitmap.h"

namespace orv::imaging {

enum class ImageFormat { Png, Jpeg, Webp, Bmp };

struct ImageInfo {
    ImageFormat format;
    int width;
    int height;
    friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
};

inline constexpr int kDefaultJpegQuality = 85;

// The largest image any decoder accepts, checked from the header before a pixel is allocated: a small file can
// declare a huge canvas. Beyond it an image is not decodable.
inline constexpr int kDecodeMaxSide = 32767;
inline constexpr std::int64_t kDecodeMaxPixels = std::int64_t{1} << 28;
bool FitsDecodeBudget(int width, int height);

// The format is recognised by the leading bytes, never by a file name.
std::optional<ImageFormat> SniffFormat(std::span<const std::uint8_t> head);

// Width and height from the header alone; nothing when the bytes are not a readable image header.
std::optional<ImageInfo> ReadImageInfo(std::span<const std::uint8_t> bytes);
// As above, reading only as much of the file as the header needs.
std::optional<ImageInfo> ReadImageInfoFromFile(const std::filesystem::path& path);

// Throws ImageFormatError for bytes that are not a complete image of a supported format, or whose header declares
// an image beyond the decode budget.
Bitmap DecodeImage(std::span<const std::uint8_t> bytes);
// Throws ImageIoError when the file cannot be read, ImageFormatError when it is no image.
Bitmap DecodeImageFile(const std::filesystem::path& path);
// Nothing when the file is missing, unreadable or not a decodable image.
std::optional<Bitmap> TryDecodeImageFile(const std::filesystem::path& path);

// Small files, or fast compression for images that are shown once (previews) and are rewritten on every change.
enum class PngCompression { Small, Fast };

// Lossless, with the alpha channel.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, PngCompression compression = PngCompression::Small);
// Baseline JPEG; alpha is ignored, so transparent pixels come out black (draw onto white first where that matters).
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality = kDefaultJpegQuality);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);
// Writes through a temporary file beside the target and renames it, so no half-written file is left behind.
void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace orv::imaging
