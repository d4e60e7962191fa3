// The tokenizer: URL and e-mail recognition, words with their joiners and flags, initials and punctuation runs.
#include "checker/segmentation/Tokenizer.h"

#include "checker/Unicode.h"
#include "checker/segmentation/CharClass.h"

namespace nolt::Tokenizer {
namespace {

// Walks a UTF-16 paragraph from left to right and cuts it into tokens held as a start and a
// length. At each position that is not white space, Tokenize tries a URL, then an e-mail address,
// then a word or number, and falls back to punctuation, so the order of the tests decides which
// reading wins. The helpers keep no state and look at the text around an index, including the
// characters before it, so they need the whole paragraph and not a slice.
int Size(std::u16string_view t) {
    return static_cast<int>(t.size());
}

bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsUpperAt(std::u16string_view t, int i) {
    return i >= 0 && i < Size(t) && unicode::IsUpper(t[i]);
}

bool StartsWithIgnoreAsciiCase(std::u16string_view t, int i, std::u16string_view prefix) {
    if (Size(t) - i < Size(prefix)) return false;
    for (int k = 0; k < Size(prefix); ++k) {
        char16_t c = t[i + k];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != prefix[k]) return false;
    }
    return true;
}

bool IsJoiner(std::u16string_view t, int i, bool numeric) {
    const char16_t c = t[i];
    if (CharClass::IsApostropheVariant(c) || CharClass::IsHyphen(c)) return true;
    // A comma or full stop joins only when a digit follows, so "1,000" and "3.5" stay whole while
    // the stop in "in 1999." is left for the next token.
    if (numeric && (c == u',' || c == u'.')) return CharClass::IsDecimalDigitAt(t, i + 1);
    return false;
}

bool IsInitial(std::u16string_view t, int start, int length) {
    if (length != 1 || !IsUpperAt(t, start) || start + 1 >= Size(t) || t[start + 1] != u'.') return false;
    // The last letter of a chain such as "J.R." has no initial after it, so the capital and stop
    // before it are enough.
    if (start >= 2 && t[start - 1] == u'.' && IsUpperAt(t, start - 2)) return true;
    const int after = start + 2;
    const bool anotherFollows = (IsUpperAt(t, after) && after + 1 < Size(t) && t[after + 1] == u'.') ||
                                (after < Size(t) && t[after] == u' ' && IsUpperAt(t, after + 1) &&
                                 after + 2 < Size(t) && t[after + 2] == u'.');
    // "A" and "I" are also words, so a capital after the stop proves nothing: "J. Smith" gives an
    // initial, "I. Smith" does not, and "I. M. Smith" does.
    if (t[start] == u'A' || t[start] == u'I') return anotherFollows;
    return anotherFollows || (after < Size(t) && t[after] == u' ' && IsUpperAt(t, after + 1));
}

// The caller must have found a letter or digit at start; otherwise the length would be zero and
// Tokenize would not advance.
Token ReadWord(std::u16string_view t, int start) {
    int i = start;
    bool letter = false, digit = false, hyphenated = false;
    while (i < Size(t)) {
        if (const int len = CharClass::LetterLength(t, i); len > 0) {
            letter = true;
            i += len;
        } else if (CharClass::IsDecimalDigitAt(t, i)) {
            digit = true;
            ++i;
        } else if (CharClass::IsWordChar(t, i + 1) && IsJoiner(t, i, digit && !letter)) {
            // A joiner is reached only when a word character follows it, so a hyphen or apostrophe
            // at the end of a word stays outside and never sets this flag.
            if (CharClass::IsHyphen(t[i])) hyphenated = true;
            ++i;
        } else {
            break;
        }
    }
    Token token{start, i - start, TokenKind::Word, TokenFlags::None};
    // One digit anywhere makes the whole run a number, so "20th-century" returns here without the
    // hyphen and apostrophe flags.
    if (digit) {
        token.Kind = TokenKind::Number;
        return token;
    }
    if (hyphenated) token.Flags = token.Flags | TokenFlags::Hyphenated;
    // The quote must not follow a word character itself. With start at 1 the index passed is -1,
    // so IsWordChar has to accept positions before the text.
    if (start > 0 && CharClass::IsSingleQuote(t[start - 1]) && !CharClass::IsWordChar(t, start - 2)) {
        token.Flags = token.Flags | TokenFlags::LeadingApostrophe;
    }
    if (i < Size(t) && (t[i] == u'\'' || t[i] == 0x2019)) token.Flags = token.Flags | TokenFlags::TrailingApostrophe;
    if (IsInitial(t, start, token.Length)) token.Kind = TokenKind::Initial;
    return token;
}

int PunctuationLength(std::u16string_view t, int i) {
    const char16_t c = t[i];
    // Only repeats of the same character merge: "..." is one token of length 3, while "?!" gives
    // two tokens.
    if (c == u'.' || CharClass::IsHyphen(c)) {
        int j = i + 1;
        while (j < Size(t) && t[j] == c) ++j;
        return j - i;
    }
    // A surrogate pair is kept together so that no token boundary falls inside a code point.
    if (unicode::IsHighSurrogate(c) && i + 1 < Size(t) && unicode::IsLowSurrogate(t[i + 1])) return 2;
    return 1;
}

}  // namespace

