// A comparison made twice; formal, since "more better" is how some characters talk.
#include "checker/grammar/rules/DoubleComparativeRule.h"

#include "checker/Unicode.h"

namespace nolt {

// Looks at each pair of neighbouring words for "more" or "most" followed by a word that already
// compares. A candidate is accepted by form and ending or from the irregular tables, then dropped
// if a table or a following plural noun excuses it. What remains is reported as one range over
// both words, replaced by the second alone. The four sets are held by reference, so the word
// tables must outlive the rule.
DoubleComparativeRule::DoubleComparativeRule(const WordTables& tables)
    : comparatives_(tables.Get("double-comparative.irregular-comparatives")),
      superlatives_(tables.Get("double-comparative.irregular-superlatives")),
      notComparatives_(tables.Get("double-comparative.not-comparatives")),
      pluralNouns_(tables.Get("double-comparative.plural-nouns")) {}

const RuleInfo& DoubleComparativeRule::Info() const {
    static const RuleInfo info = DescribeRule<DoubleComparativeRule>({
        "Double comparison",
        "Flags \"more\" before a word that already means more (\"more stronger\") and \"most\" before one that already "
        "means most (\"most quickest\"). It is treated as formal: inside dialogue it is only flagged when dialogue "
        "checking is strict, because \"more better\" is how some characters talk.",
        {"This rope is more stronger than the other.", "It was the most quickest way to the harbour.",
         "She felt more better after the rest."},
        {"This rope is stronger than the other.", "More older men came than young ones.", "There will be more later.",
         "\u201CIt's more better this way,\u201D he said.", "He wanted more, better food.",
         "Most best men give a speech."},
        RuleCategory::Mechanics,
        true,
    });
    return info;
}

void DoubleComparativeRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    for (int i = 0; i + 1 < s.Count(); ++i) {
        const int n = i + 1;
        // A capitalised second word is passed over, whatever its form.
        if (!s.Is(i, {u"more", u"most"}) || !s.IsWord(n) || !s.TouchesNext(i) || s.IsCapitalized(n)) continue;
        const bool more = s.Lower(i) == u"more";
        const std::u16string& w = s.Lower(n);
        // The form and the ending must agree, as in "stronger" or "quickest". Words such as
        // "worse" and "worst" lack the ending and can only come in through the irregular tables.
        const bool compared =
            more ? (SharesForm(s.Forms(n), WordForms::Comparative) && w.size() >= 2 && w.ends_with(u"er")) ||
                       comparatives_.contains(w)
                 : (SharesForm(s.Forms(n), WordForms::Superlative) && w.size() >= 3 && w.ends_with(u"est")) ||
                       superlatives_.contains(w);
        // The exception table wins over both routes above.
        if (!compared || notComparatives_.contains(w)) continue;
        // "More older men": the word counts the things named, it does not compare.
        const int after = i + 2;
        // On the last pair this index equals Count(), so the IsWord test has to come before
        // Types() is read.
        if (s.IsWord(after) && s.Types()[after] == WordType::Noun &&
            (SharesForm(s.Forms(after), WordForms::NounPlural) || pluralNouns_.contains(s.Lower(after)))) {
            continue;
        }
        std::u16string replacement(s.TextOf(n));
        // "More better" at the start of a sentence becomes "Better", keeping the capital of the
        // word that goes.
        if (s.IsCapitalized(i)) replacement[0] = unicode::ToUpper(replacement[0]);
        const int32_t start = s.Tokens()[i].Start;
        // For "more stronger" starting at 0, the second word ends at 13, so all 13 characters are
        // replaced by "stronger".
        const int32_t length = s.Tokens()[n].End() - start;
        findings.push_back(
            {start,
             length,
             Quoted(s.TextOf(n)) + u" already means " + Quoted(more ? u"more" : u"most") + u".",
             u"A word ending in -er or -est already makes the comparison, so \"more\" or \"most\" before "
             u"it says it twice.",
             {{replacement, start, length}}});
    }
}

}  // namespace nolt
