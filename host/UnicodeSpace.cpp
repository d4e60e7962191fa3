// White space as Unicode defines it (the space separators, the line and paragraph separators and the
// ASCII/Latin-1 controls that count as space), recognised directly in UTF-8 bytes.
#include "host/UnicodeSpace.h"

#include <cstdint>

namespace orv::host {

namespace {

bool IsWhiteSpaceCodePoint(std::uint32_t c) {
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D)) return true;
    if (c < 0x80) return false;
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the well-formed sequence of `length` bytes at `pos`; returns 0xFFFFFFFF when it is not one.
std::uint32_t DecodeAt(std::string_view text, std::size_t pos, std::size_t length) {
    if (pos + length > text.size()) return 0xFFFFFFFF;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFFFFFF;
    }
    switch (length) {
        case 1:
            return byte(0) < 0x80 ? byte(0) : 0xFFFFFFFF;
        case 2:
            return (byte(0) & 0xE0) == 0xC0 ? ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu) : 0xFFFFFFFF;
        case 3:
            return (byte(0) & 0xF0) == 0xE0 ? ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu)
                                            : 0xFFFFFFFF;
        default:
            return 0xFFFFFFFF;
    }
}

}  // namespace

std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    // Every white-space character is at most three bytes long in UTF-8.
    for (std::size_t length = 1; length <= 3; ++length) {
        std::uint32_t c = DecodeAt(text, pos, length);
        if (c != 0xFFFFFFFF) return IsWhiteSpaceCodePoint(c) ? length : 0;
    }
    return 0;
}

std::size_t WhiteSpaceBefore(std::string_view text, std::size_t end) {
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        std::uint32_t c = DecodeAt(text, end - length, length);
        if (c != 0xFFFFFFFF) return IsWhiteSpaceCodePoint(c) ? length : 0;
    }
    return 0;
}

std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos) {
    while (std::size_t n = WhiteSpaceAt(text, pos)) pos += n;
    return pos;
}

std::size_t SkipWhiteSpaceAndCommas(std::string_view text, std::size_t pos) {
    for (;;) {
        if (std::size_t n = WhiteSpaceAt(text, pos)) {
            pos += n;
        } else if (pos < text.size() && text[pos] == ',') {
            ++pos;
        } else {
            return pos;
        }
    }
}

std::string_view TrimWhiteSpace(std::string_view text) {
    std::size_t begin = SkipWhiteSpace(text, 0);
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t n = WhiteSpaceBefore(text, end);
        if (n == 0) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

}  // namespace orv::host
