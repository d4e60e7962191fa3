// Character tests, case mapping and UTF-8/UTF-16 conversion over ICU, shared by every part of the checker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nolt::unicode {

// A surrogate half is none of these (its category is Cs), so a lone UTF-16 unit may be tested as it is.
bool IsLetter(char32_t c);
bool IsDecimalDigit(char32_t c);
bool IsUpper(char32_t c);
bool IsLower(char32_t c);
bool IsCombiningMark(char32_t c);
bool IsWhiteSpace(char32_t c);

// Simple (one-to-one) invariant case mapping, so lengths and offsets never move.
char16_t ToLower(char16_t c);
char16_t ToUpper(char16_t c);
std::u16string ToLower(std::u16string_view s);
std::u16string ToUpper(std::u16string_view s);

inline bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
inline bool IsSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The NFC form of s into out, answering true; false, leaving out alone, when s is already in NFC.
bool ToNfc(std::u16string_view s, std::u16string& out);

// Code point at i: a whole surrogate pair when one starts there, else the single unit.
char32_t CodePointAt(std::u16string_view s, size_t i);

// UTF-16 units of UTF-8 text by the system's one decoder: each ill-formed subpart (a truncated sequence, an overlong
// form, an encoded surrogate, a stray continuation byte) becomes one U+FFFD, so a bad byte hides nothing after it.
std::u16string FromUtf8(std::string_view utf8);
// The same conversion for data that must be well formed (the packed word lists): false, with out empty, when any
// sequence is ill-formed.
bool TryFromUtf8(std::string_view utf8, std::u16string& out);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace nolt::unicode
