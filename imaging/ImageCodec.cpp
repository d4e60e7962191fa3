// Format recognition, header-only size reads and the dispatch to each format's codec.
#include "imaging/ImageCodec.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/StdioFile.h"
#include "imaging/Codecs.h"
#include "imaging/ImagingError.h"

namespace orv::imaging {

namespace detail {

// Recognises an image by its leading bytes, reads its size from the header and hands the data to
// the codec of that format. When decoding, a size the header yields is held against the budget
// before the codec runs. JPEG sizes come from a walk over marker segments, shared by the memory
// and file readers, which each pass in their own read function; the other formats need only the
// leading bytes. Size reads answer failure with nothing, while decoding and whole-file access
// throw.
void PremultiplyInPlace(Bitmap& bitmap) {
    for (auto& pixel : bitmap.Pixels()) {
        const std::uint32_t a = pixel >> 24;
        // At full alpha the straight and premultiplied forms are equal, so opaque pixels need no
        // work.
        if (a == 255) continue;
        // The result replaces its input, so a second run would scale translucent colours by their
        // alpha again.
        pixel = Premultiply(Color::FromArgb(pixel));
    }
}

}  // namespace detail

namespace {

// How much of a file a header read looks at for every format but JPEG, whose size may follow long metadata.
constexpr std::size_t kHeadBytes = 4096;

base::StdioFile OpenForReading(const std::filesystem::path& path) {
    return base::OpenStdioFile(path, "rb");
}

// Walks JPEG marker segments up to the first frame header. read(offset, count, out) fills out and answers whether
// all bytes were there.
template <typename Read>
std::optional<detail::Size> ScanJpegSize(Read&& read) {
    std::uint8_t b[9];
    if (!read(0, 2, b) || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::uint64_t at = 2;
    // Every pass returns or moves forward by at least one byte, so damaged data ends the loop
    // through a failed read.
    while (true) {
        if (!read(at, 2, b)) return std::nullopt;
        if (b[0] != 0xFF) return std::nullopt;
        const std::uint8_t marker = b[1];
        if (marker == 0xFF) {  // fill byte before a marker
            at += 1;
            continue;
        }
        // These markers stand alone with no length field; reading one would take the following
        // bytes for a length.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the data
        if (!read(at + 2, 2, b)) return std::nullopt;
        // The length is big-endian and counts its own two bytes but not the marker, so less than 2
        // is invalid.
        const std::uint32_t length = (std::uint32_t{b[0]} << 8) | b[1];
        if (length < 2) return std::nullopt;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Past marker and length come one byte of precision, then height before width. Bytes
            // 08 02 58 03 20 give height 600 and width 800.
            if (length < 8 || !read(at + 4, 5, b)) return std::nullopt;
            const int height = (b[1] << 8) | b[2];
            const int width = (b[3] << 8) | b[4];
            if (width == 0 || height == 0) return std::nullopt;
            return detail::Size{width, height};
        }
        // A segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        at += 2 + length;
    }
}

// Callers handle JPEG beforehand, since its frame header may lie beyond the head; here it yields
// nothing.
std::optional<ImageInfo> InfoFromHead(std::span<const std::uint8_t> head, std::uint64_t totalSize) {
    const auto format = SniffFormat(head);
    if (!format) return std::nullopt;
    std::optional<detail::Size> size;
    switch (*format) {
        case ImageFormat::Png:
            size = detail::PngSize(head);
            break;
        case ImageFormat::Webp:
            size = detail::WebpSize(head);
            break;
        case ImageFormat::Bmp:
            size = detail::BmpSize(head, totalSize);
            break;
        case ImageFormat::Jpeg:
            break;
    }
    if (!size) return std::nullopt;
    return ImageInfo{*format, size->width, size->height};
}

}  // namespace

std::optional<ImageFormat> SniffFormat(std::span<const std::uint8_t> head) {
    auto starts = [&](std::size_t at, const char* text) {
        const std::size_t n = std::strlen(text);
        return head.size() >= at + n && std::memcmp(head.data() + at, text, n) == 0;
    };
    // strlen measures the signature correctly because it contains no zero byte.
    if (starts(0, "\x89PNG\r\n\x1A\n")) return ImageFormat::Png;
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return ImageFormat::Jpeg;
    // The four bytes between the two tags hold the RIFF size and are not checked.
    if (starts(0, "RIFF") && starts(8, "WEBP")) return ImageFormat::Webp;
    if (starts(0, "BM")) return ImageFormat::Bmp;
    return std::nullopt;
}

std::optional<ImageInfo> ReadImageInfo(std::span<const std::uint8_t> bytes) {
    if (SniffFormat(bytes) == ImageFormat::Jpeg) {
        const auto size = ScanJpegSize([&](std::uint64_t at, std::size_t n, std::uint8_t* out) {
            // The offset is tested first so that the unsigned subtraction cannot wrap around.
            if (at > bytes.size() || bytes.size() - at < n) return false;
            std::memcpy(out, bytes.data() + at, n);
            return true;
        });
        if (!size) return std::nullopt;
        return ImageInfo{ImageFormat::Jpeg, size->width, size->height};
    }
    return InfoFromHead(bytes, bytes.size());
}

std::optional<ImageInfo> ReadImageInfoFromFile(const std::filesystem::path& path) {
    const base::StdioFile file = OpenForReading(path);
    if (!file) return std::nullopt;
    std::error_code error;
    const auto total = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    std::vector<std::uint8_t> head(kHeadBytes);
    // A file shorter than the buffer leaves head cut to the bytes actually read, so no padding is
    // taken for header data.
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    if (SniffFormat(head) == ImageFormat::Jpeg) {
        const auto size = ScanJpegSize([&](std::uint64_t at, std::size_t n, std::uint8_t* out) {
            if (at > total || total - at < n) return false;
            // Seeking to absolute offsets lets the scan step over long metadata without reading
            // it.
            if (std::fseek(file.get(), static_cast<long>(at), SEEK_SET) != 0) return false;
            return std::fread(out, 1, n, file.get()) == n;
        });
        if (!size) return std::nullopt;
        return ImageInfo{ImageFormat::Jpeg, size->width, size->height};
    }
    return InfoFromHead(head, total);
}

bool FitsDecodeBudget(int width, int height) {
    // Both the sides and the area are limited: 32767 x 8192 fits within 2^28 pixels, 32767 x 8193
    // does not.
    return width > 0 && height > 0 && width <= kDecodeMaxSide && height <= kDecodeMaxSide &&
           std::int64_t{width} * height <= kDecodeMaxPixels;
}

Bitmap DecodeImage(std::span<const std::uint8_t> bytes) {
    const auto format = SniffFormat(bytes);
    if (!format) throw ImageFormatError("The data is not an image of a supported format");
    // For an animated WebP the header's size is the animation canvas, which is what the first frame is drawn on.
    // A header that does not read is left to the format's decoder, which reports what is wrong with it.
    const auto info = ReadImageInfo(bytes);
    // Sizes of zero or below are passed on to the decoder as well, so only a real but excessive
    // size is reported as too large.
    if (info && info->width > 0 && info->height > 0 && !FitsDecodeBudget(info->width, info->height)) {
        throw ImageFormatError("The image is too large to decode");
    }
    switch (*format) {
        case ImageFormat::Png:
            return detail::DecodePng(bytes);
        case ImageFormat::Jpeg:
            return detail::DecodeJpeg(bytes);
        case ImageFormat::Webp:
            return detail::DecodeWebp(bytes);
        case ImageFormat::Bmp:
            return detail::DecodeBmp(bytes);
    }
    throw ImageFormatError("The data is not an image of a supported format");
}

Bitmap DecodeImageFile(const std::filesystem::path& path) {
    return DecodeImage(ReadFileBytes(path));
}

std::optional<Bitmap> TryDecodeImageFile(const std::filesystem::path& path) {
    // Only the ImageError family becomes an empty result; other exceptions, such as
    // std::bad_alloc, still reach the caller.
    try {
        return DecodeImageFile(path);
    } catch (const ImageError&) {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, PngCompression compression) {
    return detail::EncodePng(bitmap, compression);
}

// The codec throws ImageFormatError for an empty bitmap and ArgumentError for a quality outside 1
// to 100.
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality) {
    return detail::EncodeJpeg(bitmap, quality);
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    const base::StdioFile file = OpenForReading(path);
    if (!file) throw ImageIoError("Cannot open " + path.string());
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on failure; without this check a partly read file would
    // pass as complete.
    if (std::ferror(file.get())) throw ImageIoError("Cannot read " + path.string());
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    try {
        // System errors are rethrown as ImageIoError, so callers that catch ImageError see failed
        // writes too.
        base::WriteFileAtomically(path, bytes);
    } catch (const std::system_error& failure) {
        throw ImageIoError("Cannot write " + path.string() + ": " + failure.code().message());
    }
}

}  // namespace orv::imaging
