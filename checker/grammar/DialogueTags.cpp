// Reading a dialogue tag: verb first ("said the old man"), pronoun first ("she said") or a subject of up to three
// words ("the old man said", "Tom said").
#include "checker/grammar/DialogueTags.h"

#include "checker/Unicode.h"
#include "checker/segmentation/WordLists.h"

namespace nolt {
namespace {

bool StartsUpper(const Paragraph& p, int i) {
    const std::u16string_view t = p.TextOf(i);
    return !t.empty() && unicode::IsUpper(unicode::CodePointAt(t, 0));
}

bool StartsLowerCase(const Paragraph& p, int i) {
    const std::u16string_view t = p.TextOf(i);
    return !t.empty() && unicode::IsLower(unicode::CodePointAt(t, 0));
}

// The paragraph start, or white space after a sentence's closing mark (and any closing quotation marks).
bool StartsSentence(std::u16string_view text, size_t at) {
    size_t k = at;
    while (k > 0 && unicode::IsWhiteSpace(text[k - 1])) --k;
    if (k == 0) return true;
    if (k == at) return false;
    while (k > 0 && (text[k - 1] == u'"' || text[k - 1] == u'\'' || text[k - 1] == 0x2019 || text[k - 1] == 0x201D))
        --k;
    if (k == 0) return false;
    const char16_t c = text[k - 1];
    return c == u'.' || c == u'!' || c == u'?' || c == 0x2026;
}

}  // namespace

DialogueTags::DialogueTags(const WordTables& tables)
    : pronouns_(tables.Get("dialogue-tag.pronouns")),
      plainVerbs_(tables.Get("dialogue-tag.plain-verbs")),
      continuations_(tables.Get("dialogue-tag.continuations")),
      determiners_(tables.Get("dialogue-tag.determiners")) {}

bool DialogueTags::IsClosingQuote(char16_t c, QuoteStyle style) {
    return style == QuoteStyle::Single ? (c == u'\'' || c == 0x2019) : (c == u'"' || c == 0x201D);
}

bool DialogueTags::IsTagVerb(const Paragraph& p, int i) {
    return p.IsWord(i) && StartsLowerCase(p, i) && WordLists::SpeechVerbs().contains(p.Lower(i));
}

bool DialogueTags::Touches(const Paragraph& p, int i) {
    return i + 1 < p.Count() && p.OnlySpacesBetween(p.Tokens[i].End(), p.Tokens[i + 1].Start);
}

bool DialogueTags::EndsAfter(const Paragraph& p, int i) {
    return i + 1 >= p.Count() || p.IsMark(i + 1, u'.') || p.IsMark(i + 1, u',');
}

bool DialogueTags::TryReadTag(const Paragraph& p, int i, int& verb, bool& startsLower, bool& endsThere) const {
    const std::u16string w = p.Lower(i);
    startsLower = StartsLowerCase(p, i);
    if (WordLists::SpeechVerbs().contains(w)) {
        const int j = i + 1;
        if (!Touches(p, i) || !p.IsWord(j)) return false;
        if (!StartsUpper(p, j)) {
            const std::u16string next = p.Lower(j);
            const bool subject =
                determiners_.contains(next) || (pronouns_.contains(next) && next != u"it" && next != u"you");
            if (!subject) return false;
        }
        verb = i;
        endsThere = EndsAfter(p, j);
        return true;
    }
    // A lower-case "i" is no pronoun here; it is read as a subject word below and fails there.
    if (pronouns_.contains(w) && p.TextOf(i) != u"i") {
        if (!Touches(p, i) || !IsTagVerb(p, i + 1)) return false;
        verb = i + 1;
        endsThere = EndsAfter(p, i + 1);
        return true;
    }
    const bool det = startsLower && determiners_.contains(w);
    if ((startsLower && !det) || continuations_.contains(w)) return false;
    for (int k = i; k <= i + 2 && p.IsWord(k) && Touches(p, k); ++k) {
        if (k > i && !det && !StartsUpper(p, k)) return false;
        if (IsTagVerb(p, k + 1)) {
            verb = k + 1;
            endsThere = EndsAfter(p, k + 1);
            return true;
        }
    }
    return false;
}

std::vector<TaggedSpeech> DialogueTags::Find(const Paragraph& p) const {
    std::vector<TaggedSpeech> found;
    if (p.Dialogue == nullptr) return found;
    const std::u16string_view text = p.Text;
    for (const TextSpan& span : p.Dialogue->Spans) {
        if (span.Length < 3) continue;
        const int32_t q = span.End() - 1;
        if (q < 0 || static_cast<size_t>(q) >= text.size() || !IsClosingQuote(text[q], p.QuoteStyle)) continue;
        // With single marks a span without a space may be a word ending in an apostrophe, unless it opens with the
        // typographic opening mark, which no apostrophe is written as, or with a straight mark where a sentence
        // starts, where no word ending in an apostrophe stands before it: 'Hello.' she said.
        if (p.QuoteStyle == QuoteStyle::Single && text[span.Start] != 0x2018 &&
            !(text[span.Start] == u'\'' && StartsSentence(text, span.Start)) &&
            text.substr(span.Start, span.Length).find(u' ') == std::u16string_view::npos) {
            continue;
        }
        const bool comma = static_cast<size_t>(q + 1) < text.size() && text[q + 1] == u',';
        const int32_t from = q + 1 + (comma ? 1 : 0);
        const int first = p.TokenAtOrAfter(from);
        if (!p.IsWord(first) || !p.OnlySpacesBetween(from, p.Tokens[first].Start)) continue;
        TaggedSpeech t;
        if (!TryReadTag(p, first, t.Verb, t.StartsLower, t.EndsThere)) continue;
        t.Quote = q;
        t.CommaAfterQuote = comma;
        t.First = first;
        t.PlainSpeechVerb = plainVerbs_.contains(p.Lower(t.Verb));
        t.PronounFirst = t.Verb == first + 1 && pronouns_.contains(p.Lower(first));
        found.push_back(t);
    }
    return found;
}

}  // namespace nolt
