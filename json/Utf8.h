// UTF-8 decoding and encoding shared by the JSON writer and reader and by the rich-text model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::json::utf8 {

inline bool IsContinuation(unsigned char b) noexcept {
    return (b & 0xC0) == 0x80;
}

// Decodes one sequence starting at s[i] (a byte >= 0x80) and moves i past it. An ill-formed sequence yields
// U+FFFD and consumes only its maximal valid prefix (at least one byte): one replacement per maximal subpart.
inline std::uint32_t DecodeOne(std::string_view s, std::size_t& i) noexcept {
    auto at = [&](std::size_t k) -> unsigned char {
        return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
    };
    unsigned char b0 = at(0);
    int need;
    unsigned char lo = 0x80, hi = 0xBF;
    std::uint32_t cp;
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
        return 0xFFFD;
    }
    std::size_t used = 1;
    for (int k = 0; k < need; ++k) {
        unsigned char b = at(used);
        bool ok = i + used < s.size() && (k == 0 ? (b >= lo && b <= hi) : IsContinuation(b));
        if (!ok) {
            i += used;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
        ++used;
    }
    i += used;
    return cp;
}

inline void Append(std::string& out, std::uint32_t cp) {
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

}  // namespace orv::json::utf8
