// Reduces a confusable word's neighbours to context ids and classes and weighs the group's members against each other.
#include "checker/grammar/confusables/ConfusableScorer.h"

#include <algorithm>
#include <array>

#include "checker/segmentation/CharClass.h"

namespace nolt {
namespace {

// Judges whether another member of a confusable group fits a sentence better than the written
// word. TryScore looks the word up, Beside has Neighbour reduce the tokens on both sides to a
// context id and a fallback class, and the data turns these into one score per member. The best
// alternative's gains over the written word then become the evidence. EarlierSupport uses the same
// reduction for verbs further left. Nothing is kept between calls.
constexpr int kNumberClass = static_cast<int>(WordType::Number);
constexpr int kNounClass = static_cast<int>(WordType::Noun);

}  // namespace

// The result must be spelled as in ConfusableSets::Tokens to get an id. The token must start
// inside the text, as its first character decides the result.
std::u16string ConfusableScorer::Mark(std::u16string_view text, const Token& token) {
    const char16_t c = text[token.Start];
    // A run of marks may be one token or several, so the token's length and the characters on both
    // sides are checked. Each hyphen of "a--b" reads as "--" either way.
    const auto doubled = [&] {
        const size_t end = static_cast<size_t>(token.Start) + token.Length;
        return token.Length > 1 || (end < text.size() && text[end] == c) ||
               (token.Start > 0 && text[token.Start - 1] == c);
    };
    if (c == u'-') return doubled() ? u"--" : u"-";
    if (c == u'.') return doubled() ? u"..." : u".";
    // Typographic dashes and the ellipsis share the ids of their typed forms: an en dash counts as
    // "-", an em dash as "--".
    if (c == 0x2010 || c == 0x2013) return u"-";
    if (c == 0x2014 || c == 0x2015) return u"--";
    if (c == 0x2026) return u"...";
    if (CharClass::IsDoubleQuote(c)) return u"\"";
    if (CharClass::IsSingleQuote(c)) return u"'";
    return std::u16string(1, c);
}

void ConfusableScorer::Neighbour(const Sentence& s, int p, bool left, const ConfusableData& data, int32_t& contextId,
                                 int& fallbackClass) {
    // Stays -1 on the early returns below, which leaves the lookup to the class alone.
    contextId = -1;
    if (p < 0) {
        fallbackClass = kSentenceStartClass;
        return;
    }
    if (p >= s.Count()) {
        fallbackClass = kSentenceEndClass;
        return;
    }
    // Word types 0 to 11 serve directly as classes; the two sentence edges follow them as 12 and
    // 13.
    fallbackClass = static_cast<int>(s.Types()[p]);
    const Token& token = s.Tokens()[p];
    switch (token.Kind) {
        case TokenKind::Number:
            // The token kind overrides the tagger's type here and for the noun-like kinds below.
            fallbackClass = kNumberClass;
            return;
        case TokenKind::Initial:
        case TokenKind::Url:
        case TokenKind::Email:
            fallbackClass = kNounClass;
            return;
        case TokenKind::Punctuation:
            contextId = data.TokenId(Mark(s.Text(), token));
            return;
        case TokenKind::Word:
            break;
    }
    const std::u16string& lower = s.Lower(p);
    // The search starts at the second character, so a leading apostrophe does not make a word a
    // contraction.
    const size_t apostrophe = lower.find(u'\'', 1);
    if (lower.empty() || apostrophe == std::u16string::npos) {
        contextId = s.Ids()[p];
        return;
    }
    const Lexicon& lexicon = s.Lexicon();
    if (lower.size() >= 3 && lower.ends_with(u"n't")) {
        // "don't" reads as "not" to its right-hand word and as its verb to its left-hand word.
        if (left) {
            contextId = lexicon.IdOf(u"not");
            return;
        }
        // Cutting three letters turns "don't" into "do", but would leave "ca", "wo" and "sha" for
        // these three, so they are spelled out.
        std::u16string_view stem = lower == u"can't"    ? u"can"
                                   : lower == u"won't"  ? u"will"
                                   : lower == u"shan't" ? u"shall"
                                                        : std::u16string_view(lower).substr(0, lower.size() - 3);
        contextId = lexicon.IdOf(stem);
        return;
    }
    // "She's" is seen as "'s" by the word after it and as "she" by the word before it. An ending
    // that is no special token, as in "o'clock", leaves the id at -1.
    const size_t last = lower.rfind(u'\'');
    const int32_t tail = data.TokenId(std::u16string_view(lower).substr(last));
    if (tail < 0) return;
    contextId = left ? tail : lexicon.IdOf(std::u16string_view(lower).substr(0, last));
}

void ConfusableScorer::Beside(const Sentence& s, int i, int group, const ConfusableData& data, std::span<int> left,
                              std::span<int> right, bool& leftSeen, bool& rightSeen) {
    int32_t id = -1;
    int cls = 0;
    Neighbour(s, i - 1, true, data, id, cls);
    leftSeen = data.Beside(group, true, id, cls, left);
    Neighbour(s, i + 1, false, data, id, cls);
    rightSeen = data.Beside(group, false, id, cls, right);
}

// When the result is false, the evidence is left as it was.
bool ConfusableScorer::TryScore(const Sentence& s, int i, const ConfusableData& data, ConfusableEvidence& evidence) {
    if (!s.IsWord(i)) return false;
    int g = 0, w = 0;
    if (!data.TryFind(s.Lower(i), g, w)) return false;
    const ConfusableGroup& group = data.Groups()[g];
    const int n = group.Size();
    if (n > kMaxMembers) return false;
    std::array<int, kMaxMembers> left{}, right{};
    bool leftSeen = false, rightSeen = false;
    Beside(s, i, g, data, std::span<int>(left.data(), n), std::span<int>(right.data(), n), leftSeen, rightSeen);
    const auto prior = [&](int k) { return static_cast<int>(group.Priors[k]); };
    int best = -1;
    int bestValue = 0;
    for (int k = 0; k < n; ++k) {
        if (k == w) continue;
        // Gains of 12 - 5 on the right and 9 - 6 on the left, less a prior difference of 4 - 2,
        // give 7 + 3 - 2 = 8.
        const int value = (right[k] - right[w]) + (left[k] - left[w]) - (prior(k) - prior(w));
        // Only a strictly larger value wins, so a tie goes to the member listed first. The best
        // value may be negative, and the evidence is still returned.
        if (best < 0 || value > bestValue) {
            best = k;
            bestValue = value;
        }
    }
    evidence = ConfusableEvidence{
        g, w, best, left[best] - left[w], right[best] - right[w], prior(best) - prior(w), leftSeen, rightSeen};
    return true;
}

int ConfusableScorer::EarlierSupport(const Sentence& s, int i, int group, int a, int b, const ConfusableData& data,
                                     int reach) {
    int kept = INT_MIN;
    const int n = data.Groups()[group].Size();
    if (n > kMaxMembers) return kept;
    std::array<int, kMaxMembers> scores{};
    // With i = 10 and a reach of 3 this visits 8, 7 and 6. Words that are not verbs use up the
    // reach too.
    for (int j = i - 2; j >= i - 1 - reach && j >= 0; --j) {
        // Punctuation or another non-word token ends the search, so no verb beyond it counts.
        if (!s.IsWord(j)) break;
        if (s.Types()[j] != WordType::Verb) continue;
        int32_t id = -1;
        int cls = 0;
        Neighbour(s, j, true, data, id, cls);
        // Fallback scores are ignored; only a verb with a row of its own gives support.
        if (data.Beside(group, true, id, cls, std::span<int>(scores.data(), n))) {
            kept = std::max(kept, scores[a] - scores[b]);
        }
    }
    return kept;
}

}  // namespace nolt
