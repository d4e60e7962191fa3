// Character classes the tokenizer, the dialogue detector and the spell checker agree on.
#pragma once

#include <string_view>

namespace nolt::CharClass {

inline bool IsApostropheVariant(char16_t c) {
    return c == u'\'' || c == u'`' || c == 0x00B4 || c == 0x02BC || c == 0x2018 || c == 0x2019;
}
inline bool IsSingleQuote(char16_t c) {
    return c == u'\'' || c == 0x2018 || c == 0x2019;
}
inline bool IsDoubleQuote(char16_t c) {
    return c == u'"' || c == 0x201C || c == 0x201D;
}
inline bool IsHyphen(char16_t c) {
    return c == u'-' || c == 0x2010 || c == 0x2011;
}

// Length of the letter at i with its combining marks (2+ for a surrogate pair), 0 when no letter starts there.
int LetterLength(std::u16string_view text, int i);
bool IsWordChar(std::u16string_view text, int i);
bool IsDecimalDigitAt(std::u16string_view text, int i);

}  // namespace nolt::CharClass
