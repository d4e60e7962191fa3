// Letter, digit and word-character tests over UTF-16 text.
#include "checker/segmentation/CharClass.h"

#include "checker/Unicode.h"

namespace nolt::CharClass {

// Classifies single UTF-16 positions, with the word test resting on the digit and letter tests; an
// offset outside the text gives 0 or false, so callers can ask about i - 1 or i + 1 unchecked.
int LetterLength(std::u16string_view text, int i) {
    if (i < 0 || i >= static_cast<int>(text.size())) return 0;
    const char32_t cp = unicode::CodePointAt(text, i);
    if (!unicode::IsLetter(cp)) return 0;
    int len = cp > 0xFFFF ? 2 : 1;
    while (i + len < static_cast<int>(text.size()) && unicode::IsCombiningMark(text[i + len])) ++len;
    return len;
}

bool IsDecimalDigitAt(std::u16string_view text, int i) {
    if (i < 0 || i >= static_cast<int>(text.size())) return false;
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') return true;
    return unicode::IsDecimalDigit(c);
}

bool IsWordChar(std::u16string_view text, int i) {
    if (i < 0 || i >= static_cast<int>(text.size())) return false;
    const char16_t c = text[i];
    if (IsDecimalDigitAt(text, i)) return true;
    if (LetterLength(text, i) > 0) return true;
    if (unicode::IsCombiningMark(c)) return true;
    // Without this, a walk unit by unit would break a word inside a letter above U+FFFF.
    return unicode::IsLowSurrogate(c);
}

}  // namespace nolt::CharClass
