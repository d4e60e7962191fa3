// UTF-8 decoding and encoding: the one decoder every subsystem uses, with one rule for ill-formed input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ByteScan.h"

namespace orv::base::utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

inline bool IsContinuation(unsigned char b) noexcept {
    return (b & 0xC0) == 0x80;
}

// Decodes the sequence at s[i] and moves i past it. An ill-formed sequence yields U+FFFD and consumes only its
// maximal valid prefix (at least one byte): one replacement per maximal subpart, as Unicode recommends, so a bad
// byte never hides the characters after it.
inline char32_t DecodeNext(std::string_view s, std::size_t& i) noexcept {
    auto at = [&](std::size_t k) -> unsigned char {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
    };
    const unsigned char b0 = at(0);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        ++i;
        return Replacement;
    }
    std::size_t used = 1;
    for (int k = 0; k < need; ++k) {
        const unsigned char b = at(used);
        const bool ok = i + used < s.size() && (k == 0 ? (b >= lo && b <= hi) : IsContinuation(b));
        if (!ok) {
            i += used;
            return Replacement;
        }
        cp = (cp << 6) | (b & 0x3F);
        ++used;
    }
    i += used;
    return cp;
}

// True when the bytes from `begin` to `end` are the real character U+FFFD rather than a replaced broken sequence.
inline bool IsEncodedReplacement(std::string_view s, std::size_t begin, std::size_t end) noexcept {
    return s.substr(begin, end - begin) == "\xEF\xBF\xBD";
}

// The length of the well-formed sequence that starts with the byte 0x80 or above at p[0], `left` bytes being readable
// from there, or 0 when it is ill-formed (Unicode's table of well-formed byte sequences: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF).
inline std::size_t WellFormedLength(const unsigned char* p, std::size_t left) noexcept {
    const unsigned char b0 = p[0];
    if (b0 < 0xC2) return 0;
    if (b0 < 0xE0) return left >= 2 && IsContinuation(p[1]) ? 2 : 0;
    if (b0 < 0xF0) {
        if (left < 3) return 0;
        const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
        return p[1] >= lo && p[1] <= hi && IsContinuation(p[2]) ? 3 : 0;
    }
    if (b0 > 0xF4 || left < 4) return 0;
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= lo && p[1] <= hi && IsContinuation(p[2]) && IsContinuation(p[3]) ? 4 : 0;
}

// Whether every sequence in s is well formed, so that decoding and re-encoding would give the same bytes.
inline bool IsValid(std::string_view s) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    for (;;) {
        // Prose is mostly ASCII with a curly quote or an accent now and then: pass the runs between them whole, and
        // walk a run of other characters (a word in another script) sequence by sequence.
        i = FindHighByte(s.data(), i, n);
        if (i >= n) return true;
        do {
            const std::size_t length = WellFormedLength(p + i, n - i);
            if (length == 0) return false;
            i += length;
        } while (i < n && p[i] >= 0x80);
    }
}

// Appends the UTF-8 form of a code point (which the caller keeps within U+10FFFF).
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
    for (int back = 0; back < 3 && start > 0 && IsContinuation(static_cast<unsigned char>(s[start])); ++back) --start;
    std::size_t i = start;
    const char32_t cp = DecodeNext(s, i);
    return i == s.size() ? cp : Replacement;
}

// The Unicode White_Space property: the separators (Zs, Zl, Zp) plus tab, line feed, vertical tab, form feed,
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

}  // namespace orv::base::utf8
