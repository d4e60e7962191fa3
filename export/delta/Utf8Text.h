// UTF-8 walking for the delta utilities: code point decoding and encoding, and the white-space test they share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::exporting::delta::utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// Decodes the sequence at s[i] and moves i past it. An ill-formed sequence yields U+FFFD and consumes its maximal
// valid prefix (at least one byte), so a bad byte never hides the characters after it.
inline char32_t DecodeNext(std::string_view s, std::size_t& i) noexcept {
    auto byte = [&](std::size_t k) -> unsigned char { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // overlong forms
        if (b0 == 0xED) hi = 0x9F;  // encoded surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        ++i;
        return Replacement;
    }
    std::size_t used = 1;
    for (int k = 0; k < need; ++k, ++used) {
        if (i + used >= s.size()) {
            i += used;
            return Replacement;
        }
        unsigned char b = byte(i + used);
        if (k == 0 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) {
            i += used;
            return Replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += used;
    return cp;
}

inline void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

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
