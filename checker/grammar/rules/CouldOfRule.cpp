// "Of" written for "have" after a modal ("could of gone"); formal, so left to a character's voice in dialogue.
#include "checker/grammar/rules/CouldOfRule.h"

namespace nolt {

// Finds a modal, then "of", then a past participle, and reports the "of". The participle may be
// recognised by its form or by the word table, and asking for one is what lets "would of course be
// late" through. Check takes each match's index as the modal's, so "of" sits one token on.
CouldOfRule::CouldOfRule(const WordTables& tables)
    : pattern_{{Match::Word(tables.Get("could-of.modals")), Match::Word({u"of"}),
                Match::Any(
                    {Match::Form(WordForms::VerbPastParticiple), Match::Word(tables.Get("could-of.participles"))})}} {}

const RuleInfo& CouldOfRule::Info() const {
    static const RuleInfo info = DescribeRule<CouldOfRule>({
        "Could of",
        "Flags \"could of\", \"should of\", \"would of\" and the like before a verb, where \"have\" is meant. It is "
        "treated as formal: inside dialogue it is only flagged when dialogue checking is strict, because writers use "
        "it on purpose for a character's voice.",
        {"He could of gone home.", "She should of known better.", "They must of been tired."},
        {"He could have gone home.", "He could, of course, go home.", "She would of course be late.",
         "\u201CI could of killed him,\u201D he said."},
        RuleCategory::Mechanics,
        true,
    });
    return info;
}

void CouldOfRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    for (int i : pattern_.FindIn(s)) {
        // Both joins, modal to "of" and "of" to participle, have to hold, or the match is dropped.
        if (!s.TouchesNext(i) || !s.TouchesNext(i + 1)) continue;
        // "COULD OF GONE" gets "HAVE"; any other casing of "of" gets "have".
        const std::u16string replacement = s.IsAllCapitals(i + 1) ? u"HAVE" : u"have";
        const std::u16string modal(s.TextOf(i));
        const Token& of = s.Tokens()[i + 1];
        // The range covers "of" alone, so the modal is never rewritten, though the message quotes
        // both words.
        findings.push_back({of.Start,
                            of.Length,
                            Quoted(modal + u" " + std::u16string(s.TextOf(i + 1))) + u" should be " +
                                Quoted(modal + u" " + replacement) + u".",
                            u"\"Could've\" sounds like \"could of\", but the word is \"have\".",
                            {{replacement, of.Start, of.Length}}});
    }
}

}  // namespace nolt
