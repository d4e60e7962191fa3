// PNG through libpng's simplified API, which handles every bit depth, palette, transparency chunk and interlacing.
#include <png.h>

#include <bit>
#include <cstring>
#include <string>

#include "imaging/Codecs.h"
#include "imaging/ImagingError.h"

namespace orv::imaging::detail {

namespace {

// Reads the size from a PNG header and converts between PNG bytes and premultiplied bitmaps in
// memory. Decoding checks the header and the side limit before libpng starts or pixels are
// allocated, then has libpng write straight-alpha BGRA into the bitmap and premultiplies it in
// place. Encoding goes the other way through a straight-alpha copy. Both hold libpng's state in a
// wrapper that frees it on return or throw, and report libpng's failures as ImageFormatError with
// its message.
std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// png_image holds libpng state until png_image_free; this keeps that call on every path.
class PngImage {
public:
    // libpng requires the structure to be zeroed and its version set before the first call.
    PngImage() {
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    // A copy would free the same libpng state twice.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    png_image* operator->() { return &image_; }
    png_image* get() { return &image_; }
    std::string Message() const { return image_.message; }

private:
    png_image image_;
};

}  // namespace

std::optional<Size> PngSize(std::span<const std::uint8_t> head) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes cover the signature (8), the chunk length and type (4 + 4), and the width and
    // height (4 + 4).
    if (head.size() < 24 || std::memcmp(head.data(), kSignature, 8) != 0) return std::nullopt;
    if (ReadBigEndian32(head.data() + 8) != 13 || std::memcmp(head.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = ReadBigEndian32(head.data() + 16);
    const std::uint32_t height = ReadBigEndian32(head.data() + 20);
    // The upper limit also keeps the casts to int from turning negative.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return Size{static_cast<int>(width), static_cast<int>(height)};
}

Bitmap DecodePng(std::span<const std::uint8_t> bytes) {
    const auto size = PngSize(bytes);
    if (!size) throw ImageFormatError("The PNG header is damaged");
    if (size->width > kMaxSide || size->height > kMaxSide) throw ImageAllocationError();
    PngImage image;
    if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size())) {
        throw ImageFormatError("The PNG image cannot be read: " + image.Message());
    }
    // Must come between begin and finish: begin fills in the file's own format, and replacing it
    // asks libpng to convert.
    image->format = PNG_FORMAT_BGRA;
    Bitmap bitmap(static_cast<int>(image->width), static_cast<int>(image->height));
    // BGRA bytes are the native 0xAARRGGBB word on a little-endian machine, straight alpha until premultiplied.
    static_assert(std::endian::native == std::endian::little, "pixel layout assumes a little-endian machine");
    if (!png_image_finish_read(image.get(), nullptr, bitmap.Bytes().data(), bitmap.StrideBytes(), nullptr)) {
        throw ImageFormatError("The PNG image cannot be read: " + image.Message());
    }
    PremultiplyInPlace(bitmap);
    return bitmap;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, PngCompression compression) {
    if (bitmap.Empty()) throw ImageFormatError("An empty bitmap cannot be encoded");
    // A separate buffer leaves the caller's bitmap premultiplied. It has no row padding, so the
    // bitmap's stride, passed below, must be exactly four bytes per pixel.
    std::vector<std::uint32_t> straight(bitmap.Pixels().size());
    for (std::size_t i = 0; i < straight.size(); ++i) straight[i] = Unpremultiply(bitmap.Pixels()[i]).ToArgb();
    PngImage image;
    image->width = static_cast<png_uint_32>(bitmap.Width());
    image->height = static_cast<png_uint_32>(bitmap.Height());
    image->format = PNG_FORMAT_BGRA;
    if (compression == PngCompression::Fast) image->flags |= PNG_IMAGE_FLAG_FAST;
    // One pass into a buffer of the largest size the image can take, rather than compressing twice to measure.
    png_alloc_size_t length = PNG_IMAGE_PNG_SIZE_MAX(*image.get());
    std::vector<std::uint8_t> out(length);
    // length goes in as the buffer's capacity and comes back as the bytes written, which the
    // resize below relies on.
    if (!png_image_write_to_memory(image.get(), out.data(), &length, 0, straight.data(), bitmap.StrideBytes(),
                                   nullptr)) {
        throw ImageFormatError("The PNG image cannot be written: " + image.Message());
    }
    out.resize(length);
    return out;
}

}  // namespace orv::imaging::detail
