// UTF-8 walking for the delta utilities: code point decoding and encoding, and the white-space test they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/Utf8.h"

namespace orv::exporting::delta::utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// Decodes the sequence at s[i] and moves i past it. An ill-formed sequence yields U+FFFD and consumes its maximal
// valid prefix (at least one byte), so a bad byte never hides the characters after it.
inline char32_t DecodeNext(std::string_view s, std::size_t& i) noexcept {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    return static_cast<char32_t>(json::utf8::DecodeOne(s, i));
}

inline void Append(std::string& out, char32_t cp) { json::utf8::Append(out, static_cast<std::uint32_t>(cp)); }

// The last code point of a text (0 for an empty one); a broken tail reads as U+FFFD.
inline char32_t LastCodePoint(std::string_view s) noexcept {
    if (s.empty()) return 0;
    std::size_t start = s.size() - 1;
    for (int back = 0; back < 3 && start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80; ++back) --start;
    std::size_t i = start;
    char32_t cp = DecodeNext(s, i);
    return i == s.size() ? cp : Replacement;
}

// The Unicode white-space property: the separators (Zs, Zl, Zp) plus tab, line feed, vertical tab, form feed,
// carriage return and next line.
inline bool IsWhiteSpace(char32_t c) noexcept {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// True for an empty text and for one made only of white space.
inline bool IsBlank(std::string_view s) noexcept {
    std::size_t i = 0;
    while (i < s.size()) {
        if (!IsWhiteSpace(DecodeNext(s, i))) return false;
    }
    return true;
}

}  // namespace orv::exporting::delta::utf8
