// Pronoun-verb agreement: which pronoun is a subject, and the subjunctive and mandative uses that are no mistake.
#include "checker/grammar/rules/PronounVerbRuleBase.h"

#include "checker/Unicode.h"
#include "checker/grammar/rules/NounVerbRule.h"

namespace nolt {
namespace {

// Finds a pronoun directly followed by a verb that the rule's map for that pronoun lists as a
// mismatch. Check picks the map, looks the verb up and asks IsSubject whether the pronoun really
// governs that verb. HasLeadIn and IsOldConditional then excuse subjunctive and mandative wording,
// and what remains becomes one finding on the verb. The helpers read only the sentence and word
// sets passed to them, and the maps stay fixed after construction.
const U16Set kJoiningWords = {u"and", u"or", u"nor", u"than", u"but", u"except", u"like", u"as"};
const U16Set kSubjunctiveLeadIns = {u"if",     u"though",  u"although",  u"wish",   u"wished",  u"wishes", u"wishing",
                                    u"as",     u"suppose", u"supposing", u"unless", u"whether", u"lest",   u"would",
                                    u"rather", u"imagine", u"pretend",   u"what",   u"only"};
// Words after which a plain "do" or "have" is right with "he", "she" or "it", as in "they insist
// that he have a guard".
const U16Set kMandativeLeadIns = {u"suggest", u"suggested", u"suggests", u"suggesting", u"insist",    u"insisted",
                                  u"insists", u"demand",    u"demanded", u"demands",    u"recommend", u"recommended",
                                  u"request", u"requested", u"ask",      u"asked",      u"require",   u"required",
                                  u"propose", u"proposed",  u"urge",     u"urged",      u"order",     u"ordered",
                                  u"prefer",  u"preferred", u"lest",     u"ere",        u"until",     u"till",
                                  u"whether", u"if",        u"unless",   u"though",     u"that"};
// Words after "it were" that mark the old conditional whatever their word type; IsOldConditional
// also accepts adjectives, adverbs and determiners.
const U16Set kOldConditionalWords = {u"better", u"best", u"well", u"not", u"to", u"as"};

}  // namespace

// Decides from the one word before the pronoun. With no word there, at the start or after
// punctuation, the pronoun counts as a subject. The refusals come first, so a later test can
// assume that no helper verb or joining word governs the pronoun.
bool PronounVerbRuleBase::IsSubject(const Sentence& s, int p, std::u16string_view pronoun) {
    if (p == 0 || !s.IsWord(p - 1)) return true;
    const std::u16string& w = s.Lower(p - 1);
    const WordTraits t = s.Traits(p - 1);
    // In a question the verb belongs to the helper: in "What did she have to lose?" the word
    // before "she" is "did", so "have" is correct.
    if (HasAny(t, WordTraits::Do | WordTraits::Modal)) return false;
    if (w.ends_with(u"n't") || w.ends_with(u"'d") || w.ends_with(u"'ll")) return false;
    if (s.Is(p - 1, {u"let", u"lets", u"make", u"made", u"had", u"not"})) return false;
    // "He and I are": a pronoun joined to another takes the verb of the pair, not its own. But "we" and "they" after
    // "and", "or" or "nor" need a plural verb either way, joined ("He and they are") or opening a clause ("and they
    // are"), so the map's plural form is right for them.
    const bool pluralAfterCoordinator =
        (pronoun == u"we" || pronoun == u"they") && s.Is(p - 1, {u"and", u"or", u"nor"});
    if (kJoiningWords.contains(w) && !pluralAfterCoordinator) return false;
    // A pronoun after a plain preposition is its object, as in "One of you is lying". A word that
    // can also open a clause is let through, because a subject may follow it.
    if (HasAny(t, WordTraits::Preposition) && !HasAny(t, WordTraits::Conjunction | WordTraits::Subordinator)) {
        return false;
    }
    // "I", "he", "she", "we" and "they" have separate object forms, so they pass by now. "You" and
    // "it" look the same in both roles and need a preceding word that can open a clause or a
    // question.
    if (pronoun != u"you" && pronoun != u"it") return true;
    return HasAny(t, WordTraits::Conjunction | WordTraits::Subordinator | WordTraits::Question) ||
           s.Is(p - 1, {u"then", u"so", u"now", u"that", u"here", u"there"});
}

// Searches every word from the start of the sentence up to the pronoun, so the lead-in may stand
// far away. A hyphenated word such as "as-if" is looked up as "if".
bool PronounVerbRuleBase::HasLeadIn(const Sentence& s, int p, const U16Set& set) {
    for (int k = 0; k < p; ++k) {
        if (!s.IsWord(k)) continue;
        std::u16string_view w = s.Lower(k);
        const size_t hyphen = w.rfind(u'-');
        if (hyphen != std::u16string_view::npos) w = w.substr(hyphen + 1);
        if (set.contains(std::u16string(w))) return true;
    }
    return false;
}

// The deciding word is the one after the verb: in "It were best", p is 0 and "best" is at index 2.
// Only "it" qualifies, and a sentence that ends at the verb does not.
bool PronounVerbRuleBase::IsOldConditional(const Sentence& s, int p, std::u16string_view pronoun) {
    const int k = p + 2;
    if (pronoun != u"it" || k >= s.Count() || !s.IsWord(k)) return false;
    const WordType type = s.Types()[k];
    return type == WordType::Adjective || type == WordType::Adverb || type == WordType::Determiner ||
           kOldConditionalWords.contains(s.Lower(k));
}

void PronounVerbRuleBase::Check(const Sentence& s, std::vector<Finding>& findings) const {
    for (int p = 0; p + 1 < s.Count(); ++p) {
        const int v = p + 1;
        if (!s.IsWord(p) || !s.IsWord(v) || !s.TouchesNext(p)) continue;
        const std::u16string& pronoun = s.Lower(p);
        const VerbMap* map = nullptr;
        if (pronoun == u"i") {
            // A lower-case "i" leaves the map null and is skipped, since it may be a numeral or a
            // list letter.
            if (s.TextOf(p) == u"I") map = &forI_;
        } else if (pronoun == u"he" || pronoun == u"she" || pronoun == u"it") {
            map = &forHeSheIt_;
        } else if (pronoun == u"we" || pronoun == u"you" || pronoun == u"they") {
            map = &forWeYouThey_;
        }
        if (map == nullptr) continue;
        const std::u16string& verb = s.Lower(v);
        const auto found = map->find(verb);
        if (found == map->end() || !IsSubject(s, p, pronoun)) continue;
        // Matters only to a rule whose map has "were" or "weren't" as a key, because other verbs
        // have already left at the lookup.
        if ((verb == u"were" || verb == u"weren't") &&
            (HasLeadIn(s, p, kSubjunctiveLeadIns) || IsOldConditional(s, p, pronoun))) {
            continue;
        }
        const bool heSheIt = pronoun == u"he" || pronoun == u"she" || pronoun == u"it";
        if ((verb == u"do" || verb == u"have") && heSheIt && HasLeadIn(s, p, kMandativeLeadIns)) continue;
        const std::u16string_view written = s.TextOf(v);
        std::u16string r = WithApostropheOf(found->second, written);
        // Keeps a shouted verb shouted: "SHE HAVE" gets the suggestion "HAS". The maps hold
        // lower-case forms only.
        if (s.IsAllCapitals(v)) r = unicode::ToUpper(r);
        const std::u16string subject(s.TextOf(p));
        const Token& t = s.Tokens()[v];
        // The message quotes pronoun and verb together for context, but the marked range and the
        // replacement cover the verb alone.
        findings.push_back(
            {t.Start,
             t.Length,
             Quoted(subject + u" " + std::u16string(written)) + u" should be " + Quoted(subject + u" " + r) + u".",
             u"The verb does not agree with its subject.",
             {{r, t.Start, t.Length}}});
    }
}

}  // namespace nolt
