// A picture as a document part will carry it: its true format read from the bytes, its size from the header.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"

namespace orv::exporting::layout {

// PNG, JPEG and GIF keep their bytes; WebP, BMP and any other readable format become PNG. The name a data URI or
// a file gives a picture is never trusted: a JPEG labelled image/png stays a JPEG. Width and height come from the
// header and must lie within the image store's pixel budget.
struct PictureData {
    std::vector<std::uint8_t> Bytes;
    std::string Extension;    // "png", "jpeg" or "gif"
    std::string ContentType;  // "image/png", "image/jpeg" or "image/gif"
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    // Throws std::invalid_argument for bytes that are no readable picture or exceed the pixel budget.
    static PictureData FromBytes(std::span<const std::uint8_t> bytes);
    // The Base64 data after the first comma; throws std::invalid_argument without a comma or for bad Base64.
    static PictureData FromDataUri(std::string_view dataUri);
    // The decoded Base64 data after the first comma, whatever it holds; the same failures as FromDataUri.
    static std::vector<std::uint8_t> BytesOfDataUri(std::string_view dataUri);
};

// The book exports read a picture the user supplied only in the form "data:" + MIME type + ";base64," + data,
// and every failure names the picture (`what`, as "cover picture"): "The cover picture is not a valid picture
// data URI." for any other form, "The cover picture could not be read: " + the reader's reason otherwise.
void CheckPictureDataUri(std::string_view dataUri, std::string_view what);
base::ArgumentError UnreadablePicture(std::string_view what, std::string_view reason);
// Whether the book writers can read the picture, with the failures above: the strict data URI form, then bytes
// that decode whole within the budget; a GIF, which the picture module does not decode, by its header (the DOCX and
// EPUB writers embed it as it is).
void CheckPictureReadable(std::string_view dataUri, std::string_view what);

// EMUs (914400 per inch, 12700 per point) in 64 bits: a large picture overflows 32 bits.
std::int64_t PointsToEmu(double points) noexcept;

}  // namespace orv::exporting::layout
