// The corpus-trained word-type tagger: describes each token, then finds the cheapest type path through the sentence.
#include "checker/grammar/Tagger.h"

#include <algorithm>
#include <vector>

#include "checker/Unicode.h"
#include "checker/segmentation/CharClass.h"

namespace nolt {
namespace {

// Picks a type for each token by a lowest-cost search over the sentence. Tag normalises a word,
// has Describe turn it into a forced type or a table of costs, and uses Key to look up a
// transition row of the word's own. It then fills a table of path costs from left to right, with
// back pointers, and walks back from the cheapest ending. Lower is better throughout, and
// kImpossible marks a type or path that cannot be used. The tagger keeps no results between calls.
constexpr int32_t kImpossible = 0x1FFFFFFF;

// Only the word is folded, so the tail must be given in lower case. The length test keeps the
// index below from wrapping.
bool EndsWithIgnoringCase(std::u16string_view word, std::u16string_view tail) {
    if (word.size() < tail.size()) return false;
    for (size_t k = 0; k < tail.size(); ++k) {
        if (unicode::ToLower(word[word.size() - tail.size() + k]) != tail[k]) return false;
    }
    return true;
}

bool EqualsIgnoringCase(std::u16string_view word, std::u16string_view lower) {
    return word.size() == lower.size() && EndsWithIgnoringCase(word, lower);
}

// Changes one unit at a time, so the length stays the same up to the buffer's size. The view
// points into the buffer and is lost when that is reused.
std::u16string_view LowerInto(std::u16string_view word, std::span<char16_t, Tagger::kMaxWord> buffer) {
    const size_t n = std::min(word.size(), buffer.size());
    for (size_t k = 0; k < n; ++k) buffer[k] = unicode::ToLower(word[k]);
    return {buffer.data(), n};
}

bool IsUpperStart(std::u16string_view word) {
    return !word.empty() && unicode::IsUpper(word[0]);
}

}  // namespace

Tagger::CostTable Tagger::Costs(std::initializer_list<std::pair<WordType, uint8_t>> costs) {
    CostTable table;
    // Types left out of the list stay ruled out: the table for "ly" lets a word be an adverb or an
    // adjective and nothing else.
    table.fill(kNever);
    for (const auto& [type, cost] : costs) table[static_cast<size_t>(type)] = cost;
    return table;
}

const Tagger::CostTable& Tagger::Guess(std::u16string_view word) {
    using enum WordType;
    static const CostTable kShortOrOther = Costs({{Noun, 1}, {Adjective, 2}, {Verb, 3}, {Adverb, 5}});
    static const CostTable kLy = Costs({{Adverb, 0}, {Adjective, 3}});
    static const CostTable kIng = Costs({{Verb, 1}, {Noun, 2}, {Adjective, 3}});
    static const CostTable kEd = Costs({{Verb, 1}, {Adjective, 2}});
    static const CostTable kS = Costs({{Noun, 1}, {Verb, 2}});
    // Endings say little in words this short: "red", "fly" and "sing" must not be read as
    // inflected or derived forms.
    if (word.size() <= 4) return kShortOrOther;
    if (EndsWithIgnoringCase(word, u"ly")) return kLy;
    if (EndsWithIgnoringCase(word, u"ing") || word.ends_with(u"in'")) return kIng;
    if (EndsWithIgnoringCase(word, u"ed")) return kEd;
    // The "ss" test keeps words such as "glass" from being taken for a plural noun or a
    // third-person verb.
    if (word.ends_with(u's') && !EndsWithIgnoringCase(word, u"ss")) return kS;
    return kShortOrOther;
}

std::u16string_view Tagger::Normalize(std::u16string_view word, std::span<char16_t, kMaxWord> buffer) {
    const size_t n = std::min(word.size(), buffer.size());
    for (size_t k = 0; k < n; ++k) {
        const char16_t c = word[k];
        buffer[k] = CharClass::IsApostropheVariant(c) ? u'\'' : (c == 0x2010 || c == 0x2011) ? u'-' : c;
    }
    return {buffer.data(), n};
}

std::u16string_view Tagger::Key(std::u16string_view word, std::span<char16_t, kMaxWord> buffer) {
    // Must come before the cut at the last apostrophe, which would turn "don't" into "'t". By that
    // cut "she'll" gives "'ll", while "'tis" stays whole because its apostrophe is at the start.
    if (word.size() >= 3 && EndsWithIgnoringCase(word, u"n't")) return u"n't";
    const size_t apostrophe = word.rfind(u'\'');
    if (apostrophe != std::u16string_view::npos && apostrophe > 0) word = word.substr(apostrophe);
    return LowerInto(word, buffer);
}

int32_t Tagger::Find(std::u16string_view word) const {
    const int32_t exact = lexicon_.IdOf(word);
    // A longer word would be cut by LowerInto and could then match a different, shorter entry, so
    // it gets the exact answer alone.
    if (exact >= 0 || word.size() > kMaxWord) return exact;
    std::array<char16_t, kMaxWord> lower{};
    return lexicon_.IdOf(LowerInto(word, lower));
}

// The checks run from strongest to weakest: contractions, custom words and capitals, the costs
// stored for the word, then a guess from its ending.
Tagger::Description Tagger::Describe(std::u16string_view word, bool first, const CustomWords* words) const {
    Description d;
    const size_t apostrophe = word.rfind(u'\'');
    if (apostrophe != std::u16string_view::npos && apostrophe > 0) {
        const std::u16string_view tail = word.substr(apostrophe);
        if (word.size() >= 3 && EndsWithIgnoringCase(word, u"n't")) {
            d.Id = Find(word);
            d.Forced = WordType::Verb;
            // The word itself is a verb, but the next word is scored as if it followed an adverb,
            // since "didn't" ends in "not".
            d.NextState = static_cast<int>(WordType::Adverb);
            return d;
        }
        const bool verbTail = EqualsIgnoringCase(tail, u"'m") || EqualsIgnoringCase(tail, u"'re") ||
                              EqualsIgnoringCase(tail, u"'ve") || EqualsIgnoringCase(tail, u"'ll") ||
                              EqualsIgnoringCase(tail, u"'d");
        if (verbTail || EqualsIgnoringCase(tail, u"'s")) {
            // The id is looked up before the ending is cut off. If "dog's" is not listed, the id
            // of "dog" is used further down.
            d.Id = Find(word);
            word = word.substr(0, apostrophe);
            if (verbTail) {
                // In "they'll" the type comes from "they", while the next word is scored as
                // following a verb.
                d.NextState = static_cast<int>(WordType::Verb);
            } else {
                // After these stems "'s" is read as a verb for the next word's sake; after others,
                // as in "dog's", the word's own type is passed on.
                for (std::u16string_view stem :
                     {u"it", u"he", u"she", u"that", u"there", u"what", u"who", u"here", u"let"}) {
                    if (EqualsIgnoringCase(word, stem)) d.NextState = static_cast<int>(WordType::Verb);
                }
            }
        }
    }
    bool upper = IsUpperStart(word);
    bool allCaps = upper && word.size() >= 2;
    for (size_t k = 1; allCaps && k < word.size(); ++k) {
        // Only a to z end the run, so digits and hyphens do not: "B-12" counts as all capitals.
        if (word[k] >= u'a' && word[k] <= u'z') allCaps = false;
    }
    const bool custom = words != nullptr && !words->IsEmpty() && words->Contains(word, false);
    if (word == u"I") upper = false;
    const int32_t exact = lexicon_.IdOf(word);
    int32_t wid = exact >= 0 ? exact : Find(word);
    if (d.Id == -1) d.Id = wid;
    // A capital inside the sentence marks a name, so "Will" there is a noun. At the start, or in
    // all capitals, it proves nothing and the costs decide, unless the user's own words contain
    // it.
    if ((custom && wid < 0) || (upper && !first && !allCaps) || (upper && custom)) {
        d.Forced = WordType::Noun;
        return d;
    }
    // When both "Mark" and "mark" are listed, a sentence-initial "Mark" takes the costs of "mark",
    // yet d.Id keeps the entry as written.
    if (upper && exact >= 0) {
        std::array<char16_t, kMaxWord> lower{};
        const int32_t lowerId = lexicon_.IdOf(LowerInto(word, lower));
        wid = lowerId >= 0 ? lowerId : Find(word);
    }
    if (wid >= 0 && data_.TryGetTypeCosts(wid, d.Costs)) return d;
    // What falls through is a capitalised word the lexicon does not know, at the start or in all
    // capitals; it is taken for a name.
    if (!upper || wid >= 0) {
        d.Costs = Guess(word);
        return d;
    }
    d.Forced = WordType::Noun;
    return d;
}

void Tagger::Tag(std::u16string_view text, std::span<const Token> tokens, const CustomWords* words,
                 std::span<WordType> types, std::span<int32_t> ids) const {
    const size_t n = tokens.size();
    if (n == 0) return;
    std::vector<Description> descriptions(n);
    std::vector<const WordData::FunctionRow*> rows(n, nullptr);
    std::array<char16_t, kMaxWord> normal{};
    // A second buffer is needed because Key writes its result while still reading the word from
    // the first.
    std::array<char16_t, kMaxWord> key{};
    bool first = true;
    for (size_t i = 0; i < n; ++i) {
        const Token& t = tokens[i];
        Description& d = descriptions[i];
        switch (t.Kind) {
            case TokenKind::Word:
                if (static_cast<size_t>(t.Length) <= kMaxWord) {
                    const std::u16string_view word = Normalize(text.substr(t.Start, t.Length), normal);
                    d = Describe(word, first, words);
                    rows[i] = data_.FunctionRowOf(Key(word, key));
                } else {
                    d.Forced = WordType::Noun;
                }
                // Punctuation and numbers leave the flag set, so a word after an opening quotation
                // mark still counts as the first.
                first = false;
                break;
            case TokenKind::Initial:
            case TokenKind::Url:
            case TokenKind::Email:
                d.Forced = WordType::Noun;
                first = false;
                break;
            case TokenKind::Number:
                d.Forced = WordType::Number;
                break;
            case TokenKind::Punctuation:
                d.Forced = WordType::Punctuation;
                break;
        }
        ids[i] = d.Id;
    }

    const auto emission = [&](size_t i, int t) -> int32_t {
        const Description& d = descriptions[i];
        if (d.Forced) return static_cast<int>(*d.Forced) == t ? 0 : kImpossible;
        const uint8_t c = d.Costs[static_cast<size_t>(t)];
        if (c == kNever) return kImpossible;
        // With a word cost of 2 and a type cost of 10 this gives 2 * 16 - 10 = 22. The result can
        // be negative.
        return c * 16 - data_.TypeCost(static_cast<WordType>(t));
    };
    const auto state = [&](size_t i, int t) { return descriptions[i].NextState.value_or(t); };
    const auto transition = [&](size_t i, int p, int t) -> int32_t {
        // A word with its own row ignores both its type and NextState here; the row is indexed by
        // the next token's type alone.
        return rows[i] != nullptr ? (*rows[i])[static_cast<size_t>(t)] : data_.Transition(state(i, p), t);
    };

    constexpr int kTypes = kWordTypeCount;
    std::vector<int32_t> cost(n * kTypes, kImpossible);
    std::vector<uint8_t> back(n * kTypes, 0);
    for (int t = 0; t < kTypes; ++t) {
        const int32_t e = emission(0, t);
        if (e < kImpossible) cost[t] = data_.Transition(WordData::kStartState, t) + e;
    }
    for (size_t i = 1; i < n; ++i) {
        // Path costs are kept relative to the previous column's cheapest path, so they stay small however long the
        // sentence; a constant taken from every path of a column changes no choice.
        int32_t floor = kImpossible;
        for (int p = 0; p < kTypes; ++p) floor = std::min(floor, cost[(i - 1) * kTypes + p]);
        if (floor < kImpossible) {
            for (int p = 0; p < kTypes; ++p) {
                int32_t& c = cost[(i - 1) * kTypes + p];
                if (c < kImpossible) c -= floor;
            }
        }
        for (int t = 0; t < kTypes; ++t) {
            int32_t best = kImpossible;
            uint8_t from = 0;
            for (int p = 0; p < kTypes; ++p) {
                const int32_t c = cost[(i - 1) * kTypes + p];
                // Skipped rather than summed: a negative cost added to kImpossible would make a
                // dead path look usable.
                if (c >= kImpossible) continue;
                const int32_t total = c + transition(i - 1, p, t);
                // The strict comparison keeps the lower-numbered type on a tie, so results are
                // repeatable.
                if (total < best) {
                    best = total;
                    from = static_cast<uint8_t>(p);
                }
            }
            back[i * kTypes + t] = from;
            const int32_t e = emission(i, t);
            if (best < kImpossible && e < kImpossible) cost[i * kTypes + t] = best + e;
        }
    }
    // Stands if no path reaches the end.
    int last = static_cast<int>(WordType::Noun);
    int32_t best = kImpossible;
    for (int t = 0; t < kTypes; ++t) {
        const int32_t c = cost[(n - 1) * kTypes + t];
        if (c >= kImpossible) continue;
        // A row has one entry more than there are types; the extra one is the cost of ending the
        // sentence after that word.
        const int32_t end =
            rows[n - 1] != nullptr ? (*rows[n - 1])[kTypes] : data_.Transition(state(n - 1, t), WordData::kEndColumn);
        if (c + end < best) {
            best = c + end;
            last = t;
        }
    }
    for (size_t i = n; i-- > 0;) {
        types[i] = static_cast<WordType>(last);
        last = back[i * kTypes + last];
    }
}

}  // namespace nolt