int UrlLength(std::u16string_view t, int i) {
    if (CharClass::IsWordChar(t, i - 1)) return 0;
    bool ok = StartsWithIgnoreAsciiCase(t, i, u"http://") || StartsWithIgnoreAsciiCase(t, i, u"https://");
    if (!ok && StartsWithIgnoreAsciiCase(t, i, u"www.") && i + 4 < Size(t)) {
        ok = CharClass::LetterLength(t, i + 4) > 0 || CharClass::IsDecimalDigitAt(t, i + 4);
    }
    if (!ok) return 0;
    int end = i;
    while (end < Size(t)) {
        const char16_t c = t[end];
        if (unicode::IsWhiteSpace(c) || c == u'"' || c == u'<' || c == u'>' || c == 0x201C || c == 0x201D) break;
        ++end;
    }
    while (end > i) {
        const char16_t c = t[end - 1];
        if (c == u'!' || c == u'\'' || c == u')' || c == u',' || c == u'.' || c == u':' || c == u';' || c == u'?' ||
            c == 0x2019) {
            --end;
        } else {
            break;
        }
    }
    return end - i;
}

int EmailLength(std::u16string_view t, int i) {
    if (i >= Size(t) || !IsAsciiLetterOrDigit(t[i]) || CharClass::IsWordChar(t, i - 1)) return 0;
    int j = i;
    while (j < Size(t)) {
        const char16_t c = t[j];
        if (IsAsciiLetterOrDigit(c) || c == u'%' || c == u'_' || c == u'+' || c == u'-' || c == u'.') {
            ++j;
        } else {
            break;
        }
    }
    // The local part ends at the first character outside its set, and that character has to be the
    // at sign.
    if (j >= Size(t) || t[j] != u'@') return 0;
    const int domainStart = j + 1;
    int end = domainStart;
    while (end < Size(t) && (IsAsciiLetterOrDigit(t[end]) || t[end] == u'-' || t[end] == u'.')) ++end;
    while (end > domainStart && (t[end - 1] == u'-' || t[end - 1] == u'.')) --end;
    int lastDot = -1;
    for (int k = domainStart; k < end; ++k) {
        if (t[k] == u'.') lastDot = k;
    }
    if (lastDot <= domainStart || lastDot >= end - 1) return 0;
    return end - i;
}

std::vector<Token> Tokenize(std::u16string_view t, const std::vector<TextSpan>* skipRanges) {
    std::vector<Token> tokens;
    tokens.reserve(t.size() / 5);
    int i = 0;
    while (i < Size(t)) {
        if (unicode::IsWhiteSpace(t[i])) {
            ++i;
            continue;
        }
        Token token;
        if (const int url = UrlLength(t, i); url > 0) {
            token = {i, url, TokenKind::Url, TokenFlags::None};
        } else if (const int email = EmailLength(t, i); email > 0) {
            token = {i, email, TokenKind::Email, TokenFlags::None};
        } else if (CharClass::LetterLength(t, i) > 0 || CharClass::IsDecimalDigitAt(t, i)) {
            token = ReadWord(t, i);
        } else {
            // A combining mark or lone surrogate that starts no word stands alone, so the walk always advances.
            token = {i, PunctuationLength(t, i), TokenKind::Punctuation, TokenFlags::None};
        }
        if (TextSpan::AnyContains(skipRanges, token.Start)) token.Flags = token.Flags | TokenFlags::Skipped;
        tokens.push_back(token);
        i = token.End();
    }
    return tokens;
}

bool IsSceneBreak(std::u16string_view t) {
    for (size_t i = 0; i < t.size(); ++i) {
        const char32_t cp = unicode::CodePointAt(t, i);
        if (unicode::IsLetter(cp) || unicode::IsDecimalDigit(cp)) return false;
        // A code point above 0xFFFF fills two units, so the second is skipped rather than read as
        // a lone surrogate.
        if (cp > 0xFFFF) ++i;
    }
    return true;
}

}  // namespace nolt::Tokenizer
