// Sentence boundaries: terminator runs with their closers, then the tests that keep a sentence going.
#include "checker/segmentation/SentenceSplitter.h"

#include <string>

#include "checker/Unicode.h"
#include "checker/segmentation/CharClass.h"
#include "checker/segmentation/WordLists.h"

namespace nolt::SentenceSplitter {
namespace {

// Cuts a token list into sentences in one pass. Split gathers each run of touching terminators and
// closers, and IsBoundary then decides from the token before and the tokens after whether the
// sentence ends there. A refused run simply stays inside the current sentence. Ctx only borrows
// the text and tokens, and its index arguments must be valid token positions unless a method
// checks them itself.
struct Ctx {
    std::u16string_view text;
    const std::vector<Token>& tokens;

    int Count() const { return static_cast<int>(tokens.size()); }
    char16_t First(int k) const { return text[tokens[k].Start]; }
    bool IsPunct(int k) const { return tokens[k].Kind == TokenKind::Punctuation; }
    bool IsChar(int k, char16_t c) const { return IsPunct(k) && tokens[k].Length == 1 && First(k) == c; }
    bool Touches(int a, int b) const { return tokens[b].Start == tokens[a].End(); }

    std::u16string Lower(int k) const {
        std::u16string s = unicode::ToLower(text.substr(tokens[k].Start, tokens[k].Length));
        for (char16_t& c : s) {
            // Lets words typed with either apostrophe match the same list entry.
            if (c == 0x2019) c = u'\'';
        }
        return s;
    }

    bool IsTerminator(int k) const {
        if (!IsPunct(k)) return false;
        // Only the first character is tested, so a longer token such as "..." passes too.
        const char16_t c = First(k);
        return c == u'.' || c == u'!' || c == u'?' || c == 0x2026 || c == 0x203D;
    }

    bool IsCloser(int k) const {
        if (!IsPunct(k) || tokens[k].Length != 1) return false;
        const char16_t c = First(k);
        if (c == u')' || c == u']' || c == 0x2019 || c == 0x201D) return true;
        // A straight quote directly before a word may be opening the next quotation, so it is not
        // taken as a closer.
        if (c == u'"' || c == u'\'') return !CharClass::IsWordChar(text, tokens[k].End());
        return false;
    }

    static bool IsQuoteChar(char16_t c) {
        return c == u'"' || c == u'\'' || c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D;
    }

    // Looks past quotes, opening brackets and dashes to the first telling token. Numbers, other
    // punctuation and the end of the tokens count as a capital, as do letters without case,
    // because only a lower-case start speaks against a new sentence.
    bool StartsWithCapital(int k) const {
        for (; k < Count(); ++k) {
            if (IsPunct(k)) {
                const char16_t c = First(k);
                const bool skippable = (tokens[k].Length == 1 &&
                                        (IsQuoteChar(c) || c == u'(' || c == u'[' || c == 0x2013 || c == 0x2014)) ||
                                       (tokens[k].Length >= 2 && c == u'-');
                if (skippable) continue;
                return true;
            }
            if (tokens[k].Kind == TokenKind::Number) return true;
            return !unicode::IsLower(First(k));
        }
        return true;
    }

    // Looks for up to three capitalised words followed by a speech verb, as in "Mary Smith said"
    // after a quotation. A fourth capital gives up.
    bool IsTagAhead(int k) const {
        int capitals = 0;
        for (int m = k; m < Count(); ++m) {
            const Token& t = tokens[m];
            if (t.Kind == TokenKind::Word || t.Kind == TokenKind::Initial) {
                if (unicode::IsLower(First(m))) return WordLists::SpeechVerbs().contains(Lower(m));
                if (++capitals >= 4) return false;
                continue;
            }
            // Steps over the stop of a title, so "Mr. Smith said" can still be read as a tag.
            if (IsChar(m, u'.') && m > k && (tokens[m - 1].Kind == TokenKind::Word) &&
                WordLists::Titles().contains(Lower(m - 1))) {
                continue;
            }
            return false;
        }
        return false;
    }

    bool IsBoundary(int i, int j, bool closedByQuote) const {
        if (j == Count() - 1) return true;
        // No gap after the run, as with a stop inside a longer string, means no break.
        if (Touches(j, j + 1)) return false;
        const bool bareStop = IsChar(i, u'.') && i == j;
        const bool capitalNext = StartsWithCapital(j + 1);
        if (bareStop && i > 0 && Touches(i - 1, i)) {
            const Token& before = tokens[i - 1];
            if (before.Kind == TokenKind::Initial) return false;
            if (before.Kind == TokenKind::Word) {
                const std::u16string w = Lower(i - 1);
                if (WordLists::Titles().contains(w)) return false;
                if ((w == u"no" || w == u"nos") && tokens[j + 1].Kind == TokenKind::Number) return false;
                // A single letter before the stop keeps the sentence going, except as the
                // paragraph's first token, where i is 1.
                if (w.size() == 1 && unicode::IsLower(w[0]) && i > 1) return false;
                // Unlike a title, an abbreviation can end a sentence when a capital follows.
                if (WordLists::Abbreviations().contains(w) && !capitalNext) return false;
            }
        }
        // After "Go!" the words Mary said continue the sentence, while Mary left begins a new one.
        return capitalNext && (!closedByQuote || bareStop || !IsTagAhead(j + 1));
    }
};

}  // namespace

std::vector<TextSpan> Split(std::u16string_view text, const std::vector<Token>& tokens) {
    const Ctx ctx{text, tokens};
    std::vector<TextSpan> sentences;
    int start = -1;
    int k = 0;
    while (k < ctx.Count()) {
        if (start < 0) start = tokens[k].Start;
        if (!ctx.IsTerminator(k)) {
            ++k;
            continue;
        }
        const int i = k;
        int j = i;
        while (j + 1 < ctx.Count() && ctx.Touches(j, j + 1) && ctx.IsTerminator(j + 1)) ++j;
        bool quoteCloser = false;
        while (j + 1 < ctx.Count() && ctx.Touches(j, j + 1) && ctx.IsCloser(j + 1)) {
            ++j;
            if (Ctx::IsQuoteChar(ctx.First(j))) quoteCloser = true;
        }
        if (ctx.IsBoundary(i, j, quoteCloser)) {
            sentences.push_back({start, tokens[j].End() - start});
            start = -1;
        }
        // Resumes after the whole run, so its terminators are not tested again.
        k = j + 1;
    }
    // Text without a final terminator still forms a sentence: "Hi. Go on" gives {0, 3} and {4, 5},
    // and the space between belongs to neither.
    if (start >= 0 && !tokens.empty()) sentences.push_back({start, tokens.back().End() - start});
    return sentences;
}

}  // namespace nolt::SentenceSplitter
