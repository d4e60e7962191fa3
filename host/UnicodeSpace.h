// Unicode white space in UTF-8 text, for the trims and skips of request and argument scanning.
#pragma once

#include <cstddef>
#include <string_view>

namespace orv::host {

// Byte length of the white-space character starting at `pos`, or 0 when none starts there.
std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos);

// Byte length of the white-space character ending just before `end`, or 0.
std::size_t WhiteSpaceBefore(std::string_view text, std::size_t end);

std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos);

// Also passes commas, which separate the elements of a request and the members of an argument object.
std::size_t SkipWhiteSpaceAndCommas(std::string_view text, std::size_t pos);

std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace orv::host
