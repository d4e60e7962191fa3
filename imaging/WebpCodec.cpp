// WebP through libwebp; an animated image decodes to its first frame.
#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

#include "imaging/Codecs.h"
#include "imaging/ImagingError.h"

namespace orv::imaging::detail {

// Reads a WebP image's size from its leading bytes and decodes whole images to premultiplied
// bitmaps. DecodeWebp reads the header first, then sends animated images to DecodeFirstFrame and
// decodes still ones straight into the bitmap. WebpSize answers bad input with an empty optional,
// while decoding throws ImageFormatError.
std::optional<Size> WebpSize(std::span<const std::uint8_t> head) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(head.data(), head.size(), &features) != VP8_STATUS_OK) return std::nullopt;
    if (features.width <= 0 || features.height <= 0) return std::nullopt;
    return Size{features.width, features.height};
}

namespace {

struct AnimDecoderRelease {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// An animated image shows as its first frame, as a still picture of it would.
Bitmap DecodeFirstFrame(std::span<const std::uint8_t> bytes) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) throw ImageFormatError("The WebP image cannot be read");
    // Must stay the straight-alpha mode, since the pixels are premultiplied below and would
    // otherwise be multiplied twice.
    options.color_mode = MODE_BGRA;
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderRelease> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) throw ImageFormatError("The WebP image is damaged");
    Bitmap bitmap(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height));
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    // The decoder hands back the full canvas even when the first frame covers just part of it, so
    // the bitmap has the canvas size.
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) {
        throw ImageFormatError("The WebP image cannot be read");
    }
    const auto out = bitmap.Bytes();
    // The frame belongs to the decoder and must be copied before that is destroyed. Its rows are
    // packed at four bytes a pixel, so 100 × 50 pixels take 20000 bytes, and the bitmap's rows
    // must be packed likewise.
    std::copy_n(frame, out.size(), out.data());
    PremultiplyInPlace(bitmap);
    return bitmap;
}

}  // namespace

Bitmap DecodeWebp(std::span<const std::uint8_t> bytes) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        throw ImageFormatError("The WebP header is damaged");
    }
    // The one-step decoder below refuses animated files, so they have to branch off here.
    if (features.has_animation) return DecodeFirstFrame(bytes);
    Bitmap bitmap(features.width, features.height);
    // BGRA bytes are the native 0xAARRGGBB word on a little-endian machine, straight alpha until premultiplied.
    auto out = bitmap.Bytes();
    if (WebPDecodeBGRAInto(bytes.data(), bytes.size(), out.data(), out.size(), bitmap.StrideBytes()) == nullptr) {
        throw ImageFormatError("The WebP image cannot be read");
    }
    PremultiplyInPlace(bitmap);
    return bitmap;
}

}  // namespace orv::imaging::detail
