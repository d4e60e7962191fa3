// One rule per confusable family: the scorer's best alternative, the clear cases, and the family's threshold.
#include "checker/grammar/rules/ConfusableWordRule.h"

#include <algorithm>

#include "checker/Errors.h"
#include "checker/Unicode.h"

namespace nolt {
namespace {

// Checks the words of one confusable family and suggests the member that the words around it
// support better. Check takes the sentence's entries for its family, drops capitals that look like
// names or titles, lets ConfusableScorer gather evidence, and asks ClearCase for a fixed pattern
// before it falls back on the threshold. MatchWriting then fits the chosen word to the capitals
// and apostrophes of the text. Infos keeps the order of ConfusableSets::All, so index_ picks the
// description and also matches the family number in the entries.
const std::vector<RuleInfo>& Infos() {
#define NOLT_CONFUSABLE_PREFIX(rule, prefix, enabled) \
    constexpr std::string_view kPrefix = prefix;      \
    constexpr bool kEnabled = enabled;
    // The expansion declares kPrefix and kEnabled in this scope, so the list must hold exactly one
    // entry; a second would declare both names again.
    NOLT_CONFUSABLE_RULES(NOLT_CONFUSABLE_PREFIX)
#undef NOLT_CONFUSABLE_PREFIX
    // Issues point at these descriptions, so they live as long as the program, not as long as an engine.
    static const std::vector<RuleInfo> infos = [&] {
        std::vector<RuleInfo> all;
        for (const ConfusableFamily& f : ConfusableSets::All()) {
            // A throw here leaves the static list unbuilt, and the next call to Infos tries again.
            if (!f.RuleId.starts_with(kPrefix)) throw InvalidOperationError("A confusable family has a bad rule id.");
            all.push_back(RuleInfo{
                f.RuleId, f.Name,
                "Flags one of these words where the words around it show that another was meant. " + f.Explanation,
                f.Flagged, f.Accepted, RuleCategory::ConfusableWords, kEnabled, false});
        }
        return all;
    }();
    return infos;
}

// Callers pass i + 1 without a bounds check, so the IsWord test has to stay ahead of the index
// into Types.
bool IsWordTagged(const Sentence& s, int i, std::initializer_list<WordType> types) {
    return s.IsWord(i) && std::find(types.begin(), types.end(), s.Types()[i]) != types.end();
}

bool StartsUpper(std::u16string_view text) {
    return !text.empty() && unicode::IsUpper(unicode::CodePointAt(text, 0));
}

// "going to" and a verb, or "gonna": the place of a contraction ("they're going to").
bool GoingTo(const Sentence& s, int i) {
    if (s.Is(i + 1, {u"gonna"})) return true;
    // The word after "to" counts by its tag or by having a base verb form, so "your going to love
    // it" still matches if "love" was tagged as something else.
    return s.Is(i + 1, {u"going"}) && s.Is(i + 2, {u"to"}) && s.IsWord(i + 3) &&
           (s.Types()[i + 3] == WordType::Verb || SharesForm(s.Forms(i + 3), WordForms::VerbBase));
}

// The last return serves both "their" and "there"; ClearCase calls this for five words only, so no
// other word reaches it.
std::u16string_view ContractionOf(std::u16string_view word) {
    if (word == u"your") return u"you're";
    if (word == u"whose") return u"who's";
    if (word == u"its") return u"it's";
    return u"they're";
}

}  // namespace

// The family is found by address, not by content, so it must be an element of ConfusableSets::All
// itself; an equal copy is refused.
ConfusableWordRule::ConfusableWordRule(const ConfusableFamily& family, std::shared_ptr<const LazyConfusableData> data)
    : family_(family), data_(std::move(data)), index_(-1) {
    const auto& all = ConfusableSets::All();
    for (size_t k = 0; k < all.size(); ++k) {
        if (&all[k] == &family) index_ = static_cast<int>(k);
    }
    if (index_ < 0) throw ArgumentError("The family is not one of the confusable families.");
    if (!data_) throw ArgumentNullError("data");
}

const RuleInfo& ConfusableWordRule::Info() const {
    return Infos()[index_];
}

// Tells whether the phrase can close at token j. The end of the sentence counts, and so do "to"
// and "for", which lets "to hard to lift" become "too hard to lift".
bool ConfusableWordRule::EndsThought(const Sentence& s, int j) {
    if (j >= s.Count()) return true;
    const Token& t = s.Tokens()[j];
    if (t.Kind == TokenKind::Word) return s.Is(j, {u"to", u"for"});
    if (t.Kind != TokenKind::Punctuation) return false;
    return std::u16string_view(u".,!?;:").find(s.Text()[t.Start]) != std::u16string_view::npos;
}

std::u16string ConfusableWordRule::MatchWriting(const Sentence& s, int i, std::u16string_view replacement) {
    const std::u16string_view token = s.TextOf(i);
    std::u16string out(replacement);
    if (s.IsAllCapitals(i) && token.size() >= 2) {
        out = unicode::ToUpper(out);
    } else if (StartsUpper(token) && !out.empty()) {
        out[0] = unicode::ToUpper(out[0]);
    }
    // A written word such as "your" has no apostrophe to copy, so the rest of the text is searched
    // for a curly one. A straight one in the word itself takes precedence.
    const bool typographic =
        token.find(u'\u2019') != std::u16string_view::npos || s.Text().find(u'\u2019') != std::u16string_view::npos;
    if (out.find(u'\'') != std::u16string::npos && token.find(u'\'') == std::u16string_view::npos && typographic) {
        std::replace(out.begin(), out.end(), u'\'', u'\u2019');
    }
    return out;
}

// Here w is the written word and b the scorer's best alternative. A result bypasses the family's
// threshold and may differ from b, since some branches never look at it. An empty result does not
// clear the word: Check still tries the threshold.
std::optional<std::u16string> ConfusableWordRule::ClearCase(const Sentence& s, int i, std::u16string_view w,
                                                            std::u16string_view b, const ConfusableEvidence& e,
                                                            const ConfusableData& data) {
    if (w == u"of") {
        if (b == u"off" && e.LeftGain >= 45 &&
            s.Is(i + 1, {u"the", u"a", u"an", u"his", u"her", u"my", u"your", u"their", u"its", u"our"})) {
            return u"off";
        }
        return std::nullopt;
    }
    if (w == u"to") {
        // "It is to late." fits: "late" is a word and the full stop after it ends the thought.
        // Both score limits must be met as well.
        if (b == u"too" && e.RightGain >= 21 && e.Total() >= 42 && s.IsWord(i + 1) && EndsThought(s, i + 2)) {
            return u"too";
        }
        return std::nullopt;
    }
    if (w == u"off") {
        // "out off", "kind off": a slip for "of" whatever the scores say.
        if (i > 0 &&
            s.Is(i - 1, {u"out", u"instead", u"because", u"kind", u"sort", u"none", u"several", u"plenty", u"couple",
                         u"number"}) &&
            s.IsWord(i + 1) && s.TouchesNext(i - 1)) {
            return u"of";
        }
        if (b == u"of" && e.Total() >= 70 &&
            ConfusableScorer::EarlierSupport(s, i, e.Group, e.Written, e.Best, data, 6) < 1) {
            return u"of";
        }
        return std::nullopt;
    }
    if (w == u"it's") {
        // The neighbours must leave room for a possessive, as in "wagged it's tail", with a verb
        // before and a noun after.
        if (b == u"its" && e.RightGain >= 42 && e.Total() >= 49 && i > 0 &&
            IsWordTagged(s, i - 1, {WordType::Verb, WordType::Adposition}) &&
            IsWordTagged(s, i + 1, {WordType::Noun, WordType::Adjective})) {
            return u"its";
        }
        return std::nullopt;
    }
    if (w == u"peace") {
        // The scores play no part: "a peace of cake" gives "piece", while "a peace of mind" is
        // left to the threshold.
        if (i > 0 && s.Is(i - 1, {u"a"}) && s.Is(i + 1, {u"of"}) && s.IsWord(i + 2) &&
            !s.Is(i + 2, {u"mind", u"sorts", u"a"})) {
            return u"piece";
        }
        return std::nullopt;
    }
    if (w == u"its" || w == u"your" || w == u"their" || w == u"there" || w == u"whose") {
        const bool going = GoingTo(s, i);
        // After a preposition a possessive can be right, so the contraction is not assumed there.
        // The i == 0 test comes first to keep i - 1 in range.
        if (going && (i == 0 || !s.IsWord(i - 1) || s.Types()[i - 1] != WordType::Adposition)) {
            // "There" after most words opens a statement ("he said there going"); only after a word that can begin
            // a clause is it the contraction.
            if (w == u"there" && i > 0 && s.IsWord(i - 1) &&
                !s.Is(i - 1, {u"and",     u"but",  u"that", u"because", u"if",    u"so",     u"think",
                              u"thought", u"hope", u"know", u"knew",    u"guess", u"bet",    u"suppose",
                              u"believe", u"say",  u"said", u"says",    u"sure",  u"afraid", u"like"})) {
                return std::nullopt;
            }
            return std::u16string(ContractionOf(w));
        }
        if (w == u"your" && b == u"you're" && e.RightGain >= 42 &&
            s.Is(i + 1, {u"not", u"a", u"an", u"the", u"never", u"always", u"probably", u"already"})) {
            // A gerund after the next word suits the possessive, as in "your not knowing". "Going"
            // is exempt, so "your not going" can still become "you're not going".
            if (s.IsWord(i + 2) && SharesForm(s.Forms(i + 2), WordForms::VerbGerund) && !s.Is(i + 2, {u"going"})) {
                return std::nullopt;
            }
            return u"you're";
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void ConfusableWordRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    for (const ConfusableEntry& entry : s.Confusables()) {
        if (entry.Family != index_) continue;
        const int i = entry.Token;
        const std::u16string_view token = s.TextOf(i);
        if (StartsUpper(token)) {
            const bool capitals = s.IsAllCapitals(i) && token.size() >= 2;
            // A capital in mid-sentence reads as a name; at the start, before another capital, as a title.
            if (!capitals && !entry.FirstWord) continue;
            // "I" is a capital wherever it stands, so it is no sign of a title.
            if (!capitals && s.IsWord(i + 1) && StartsUpper(s.TextOf(i + 1)) && s.Lower(i + 1) != u"i") continue;
        }
        // The data is asked for only once an entry has passed the screens above, so a sentence
        // without candidates never requests it.
        const ConfusableData& data = data_->Get();
        ConfusableEvidence evidence;
        if (!ConfusableScorer::TryScore(s, i, data, evidence)) continue;
        const ConfusableGroup& group = data.Groups()[evidence.Group];
        // Both words come from the data's group, so ClearCase compares listed forms, not the
        // capitals or curly apostrophes of the text.
        const std::u16string& written = group.Words[evidence.Written];
        const std::u16string& best = group.Words[evidence.Best];
        std::optional<std::u16string> replacement = ClearCase(s, i, written, best, evidence, data);
        if (!replacement && ConfusableSets::IsStrongEnough(written, best, evidence)) replacement = best;
        if (!replacement) continue;
        const std::u16string shown = MatchWriting(s, i, *replacement);
        const Token& t = s.Tokens()[i];
        findings.push_back({t.Start,
                            t.Length,
                            Quoted(token) + u" looks like it should be " + Quoted(shown) + u".",
                            unicode::FromUtf8(family_.Explanation),
                            {{shown, t.Start, t.Length}}});
    }
}

}  // namespace nolt
