// The one check every command that stores a picture makes before it writes anything: the bytes decode whole.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orv::app {

inline constexpr std::string_view kUnreadableImageDataMessage =
    "The image could not be read. Use a PNG, JPEG, WebP or BMP picture that is not damaged or too large.";

// Throws std::invalid_argument with kUnreadableImageDataMessage unless the bytes are a complete PNG, JPEG, WebP or
// BMP image within the decode budget. A picture stored without this check would fail every later book export.
void RequireDecodableImage(std::span<const std::uint8_t> bytes);

}  // namespace orv::app
