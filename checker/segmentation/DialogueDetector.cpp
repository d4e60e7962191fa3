// Quotation marks classified by their surroundings, paired within a paragraph and carried over paragraph breaks.
#include "checker/segmentation/DialogueDetector.h"

#include <algorithm>

#include "checker/Unicode.h"
#include "checker/segmentation/CharClass.h"
#include "checker/segmentation/WordLists.h"

namespace nolt {
namespace {

// Turns quotation characters into dialogue spans in layers. Classify judges from the neighbours,
// and from whether a quotation is open, if a character opens, closes or is no mark at all;
// ScanMarks pairs the marks from left to right; Detect adds what is carried in from the paragraph
// before and settles what becomes of a quotation left open. DetectDocument runs Detect over the
// paragraphs in order, since the state at the end of one feeds the next, and asks
// ContinuationLength to look ahead before an open quotation may cross a paragraph break.
enum class Mark { None = 0, Open = 1, Close = 2 };

struct Scan {
    std::vector<TextSpan> Spans;
    int Unmatched = 0;
    // Start of the outermost open quotation; still 0 or more after a scan only when the text ended
    // inside one.
    int OpenAt = -1;
    bool Nested = false;
};

int Size(std::u16string_view t) {
    return static_cast<int>(t.size());
}

bool LooksLikeOpening(std::u16string_view t, int i) {
    bool leftOk = i == 0;
    if (!leftOk) {
        const char16_t b = t[i - 1];
        leftOk = unicode::IsWhiteSpace(b) || b == u'"' || b == u'\'' || b == u'(' || b == u'-' || b == u'[' ||
                 b == 0x2013 || b == 0x2014 || b == 0x2018 || b == 0x201C;
    }
    return leftOk && i + 1 < Size(t) && !unicode::IsWhiteSpace(t[i + 1]);
}

bool LooksLikeClosing(std::u16string_view t, int i) {
    // IsWordChar is false past the end, so a mark in last position can close.
    return i > 0 && !unicode::IsWhiteSpace(t[i - 1]) && !CharClass::IsWordChar(t, i + 1);
}

Mark ClassifyDouble(std::u16string_view t, int i, bool inside) {
    const char16_t c = t[i];
    if (c == 0x201C) return Mark::Open;
    if (c == 0x201D) return Mark::Close;
    if (c != u'"') return Mark::None;
    const bool opening = LooksLikeOpening(t, i);
    const bool closing = LooksLikeClosing(t, i);
    // Both tests can pass or fail together, and then the state decides: the mark closes inside a
    // quotation and opens outside one. A mark with a space on each side fails both and is settled
    // this way.
    if (inside ? (opening && !closing) : (opening || !closing)) return Mark::Open;
    return Mark::Close;
}

// The lower-cased run of letters and inner apostrophes starting at i, with U+2019 read as U+0027.
std::u16string WordAfter(std::u16string_view t, int i) {
    std::u16string w;
    int j = i;
    while (j < Size(t)) {
        if (CharClass::IsWordChar(t, j)) {
            w.push_back(unicode::ToLower(t[j]));
        } else if (CharClass::IsSingleQuote(t[j]) && CharClass::IsWordChar(t, j + 1) && j > i) {
            // j > i keeps a quote at the starting offset from passing as an inner apostrophe.
            w.push_back(u'\'');
        } else {
            break;
        }
        ++j;
    }
    return w;
}

// The lower-cased word ending just before i, and where it starts.
std::u16string WordBefore(std::u16string_view t, int i, int& start) {
    int j = i - 1;
    while (j >= 0) {
        if (CharClass::IsWordChar(t, j)) {
            --j;
        } else if (CharClass::IsSingleQuote(t[j]) && CharClass::IsWordChar(t, j - 1) &&
                   CharClass::IsWordChar(t, j + 1)) {
            --j;
        } else {
            break;
        }
    }
    // j rests on the character before the word, or on -1. With no word before i, start equals i
    // and the result is empty.
    start = j + 1;
    std::u16string w;
    for (int k = start; k < i; ++k) w.push_back(t[k] == 0x2019 ? u'\'' : unicode::ToLower(t[k]));
    return w;
}

// Counts runs of word characters in [from, to). An apostrophe ends a run, so "don't" counts as
// two.
int CountWords(std::u16string_view t, int from, int to) {
    int count = 0;
    bool inWord = false;
    for (int k = from; k < to; ++k) {
        const bool w = CharClass::IsWordChar(t, k);
        if (w && !inWord) ++count;
        inWord = w;
    }
    return count;
}

Mark ClassifySingle(std::u16string_view t, int i, bool inside, int openedAt) {
    const char16_t c = t[i];
    if (!CharClass::IsSingleQuote(c)) return Mark::None;
    const bool before = CharClass::IsWordChar(t, i - 1);
    const bool after = CharClass::IsWordChar(t, i + 1);
    // Letters on both sides make it an apostrophe, as in "don't", whatever the state.
    if (before && after) return Mark::None;
    if (!before && !after) {
        if (c == 0x2018) return Mark::Open;
        const bool afterWhite = i == 0 || unicode::IsWhiteSpace(t[i - 1]);
        if (!inside || afterWhite) {
            if (c == u'\'' && LooksLikeOpening(t, i)) return Mark::Open;
            if (inside || afterWhite) return Mark::None;
        }
        // The mark follows something other than white space or a word, as in 'Go!', and closes.
        // With no quotation open, ScanMarks counts it as unmatched.
        return Mark::Close;
    }
    if (after) {  // before a word
        if (c == 0x2018) return Mark::Open;
        // Read as the apostrophe of a shortened word, never as an opening.
        if (c == 0x2019) return Mark::None;
        if (!inside) return LooksLikeOpening(t, i) ? Mark::Open : Mark::None;
        // The elision list is consulted only inside a quotation; outside one, a straight mark
        // before a listed word can still open.
        if (WordLists::LeadingElisions().contains(WordAfter(t, i + 1))) return Mark::None;
        return LooksLikeOpening(t, i) ? Mark::Open : Mark::None;
    }
    // After a word.
    if (c == 0x2018 || !inside) return Mark::None;
    int wordStart = 0;
    const std::u16string w = WordBefore(t, i, wordStart);
    // When only white space, double quotes and closing brackets remain, no later single quote
    // could end the quotation, so this one must, even after an elision or a plural.
    bool onlyClosersFollow = true;
    for (int k = i + 1; k < Size(t); ++k) {
        const char16_t f = t[k];
        if (!(unicode::IsWhiteSpace(f) || f == u'"' || f == u')' || f == u']' || f == 0x201D)) {
            onlyClosersFollow = false;
            break;
        }
    }
    if (onlyClosersFollow) return Mark::Close;
    // A quotation of one word closes here before the elision tests can claim its mark. The
    // openedAt >= 0 test matters because FirstMark passes -1, and -1 + 1 would match a word at
    // offset 0.
    if (openedAt >= 0 && openedAt + 1 == wordStart) return Mark::Close;
    if (WordLists::TrailingElisions().contains(w)) return Mark::None;
    // Reads a dropped g, as in "runnin'"; the length test lets "in" or "kin" close.
    if (w.size() > 3 && w.ends_with(u"in")) return Mark::None;
    if (!w.ends_with(u"s")) return Mark::Close;
    // After an s, a possessive is considered only if one space and a lower-case letter follow.
    if (i + 2 >= Size(t) || t[i + 1] != u' ' || !unicode::IsLower(t[i + 2])) {
        return Mark::Close;
    }
    // The count includes the word before the mark. After 'the boys it is 2 and the mark closes;
    // after 'he took all the boys it is 5, so the mark is taken as a possessive and the quotation
    // stays open.
    return CountWords(t, openedAt + 1, i) >= 4 ? Mark::None : Mark::Close;
}

Mark Classify(std::u16string_view t, int i, QuoteStyle style, bool inside, int openedAt) {
    return style == QuoteStyle::Double ? ClassifyDouble(t, i, inside) : ClassifySingle(t, i, inside, openedAt);
}

// The first quotation character that classifies as a mark when read as if inside a quotation, or -1.
int FirstMark(std::u16string_view t, QuoteStyle style, const std::vector<TextSpan>* skip, Mark& mark) {
    for (int i = 0; i < Size(t); ++i) {
        if (TextSpan::AnyContains(skip, i)) continue;
        // No opening position is known here, so -1 makes the word count in ClassifySingle start at
        // offset 0.
        const Mark m = Classify(t, i, style, true, -1);
        if (m != Mark::None) {
            mark = m;
            return i;
        }
    }
    mark = Mark::None;
    return -1;
}

// With nesting, an opening inside a quotation goes one level deeper and needs its own close;
// without it, each new opening replaces the one before.
Scan ScanMarks(std::u16string_view t, QuoteStyle style, const std::vector<TextSpan>* skip, bool nesting) {
    Scan scan;
    int depth = 0;
    for (int i = 0; i < Size(t); ++i) {
        const Mark m = Classify(t, i, style, depth > 0, scan.OpenAt);
        // Marks in skipped ranges take no part in pairing and leave the depth as it was.
        if (m == Mark::None || TextSpan::AnyContains(skip, i)) continue;
        if (m == Mark::Open) {
            if (depth == 0) {
                depth = 1;
                scan.OpenAt = i;
            } else if (nesting) {
                ++depth;
                scan.Nested = true;
            } else {
                // The earlier opening is given up and counted, and pairing restarts from this one.
                ++scan.Unmatched;
                scan.OpenAt = i;
            }
        } else if (depth == 0) {
            ++scan.Unmatched;
        } else if (--depth == 0) {
            // Inner pairs give no span of their own; the outermost one includes both of its marks,
            // hence + 1.
            scan.Spans.push_back({scan.OpenAt, i - scan.OpenAt + 1});
            scan.OpenAt = -1;
        }
    }
    if (depth == 0) scan.OpenAt = -1;
    return scan;
}

// Only the first character that is not white space decides, so a blank paragraph gives false.
bool StartsWithOpening(std::u16string_view t, QuoteStyle style) {
    for (int i = 0; i < Size(t); ++i) {
        if (unicode::IsWhiteSpace(t[i])) continue;
        const char16_t c = t[i];
        return style == QuoteStyle::Double ? (c == u'"' || c == 0x201C) : (c == u'\'' || c == 0x2018);
    }
    return false;
}

const std::vector<TextSpan>* Provide(const DialogueDetector::RangeProvider& provider, size_t index) {
    // Calling an empty std::function would throw.
    return provider ? provider(index) : nullptr;
}

}  // namespace

std::string DialogueResult::ToString() const {
    std::string s = "DialogueResult { Spans = [";
    for (size_t i = 0; i < Spans.size(); ++i) s += (i ? ", " : "") + Spans[i].ToString();
    s += "], EndsInDialogue = ";
    s += EndsInDialogue ? "True" : "False";
    s += ", UnmatchedQuotes = " + std::to_string(UnmatchedQuotes) + " }";
    return s;
}

DialogueResult DialogueDetector::Detect(std::u16string_view t, QuoteStyle style, bool startsInDialogue,
                                        const std::vector<TextSpan>* skipRanges,
                                        const std::vector<TextSpan>* dialogueRanges, bool allowOpenEnd,
                                        bool wholeParagraph) {
    DialogueResult result;
    if (wholeParagraph) {
        result.Spans.push_back({0, Size(t)});
        result.EndsInDialogue = true;
        return result;
    }
    int carriedClose = -1;
    int unmatched = 0;
    std::vector<TextSpan> skip = skipRanges ? *skipRanges : std::vector<TextSpan>{};
    // A paragraph that repeats the opening mark is scanned afresh, with that mark as the start of
    // its own span. Otherwise the carried quotation must find its close first.
    if (startsInDialogue && !StartsWithOpening(t, style)) {
        Mark mark;
        const int p = FirstMark(t, style, skipRanges, mark);
        if (p >= 0 && mark == Mark::Close) {
            carriedClose = p;
            // Hides the text up to the carried close from ScanMarks, which would otherwise count
            // that mark as unmatched.
            skip.push_back({0, p + 1});
        } else {
            // The carried quotation meets an opening or no mark at all, so it counts as never
            // closed.
            unmatched = 1;
        }
    }
    Scan scan = ScanMarks(t, style, &skip, true);
    // An opening without a close can swallow later pairs. In "A "B" C the nested scan ends at
    // depth 1 with no span; the second scan counts the mark at 0 as unmatched and returns the span
    // at 3 with length 3.
    if (scan.OpenAt >= 0 && scan.Nested) scan = ScanMarks(t, style, &skip, false);
    if (carriedClose >= 0) result.Spans.push_back({0, carriedClose + 1});
    result.Spans.insert(result.Spans.end(), scan.Spans.begin(), scan.Spans.end());
    result.UnmatchedQuotes = unmatched + scan.Unmatched;
    if (scan.OpenAt >= 0) {
        if (allowOpenEnd) {
            // Dialogue runs to the end of the paragraph, and the caller carries it on.
            result.Spans.push_back({scan.OpenAt, Size(t) - scan.OpenAt});
            result.EndsInDialogue = true;
        } else {
            ++result.UnmatchedQuotes;
        }
    }
    if (dialogueRanges && !dialogueRanges->empty()) {
        result.Spans.insert(result.Spans.end(), dialogueRanges->begin(), dialogueRanges->end());
        // The supplied ranges were appended, so order by start must be restored. Overlaps are
        // kept, and on equal starts the detected span stays first.
        std::stable_sort(result.Spans.begin(), result.Spans.end(),
                         [](const TextSpan& a, const TextSpan& b) { return a.Start < b.Start; });
    }
    return result;
}

int DialogueDetector::ContinuationLength(const std::vector<std::u16string>& paragraphs, size_t first, QuoteStyle style,
                                         const RangeProvider& skipRanges) {
    if (first < paragraphs.size() && StartsWithOpening(paragraphs[first], style)) return 0;
    // The search covers at most nine paragraphs. A close in the first gives 0, one in the third
    // gives 2, the number of paragraphs lying wholly inside the quotation; an opening met first
    // gives -1.
    for (size_t k = 0; k < 9 && first + k < paragraphs.size(); ++k) {
        Mark mark;
        if (FirstMark(paragraphs[first + k], style, Provide(skipRanges, first + k), mark) >= 0) {
            return mark == Mark::Open ? -1 : static_cast<int>(k);
        }
    }
    return -1;
}

std::vector<DialogueResult> DialogueDetector::DetectDocument(const std::vector<std::u16string>& paragraphs,
                                                             QuoteStyle style, const RangeProvider& skipRanges,
                                                             const RangeProvider& dialogueRanges) {
    std::vector<DialogueResult> results;
    results.reserve(paragraphs.size());
    bool carried = false;
    int forced = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        DialogueResult r;
        // These paragraphs were found by the look-ahead to hold no mark, so they are dialogue from
        // end to end. carried stays true for the paragraph with the close.
        if (forced > 0) {
            r = Detect(paragraphs[i], style, true, nullptr, nullptr, true, true);
            carried = true;
            --forced;
        } else {
            const auto* skip = Provide(skipRanges, i);
            const auto* extra = Provide(dialogueRanges, i);
            r = Detect(paragraphs[i], style, carried, skip, extra, true, false);
            if (r.EndsInDialogue && i + 1 < paragraphs.size()) {
                const int k = ContinuationLength(paragraphs, i + 1, style, skipRanges);
                if (k < 0) {
                    // The quotation cannot be carried, so the paragraph is read again with its
                    // open end counted as unmatched, which also stops the carry. The last
                    // paragraph is not checked and may end in dialogue.
                    r = Detect(paragraphs[i], style, carried, skip, extra, false, false);
                } else {
                    forced = k;
                }
            }
            carried = r.EndsInDialogue;
        }
        results.push_back(std::move(r));
    }
    return results;
}

}  // namespace nolt
