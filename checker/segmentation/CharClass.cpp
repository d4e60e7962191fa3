// Letter, digit and word-character tests over UTF-16 text.
#include "checker/segmentation/CharClass.h"

#include "checker/Unicode.h"

namespace nolt::CharClass {

bool IsCombiningMark(char16_t c) {
    return !unicode::IsSurrogate(c) && unicode::IsCombiningMark(c);
}

int LetterLength(std::u16string_view text, int i) {
    if (i < 0 || i >= static_cast<int>(text.size())) return 0;
    int len = 0;
    const char16_t c = text[i];
    if (unicode::IsHighSurrogate(c)) {
        if (i + 1 < static_cast<int>(text.size()) && unicode::IsLowSurrogate(text[i + 1]) &&
            unicode::IsLetter(unicode::CodePointAt(text, i))) {
            len = 2;
        }
    } else if (!unicode::IsSurrogate(c) && unicode::IsLetter(c)) {
        len = 1;
    }
    if (len == 0) return 0;
    while (i + len < static_cast<int>(text.size()) && IsCombiningMark(text[i + len])) ++len;
    return len;
}

bool IsDecimalDigitAt(std::u16string_view text, int i) {
    if (i < 0 || i >= static_cast<int>(text.size())) return false;
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') return true;
    return !unicode::IsSurrogate(c) && unicode::IsDecimalDigit(c);
}

bool IsWordChar(std::u16string_view text, int i) {
    if (i < 0 || i >= static_cast<int>(text.size())) return false;
    const char16_t c = text[i];
    if (IsDecimalDigitAt(text, i)) return true;
    if (LetterLength(text, i) > 0) return true;
    if (IsCombiningMark(c)) return true;
    return unicode::IsLowSurrogate(c);
}

}  // namespace nolt::CharClass
