// UTF-16 for the parts that count in UTF-16 code units (the checker's offsets, the search's snippets): the one
// conversion both ways, on the UTF-8 decoder's rule for ill-formed input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace orv::base::utf16 {

inline bool IsHighSurrogate(char16_t c) noexcept {
    return c >= 0xD800 && c <= 0xDBFF;
}

inline bool IsLowSurrogate(char16_t c) noexcept {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// One U+FFFD per maximal ill-formed subpart, as the UTF-8 decoder reads it.
inline void AppendFromUtf8(std::u16string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
            continue;
        }
        const char32_t cp = utf8::DecodeNext(utf8, i);
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
}

inline std::u16string FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    AppendFromUtf8(out, utf8);
    return out;
}

// A lone surrogate has no UTF-8 form and becomes U+FFFD, so every text written out is valid UTF-8.
inline std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() + utf16.size() / 2);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (IsHighSurrogate(utf16[i]) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(utf16[i]) || IsLowSurrogate(utf16[i])) {
            cp = utf8::Replacement;
        }
        utf8::Append(out, cp);
    }
    return out;
}

}  // namespace orv::base::utf16
