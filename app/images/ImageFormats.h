// What makes a file an image of a world: the accepted extensions, their MIME types, data URIs and file names by id.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orv::app {

// The raster formats a world stores, in the order every search by id tries them.
inline constexpr std::string_view kAcceptedImageExtensions[] = {".png", ".jpg", ".jpeg", ".webp", ".bmp"};

inline constexpr std::string_view kNoImageDataMessage = "No image data provided";
inline constexpr std::string_view kUnsupportedImageFormatMessage = "Unsupported image format";
inline constexpr std::string_view kWorldNotOpenMessage = "World is not open";

// The largest file the page may have read from a path it names: a data URI of it travels whole over the bridge.
inline constexpr std::uintmax_t kReadableImageMaxBytes = 50u * 1024u * 1024u;

// Nothing when the file does not exist; otherwise "data:" + MIME type + ";base64," + the file's bytes. The MIME type
// follows the name's extension; the bytes are not inspected.
std::optional<std::string> ReadImageAsDataUri(const std::filesystem::path& path);
// As above for a path the page chose or named: nothing unless the file starts with the signature of an accepted
// raster format and is no larger than kReadableImageMaxBytes, so no other file of the user leaves through it.
std::optional<std::string> ReadPickedImageAsDataUri(const std::filesystem::path& path);
// By extension with or without its leading full stops, any letter case; "image/png" for anything unknown.
std::string GetMimeType(std::string_view extension);
// ".png" for "PNG", ".Png" or ".png"; nothing for an extension outside the accepted list.
std::optional<std::string> NormalizeExtension(std::string_view extension);
// The first of folder/{id}{ext} that exists, trying the accepted extensions in order.
std::optional<std::filesystem::path> FindImageFile(const std::filesystem::path& folder, std::string_view id);
inline std::optional<std::filesystem::path> FindCoverFile(const std::filesystem::path& folder, std::string_view id) {
    return FindImageFile(folder, id);
}

// Inline image ids: 32 lower-case hexadecimal digits and an accepted extension, matched case-sensitively.
bool IsValidInlineImageId(std::string_view id);
// A new random identifier as 32 lower-case hexadecimal digits.
std::string NewImageId();

// The extension as a file name shows it: from the last full stop of the name, empty when the name ends there.
std::string ImageFileExtension(const std::filesystem::path& path);
// A name that stays inside its folder: not empty, no separator, not a dot folder.
bool IsPlainFileName(std::string_view name);
bool IsRegularFile(const std::filesystem::path& path);
std::string AsciiLower(std::string_view text);

}  // namespace orv::app
