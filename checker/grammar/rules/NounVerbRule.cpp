// Plural subjects with singular verbs: a clause-opening plural noun phrase, or "there is" before a quantity.
#include "checker/grammar/rules/NounVerbRule.h"

#include <unordered_map>

#include "checker/StringSet.h"
#include "checker/Unicode.h"

namespace nolt {
namespace {

// Looks up each word of a sentence among the singular verbs here, and reports it with its plural
// partner if the subject proves plural. ThereIs reads forward from the verb to a quantity and its
// noun; PluralSubject reads back through the noun phrase to the start of the clause. Both rely on
// IsPlural, and either one is enough. A verb that is not a key here is never examined.
const std::unordered_map<std::u16string_view, std::u16string_view>& PluralVerbs() {
    static const std::unordered_map<std::u16string_view, std::u16string_view> verbs = {
        {u"was", u"were"},       {u"is", u"are"},       {u"has", u"have"},       {u"does", u"do"},
        {u"wasn't", u"weren't"}, {u"isn't", u"aren't"}, {u"hasn't", u"haven't"}, {u"doesn't", u"don't"},
    };
    return verbs;
}

// The walk back from the noun must end on one of these, so a bare plural such as "dogs is" is not
// reported.
const U16Set kSubjectDeterminers = {u"the", u"these", u"those", u"my",   u"his", u"her",
                                    u"its", u"our",   u"their", u"your", u"both"};
// Only these may stand between the start of a clause and its determiner.
const U16Set kClauseOpeners = {u"but", u"because", u"when", u"while", u"if", u"although", u"though", u"then", u"so"};
// Accepted on spelling alone, without asking the tagger.
const U16Set kIrregularPlurals = {u"children", u"men", u"women", u"people", u"feet", u"teeth", u"mice", u"geese"};
// Words ending in "s" that are no plural subject.
const U16Set kNotPluralNouns = {
    u"news",       u"series",      u"species", u"means",        u"physics",  u"politics", u"mathematics",
    u"economics",  u"ethics",      u"measles", u"headquarters", u"barracks", u"gallows",  u"works",
    u"crossroads", u"whereabouts", u"remains", u"thanks",       u"odds",     u"pains",    u"wages",
    u"times",      u"others",      u"years",   u"days",         u"hours",    u"minutes",  u"weeks",
    u"months",     u"miles",       u"pounds",  u"dollars",      u"yards",    u"acres"};
const U16Set kQuantities = {u"many",  u"several", u"numerous", u"two", u"three",  u"four",     u"five",      u"six",
                            u"seven", u"eight",   u"nine",     u"ten", u"twenty", u"hundreds", u"thousands", u"dozens"};

bool IsPunctuation(const Sentence& s, int i) {
    return s.Tokens()[i].Kind == TokenKind::Punctuation;
}

// An empty token gives a null character, which matches none of the punctuation tests.
char16_t FirstChar(const Sentence& s, int i) {
    const std::u16string_view t = s.TextOf(i);
    return t.empty() ? u'\0' : t[0];
}

}  // namespace

// For a written "wasn’t", "weren't" comes back as "weren’t"; without a curly apostrophe the
// replacement is returned unchanged.
std::u16string WithApostropheOf(std::u16string replacement, std::u16string_view written) {
    if (written.find(u'\u2019') != std::u16string_view::npos) {
        for (char16_t& c : replacement) {
            if (c == u'\'') c = u'\u2019';
        }
    }
    return replacement;
}

NounVerbRule::NounVerbRule(const WordTables&) {}

const RuleInfo& NounVerbRule::Info() const {
    static const RuleInfo info = DescribeRule<NounVerbRule>({
        "Plural noun with a singular verb",
        "Flags \"was\", \"is\", \"has\" or \"does\" straight after a plain plural subject that opens a clause (\"The "
        "children was playing\"), and \"there is\" or \"there was\" before \"many\", \"several\" or a number of "
        "things. It is treated as formal: inside dialogue it is only flagged when dialogue checking is strict.",
        {"The children was playing in the yard.", "The old dogs is asleep by the fire.",
         "There is many reasons to stay.", "There was several men at the gate.", "But the soldiers has gone.",
         "He ran, but the gates was shut."},
        {"The children were playing in the yard.", "The box of letters was on the table.", "The news was bad.",
         "Ten miles is a long way.", "The Two Towers was his favourite.", "There is many a slip.",
         "\u201CThe dogs is hungry,\u201D he said.", "What mattered to the men was food.",
         "The cry of the gulls was loud.", "Nothing of me but my eyes was visible."},
        RuleCategory::Agreement,
        true,
    });
    return info;
}

bool NounVerbRule::IsPlural(const Sentence& s, int i) {
    if (!s.IsWord(i)) return false;
    const std::u16string& w = s.Lower(i);
    if (kIrregularPlurals.contains(w)) return true;
    // "Glass" falls to the double s and "news" to the list, before the tagger is consulted.
    if (!w.ends_with(u's') || w.ends_with(u"ss") || kNotPluralNouns.contains(w)) return false;
    return s.Types()[i] == WordType::Noun && SharesForm(s.Forms(i), WordForms::NounPlural);
}

bool NounVerbRule::ThereIs(const Sentence& s, int v) {
    if (v < 1 || v + 1 >= s.Count() || !s.Is(v, {u"is", u"was"}) || !s.Is(v - 1, {u"there"})) return false;
    if (!s.IsWord(v + 1) || !kQuantities.contains(s.Lower(v + 1))) return false;
    // "There is many a slip" is correct with its singular verb.
    if (v + 2 < s.Count() && s.Is(v + 2, {u"a", u"an"})) return false;
    // The plural may be one or two words past the quantity, as in "many reasons" or "many good
    // reasons". Punctuation ends the search.
    for (int j = v + 2; j <= v + 3 && j < s.Count() && s.IsWord(j); ++j) {
        if (IsPlural(s, j)) return true;
    }
    return false;
}

bool NounVerbRule::PluralSubject(const Sentence& s, int v) {
    const int n = v - 1;
    // A capitalised noun may belong to a title, as in "The Two Towers was".
    if (n < 0 || !IsPlural(s, n) || s.IsCapitalized(n)) return false;
    int j = v - 2;
    // Steps over at most two nouns or adjectives. In "The old dogs is", it passes "old" and stops
    // on "the". In "The box of letters was", it stops on "of", which is no determiner, so the
    // singular verb is left alone.
    while (j >= 0 && j >= v - 3) {
        if (!s.IsWord(j) || kSubjectDeterminers.contains(s.Lower(j))) break;
        const WordType type = s.Types()[j];
        if (type != WordType::Noun && type != WordType::Adjective) break;
        if (s.Lower(j).find(u'\'') != std::u16string::npos || s.IsCapitalized(j)) break;
        --j;
    }
    if (j < 0 || !s.IsWord(j) || !kSubjectDeterminers.contains(s.Lower(j))) return false;
    int k = j - 1;
    // Steps over marks such as an opening quote, but halts at a comma, colon or semicolon. The
    // word test below then fails, so a subject straight after a comma is not reported.
    while (k >= 0 && IsPunctuation(s, k)) {
        const char16_t c = FirstChar(s, k);
        if (c == u',' || c == u':' || c == u';') break;
        --k;
    }
    // Nothing but punctuation comes before the subject, so it opens the sentence.
    if (k < 0) return true;
    if (!s.IsWord(k) || !kClauseOpeners.contains(s.Lower(k))) return false;
    if (k == 0) return true;
    // With a word before it, the opener may not start a clause: "Nothing of me but my eyes was
    // visible" has "me" before "but".
    if (s.IsWord(k - 1)) return false;
    const char16_t c = FirstChar(s, k - 1);
    // "He ran, but the gates was shut" passes here, with a comma before "but".
    return c == u'"' || c == u'\u201C' || c == u',' || c == u';';
}

void NounVerbRule::Check(const Sentence& s, std::vector<Finding>& findings) const {
    // Starts at 1 because both tests need a word before the verb.
    for (int v = 1; v < s.Count(); ++v) {
        if (!s.IsWord(v)) continue;
        const auto found = PluralVerbs().find(s.Lower(v));
        if (found == PluralVerbs().end()) continue;
        if (!ThereIs(s, v) && !PluralSubject(s, v)) continue;
        const std::u16string_view written = s.TextOf(v);
        std::u16string r(found->second);
        if (s.IsAllCapitals(v)) r = unicode::ToUpper(r);
        // Must come after the lookup, since the table holds straight apostrophes only.
        r = WithApostropheOf(std::move(r), written);
        const Token& t = s.Tokens()[v];
        findings.push_back({t.Start,
                            t.Length,
                            Quoted(written) + u" should be " + Quoted(r) + u": it is about more than one.",
                            u"A plural subject takes a plural verb: \"the children were\", \"there are many\".",
                            {{r, t.Start, t.Length}}});
    }
}

}  // namespace nolt
