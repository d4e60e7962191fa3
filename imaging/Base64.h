// Standard base64 (RFC 4648, with padding) for image bytes crossing the bridge as text.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::imaging {

class InvalidBase64Error : public std::invalid_argument {
public:
    InvalidBase64Error();
};

// Padded, no line breaks.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
// White space between characters is skipped; the rest must be whole padded groups of the standard alphabet.
// Throws InvalidBase64Error otherwise.
std::vector<std::uint8_t> DecodeBase64(std::string_view text);

}  // namespace orv::imaging
