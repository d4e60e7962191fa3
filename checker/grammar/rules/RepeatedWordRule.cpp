// A word typed twice in a row ("the the"); ordinary repeats, emphasis, sounds, names and unknown words are left alone.
#include "checker/grammar/rules/RepeatedWordRule.h"

namespace nolt {

// Compares each word with its neighbour in lower case and reports an equal pair unless one of a
// series of exceptions applies. The exceptions come from three word tables and from what the
// sentence knows about the word: its type, capitals, traits and dictionary id. The tables are held
// by reference, so their sets must outlive the rule.
RepeatedWordRule::RepeatedWordRule(const WordTables& tables)
    : allowed_(tables.Get("repeated-word.allowed")),
      emphasis_(tables.Get("repeated-word.emphasis")),
      fillers_(tables.Get("repeated-word.fillers")) {}

const RuleInfo& RepeatedWordRule::Info() const {
    static const RuleInfo info = DescribeRule<RepeatedWordRule>({
        "Repeated words",
        "Flags a word typed twice in a row. Repeats that are ordinary English, such as \"had had\" and \"that that\", "
        "and repeats for emphasis, such as \"very very\", are left alone.",
        {"She opened the the door.", "He walked to to the gate.", "They were were late again."},
        {"He had had enough.", "I know that that is true.", "It was a long, long road.", "She was very very tired.",
         "No, no, not that one."},
        RuleCategory::Mechanics,
        false,
    });
    return info;
}

void RepeatedWordRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    for (int i = 0; i + 1 < s.Count(); ++i) {
        const int a = i + 1;
        // Comparing lower-case forms also catches "The the" at the start of a sentence.
        if (!s.IsWord(i) || !s.IsWord(a) || !s.TouchesNext(i) || s.Lower(i) != s.Lower(a)) continue;
        const std::u16string& w = s.Lower(a);
        if (allowed_.contains(w)) continue;
        const WordType type = s.Types()[a];
        // The type is read from the second word. Adjectives are repeated for emphasis freely, as
        // in "a long, long road", while adverbs need an entry in the emphasis table.
        if (type == WordType::Adjective || type == WordType::Other) continue;
        if (type == WordType::Adverb && emphasis_.contains(w)) continue;
        // A capitalized repeat inside a sentence is a name; a doubled function word opening the sentence is not.
        if (s.IsCapitalized(a) && w != u"i" && !w.starts_with(u"i'")) {
            // "The The door" is still checked when "the" has traits, but a capitalized pair
            // without traits, or one later in the sentence, is skipped as a name.
            if (i != 0 || s.Traits(0) == WordTraits::None) continue;
        }
        // A capitalized first word inside the sentence may be a name beside an ordinary word, as
        // in "when Will will come".
        if (i > 0 && s.IsCapitalized(i)) continue;
        // An id of -1 marks a word outside the lexicon, where a repeat may be a sound or an
        // invented name.
        if (s.Ids()[i] == -1) continue;
        if (w.size() > 1 && w.ends_with(u"'s") && type == WordType::Noun) continue;
        if (fillers_.contains(w)) continue;
        const Token& first = s.Tokens()[i];
        const Token& second = s.Tokens()[a];
        // The mark covers the second word, but the suggestion replaces both. In "She opened the
        // the door." the mark is at 15 with length 3, and the replacement covers 7 characters from
        // 11. Using the first word's text keeps its capital.
        findings.push_back({second.Start,
                            second.Length,
                            Quoted(s.TextOf(a)) + u" is repeated.",
                            u"The same word appears twice in a row.",
                            {{std::u16string(s.TextOf(i)), first.Start, second.End() - first.Start}}});
    }
}

}  // namespace nolt
