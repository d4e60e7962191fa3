// A lower-case word starting a sentence after a full stop, or starting a paragraph that continues nothing.
#include "checker/grammar/rules/SentenceCapitalRule.h"

#include <unordered_set>

#include "checker/Unicode.h"
#include "checker/segmentation/WordLists.h"

namespace nolt {

// Looks at each word that begins in lower case and works backwards to see whether a sentence
// starts there. CheckParagraph steps over opening marks and one closing quote, then asks
// EndsSentence about the full stop it reaches. Dialogue tags, unusual words and speech that is
// lower-case from its start are excused. Findings are kept only if the paragraph yields a single
// one, so the result is not final until the whole paragraph has been read.
SentenceCapitalRule::SentenceCapitalRule(const WordTables& tables)
    : abbreviations_(tables.Get("sentence-capital.abbreviations")), tags_(tables) {}

const RuleInfo& SentenceCapitalRule::Info() const {
    static const RuleInfo info = DescribeRule<SentenceCapitalRule>({
        "Sentence capitals",
        "Flags a sentence that starts with a lowercase letter after a full stop. The first word of a paragraph is not "
        "checked, because lines of verse and paragraphs that carry on after a break often start in lowercase. "
        "Abbreviations (\"etc.\", \"Mr.\"), trailing-off dots and dialogue tags (\u201CWhy?\u201D she asked) are not "
        "sentence starts.",
        {"He left. she stayed.", "the door was open.", "The lords gathered at the end. the singing began.",
         "\u201CGo.\u201D he turned away.", "The road was long. it wound through the hills."},
        {"He left. She stayed.", "\u201CWhy?\u201D she asked.", "He waited... and waited.",
         "They sold nails, rope, etc. and little else.", "It cost approx. five crowns.", "The Louis XV. clock struck.",
         "See chap. ii. for more.", "Ten per cent. of the men were sick.", "She wrote: no. not now. not ever.",
         "\u201Cyou are a long walker. you find me here,\u201D she said."},
        RuleCategory::Mechanics,
        false,
    });
    return info;
}

// Curly quotes and brackets show their direction, but a straight quote does not. It counts as
// opening only at the start of the text or after white space.
bool SentenceCapitalRule::IsOpener(const Paragraph& p, int k) {
    const Token& t = p.Tokens[k];
    if (t.Kind != TokenKind::Punctuation || t.Length != 1) return false;
    const char16_t c = p.Text[t.Start];
    if (c == u'(' || c == u'[' || c == 0x2018 || c == 0x201C) return true;
    return (c == u'"' || c == u'\'') && (t.Start == 0 || unicode::IsWhiteSpace(p.Text[t.Start - 1]));
}

// A straight quote is accepted without looking at its surroundings. The caller has already stepped
// over the opening ones, so one that reaches this test did not follow white space.
bool SentenceCapitalRule::IsCloser(const Paragraph& p, int k) {
    const Token& t = p.Tokens[k];
    if (t.Kind != TokenKind::Punctuation || t.Length != 1) return false;
    const char16_t c = p.Text[t.Start];
    return c == u'"' || c == u'\'' || c == 0x2019 || c == 0x201D;
}

// Only a full stop touching a word of two or more letters can end a sentence, which leaves out
// initials such as "J." and spaced or repeated dots.
bool SentenceCapitalRule::EndsSentence(const Paragraph& p, int k) const {
    if (!p.IsMark(k, u'.') || k == 0) return false;
    const Token& word = p.Tokens[k - 1];
    if (!p.IsWord(k - 1) || word.End() != p.Tokens[k].Start || word.Length <= 1) return false;
    const std::u16string w = p.Lower(k - 1);
    // "Cent" depends on the word before it. In "Ten per cent. of the men" the stop is token 3 and
    // token 1 is "per", so no sentence ends; "one cent." does end one.
    if (w == u"cent") return k < 2 || !p.IsWord(k - 2) || p.Lower(k - 2) != u"per";
    // A word with a stop inside it, such as "e.g", is taken as an abbreviation even when no list
    // has it.
    if (WordLists::Titles().contains(w) || WordLists::Abbreviations().contains(w) || abbreviations_.contains(w) ||
        w.find(u'.') != std::u16string::npos) {
        return false;
    }
    return !IsRomanNumeral(w);
}

// Expects lower-case text and looks only at which letters occur, not at their order, so "xv" and
// "ii" pass and so does "did". Empty text passes too, which is why IsOrdinaryWord tests for it
// first.
bool SentenceCapitalRule::IsRomanNumeral(std::u16string_view s) {
    return s.find_first_not_of(u"ivxlcdm") == std::u16string_view::npos;
}

// Refuses words for which a capital would be doubtful: single letters other than "a", numerals
// such as "ii", and words with a capital or digit further in.
bool SentenceCapitalRule::IsOrdinaryWord(const Paragraph& p, int m) {
    const std::u16string_view t = p.TextOf(m);
    if (t.empty() || (t.size() == 1 && t != u"a") || IsRomanNumeral(t)) return false;
    for (char16_t c : t) {
        if (unicode::IsUpper(c) || unicode::IsDecimalDigit(c)) return false;
    }
    return true;
}

// Recognizes a speaker whose words are written without capitals. It takes the speech around the
// offset and looks at its first token that is not punctuation: in "you are a long walker. you find
// me here" that is "you", so the second "you" is excused. Spans include their start but not their
// end.
bool SentenceCapitalRule::SpeechStartsLowercase(const Paragraph& p, int32_t offset) {
    if (p.Dialogue == nullptr) return false;
    for (const TextSpan& span : p.Dialogue->Spans) {
        if (span.Start > offset || offset >= span.End()) continue;
        int k = p.TokenAtOrAfter(span.Start);
        while (k < p.Count() && p.Tokens[k].Kind == TokenKind::Punctuation) ++k;
        if (k >= p.Count() || p.Tokens[k].Start >= span.End()) return false;
        return unicode::IsLower(unicode::CodePointAt(p.TextOf(k), 0));
    }
    return false;
}

void SentenceCapitalRule::CheckParagraph(const Paragraph& p, std::vector<Finding>& findings) const {
    // The list may already hold findings from earlier work, so the limit at the end counts and
    // removes only those added after this point.
    const size_t before = findings.size();
    // Filled on the first quoted sentence that needs it and then reused, so paragraphs without one
    // never search for tags.
    std::optional<std::unordered_set<int>> tagStarts;
    for (int m = 0; m < p.Count(); ++m) {
        if (!p.IsWord(m) || HasFlag(p.Tokens[m].Flags, TokenFlags::LeadingApostrophe)) continue;
        if (!unicode::IsLower(unicode::CodePointAt(p.TextOf(m), 0))) continue;
        int e = m - 1;
        while (e >= 0 && IsOpener(p, e)) --e;
        // Nothing but opening marks stands before the word, so it starts the paragraph. It is
        // checked unless the paragraph carries on an earlier sentence.
        if (e < 0) {
            if (p.ContinuesSentence) continue;
        } else {
            bool afterQuote = false;
            // The quote must touch the mark before it. For "Go." followed by "he turned", e moves
            // from the quote back to the full stop, which is what EndsSentence needs.
            if (IsCloser(p, e) && e > 0 && p.Tokens[e - 1].End() == p.Tokens[e].Start) {
                afterQuote = true;
                --e;
            }
            const int32_t end = p.Tokens[e].End();
            const int32_t start = p.Tokens[m].Start;
            // The gap is measured from the full stop, so it includes any closing quote. It must
            // contain a space, which leaves joined text such as "end.the" alone.
            const bool followsEnd = EndsSentence(p, e) && start > end &&
                                    p.Text.substr(end, start - end).find(u' ') != std::u16string_view::npos;
            if (!followsEnd) continue;
            if (afterQuote) {
                // A full stop inside the quote before "she said" is another rule's finding, not a sentence start.
                if (!tagStarts) {
                    tagStarts.emplace();
                    for (const TaggedSpeech& t : tags_.Find(p)) tagStarts->insert(t.First);
                }
                // The set holds the token index at which each tag begins, so "she" in a tag after
                // "Go." is skipped while other words after the quote are still checked.
                if (tagStarts->contains(m)) continue;
            }
        }
        if (!IsOrdinaryWord(p, m) || SpeechStartsLowercase(p, p.Tokens[m].Start)) continue;
        std::u16string fixed(p.TextOf(m));
        fixed[0] = unicode::ToUpper(fixed[0]);
        const Token& t = p.Tokens[m];
        findings.push_back({t.Start,
                            t.Length,
                            u"A sentence starts with a capital letter: " + Quoted(fixed) + u".",
                            u"This word starts a sentence.",
                            {{fixed, t.Start, t.Length}}});
    }
    // Two or more in one paragraph are a voice written without capitals, not slips.
    if (findings.size() - before >= 2) findings.resize(before);
}

}  // namespace nolt
