// Sniffing, header sizes and the conversion of formats a word processor may not show.
#include "export/layout/PictureData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/Errors.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"

namespace orv::exporting::layout {
namespace {

// Turns picture data into the bytes, type and pixel size an export embeds. FromDataUri decodes the
// Base64 after the comma and gives it to FromBytes, which keeps GIF, PNG and JPEG bytes as they
// are and converts other readable formats to PNG. The CheckPicture functions test a data URI and
// report problems under the name the caller supplies. PointsToEmu stands apart and converts
// lengths.
struct Header {
    std::string extension;
    std::string contentType;
    std::int32_t width;
    std::int32_t height;
};

std::optional<Header> GifHeader(std::span<const std::uint8_t> bytes) {
    // The signature takes six bytes and the two 16-bit sides four more.
    if (bytes.size() < 10) return std::nullopt;
    const std::string_view sig(reinterpret_cast<const char*>(bytes.data()), 6);
    if (sig != "GIF87a" && sig != "GIF89a") return std::nullopt;
    // Low byte first: 0x40 0x01 is 64 + 256 = 320.
    const std::int32_t width = bytes[6] | (bytes[7] << 8);
    const std::int32_t height = bytes[8] | (bytes[9] << 8);
    return Header{"gif", "image/gif", width, height};
}

void CheckBudget(std::int64_t width, std::int64_t height) {
    // The sides arrive as 64-bit values, so the product of two 32-bit sizes cannot overflow.
    if (width <= 0 || height <= 0 || width > imaging::kMaxSide || height > imaging::kMaxSide ||
        width * height > imaging::kMaxPixels) {
        throw base::ArgumentError("The picture's size is out of range");
    }
}

}  // namespace

PictureData PictureData::FromBytes(std::span<const std::uint8_t> bytes) {
    PictureData picture;
    if (auto gif = GifHeader(bytes)) {
        CheckBudget(gif->width, gif->height);
        picture.Bytes.assign(bytes.begin(), bytes.end());
        picture.Extension = gif->extension;
        picture.ContentType = gif->contentType;
        picture.Width = gif->width;
        picture.Height = gif->height;
        return picture;
    }
    const auto info = imaging::ReadImageInfo(bytes);
    if (!info) throw base::ArgumentError("The picture is not a readable image");
    // Done with the header's size, before DecodeImage below has to unpack any pixels.
    CheckBudget(info->width, info->height);
    picture.Width = info->width;
    picture.Height = info->height;
    switch (info->format) {
        case imaging::ImageFormat::Png:
            picture.Bytes.assign(bytes.begin(), bytes.end());
            picture.Extension = "png";
            picture.ContentType = "image/png";
            return picture;
        case imaging::ImageFormat::Jpeg:
            picture.Bytes.assign(bytes.begin(), bytes.end());
            picture.Extension = "jpeg";
            picture.ContentType = "image/jpeg";
            return picture;
        default:
            break;
    }
    try {
        picture.Bytes = imaging::EncodePng(imaging::DecodeImage(bytes));
    } catch (const std::exception& e) {
        throw base::ArgumentError(std::string("The picture cannot be converted: ") + e.what());
    }
    picture.Extension = "png";
    picture.ContentType = "image/png";
    return picture;
}

PictureData PictureData::FromDataUri(std::string_view dataUri) {
    return FromBytes(BytesOfDataUri(dataUri));
}

std::vector<std::uint8_t> PictureData::BytesOfDataUri(std::string_view dataUri) {
    const auto comma = dataUri.find(',');
    if (comma == std::string_view::npos) throw base::ArgumentError("The picture's data URI has no data");
    try {
        return imaging::DecodeBase64(dataUri.substr(comma + 1));
    } catch (const std::exception&) {
        throw base::ArgumentError("The picture's data is not valid Base64");
    }
}

void CheckPictureDataUri(std::string_view dataUri, std::string_view what) {
    const auto comma = dataUri.find(',');
    // Without a comma this is the whole string, which the check below then refuses.
    const std::string_view head = dataUri.substr(0, comma);
    const auto semicolon = head.find(';');
    // "data:" is five characters long, so a semicolon beyond index 5 means the media type is not
    // empty. The first semicolon must begin ";base64", so a type with further parameters is
    // refused.
    const bool wellFormed = comma != std::string_view::npos && head.starts_with("data:") &&
                            semicolon != std::string_view::npos && semicolon > 5 && head.substr(semicolon) == ";base64";
    if (!wellFormed) throw base::ArgumentError("The " + std::string(what) + " is not a valid picture data URI.");
}

base::ArgumentError UnreadablePicture(std::string_view what, std::string_view reason) {
    return base::ArgumentError("The " + std::string(what) + " could not be read: " + std::string(reason));
}

void CheckPictureReadable(std::string_view dataUri, std::string_view what) {
    // Called outside the try, so its message reaches the caller without the "could not be read"
    // wording.
    CheckPictureDataUri(dataUri, what);
    try {
        const std::vector<std::uint8_t> bytes = PictureData::BytesOfDataUri(dataUri);
        // A GIF is judged by its header and size, as in FromBytes; other formats are decoded in
        // full, which can also reveal damage behind an intact header.
        if (GifHeader(bytes)) {
            PictureData::FromBytes(bytes);
        } else {
            imaging::DecodeImage(bytes);
        }
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception too, so its handler has to come before the general one.
        throw UnreadablePicture(what, "The picture is too large to read");
    } catch (const std::exception& e) {
        throw UnreadablePicture(what, e.what());
    }
}

std::int64_t PointsToEmu(double points) noexcept {
    if (!std::isfinite(points) || points <= 0) return 0;
    // A point is 12700 EMU, so 72 points, one inch, give 914400.
    const double emu = std::round(points * 12700.0);
    // Half the range becomes 2^62 as a double, which fits the cast below; the full maximum would
    // round up to 2^63 and not fit. A product that has grown to infinity is capped here as well.
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
    return static_cast<std::int64_t>(std::min(emu, kMax));
}

}  // namespace orv::exporting::layout
