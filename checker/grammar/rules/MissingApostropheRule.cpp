// "Wont" and "cant" before a plain verb; the nouns ("his wont", "pious cant") and "was wont to" are left alone.
#include "checker/grammar/rules/MissingApostropheRule.h"

namespace nolt {

MissingApostropheRule::MissingApostropheRule(const WordTables& tables)
    : nounUse_(tables.Get("missing-apostrophe.noun-use")) {}

const RuleInfo& MissingApostropheRule::Info() const {
    static const RuleInfo info = DescribeRule<MissingApostropheRule>({
        "Missing apostrophe",
        "Flags \"wont\" and \"cant\" directly before a verb, where \"won't\" and \"can't\" are meant. The words "
        "themselves (\"as was his wont\", \"he was wont to walk\") are left alone.",
        {"He wont tell anyone, I promise.", "She cant have gone far.", "I cant see a thing."},
        {"He won't tell anyone.", "He rose early, as was his wont.", "She was wont to walk at dusk.",
         "It was pious cant and nothing more.", "His wont was to rise early."},
        RuleCategory::Mechanics,
        false,
    });
    return info;
}

void MissingApostropheRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    for (int i = 0; i + 1 < s.Count(); ++i) {
        if (!s.Is(i, {u"wont", u"cant"}) || !s.IsWord(i + 1) || !s.TouchesNext(i)) continue;
        if (i > 0 && s.IsWord(i - 1)) {
            const std::u16string& before = s.Lower(i - 1);
            if (nounUse_.contains(before) || (before.size() > 1 && before.ends_with(u"'s")) ||
                s.Types()[i - 1] == WordType::Adjective) {
                continue;
            }
        }
        const std::u16string_view written = s.TextOf(i);
        const char16_t apostrophe = s.Text().find(u'\u2019') != std::u16string_view::npos ? u'\u2019' : u'\'';
        std::u16string fixed(written.substr(0, written.size() - 1));
        fixed += apostrophe;
        fixed += written.back();
        // The sentence was tagged with "wont" read as the adjective, which pulls the next word towards a noun ("wont
        // mind" as a mind); so a verb base that the tagger takes for a verb after "won't" passes as well. Not after
        // a determiner, where only the adjective fits ("a cant hook").
        const bool afterDeterminer = i > 0 && s.IsWord(i - 1) && s.Types()[i - 1] == WordType::Determiner;
        const bool plainVerb = s.Is(i + 1, {u"be", u"have", u"do", u"go"}) ||
                               (SharesForm(s.Forms(i + 1), WordForms::VerbBase) &&
                                (s.Types()[i + 1] == WordType::Verb ||
                                 (!afterDeterminer && s.TypesIfWritten(i, fixed)[i + 1] == WordType::Verb)));
        if (!plainVerb) continue;
        const Token& t = s.Tokens()[i];
        findings.push_back({t.Start,
                            t.Length,
                            Quoted(written) + u" should be " + Quoted(fixed) + u".",
                            u"Before a verb this is the short form of \"will not\" or \"cannot\", which takes an "
                            u"apostrophe.",
                            {{fixed, t.Start, t.Length}}});
    }
}

}  // namespace nolt
