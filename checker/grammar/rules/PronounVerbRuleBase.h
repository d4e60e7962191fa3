// The shared check of the two pronoun-and-verb rules: a subject pronoun directly followed by a "be", "have" or "do"
// that does not agree with it; each rule supplies what counts as a mismatch after each pronoun.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>

#include "checker/StringSet.h"
#include "checker/grammar/GrammarRule.h"

namespace nolt {

class PronounVerbRuleBase : public GrammarRule {
public:
    // Lower-case verb after the pronoun → the form that agrees.
    using VerbMap = std::unordered_map<std::u16string, std::u16string>;

    void Check(const Sentence& sentence, std::vector<Finding>& findings) const final;

    // Whether the pronoun is the verb's subject rather than an object, a question's or a joined phrase's.
    static bool IsSubject(const Sentence& s, int p, std::u16string_view pronoun);
    // Whether a word of the set stands before the pronoun; a hyphenated word counts by its last part.
    static bool HasLeadIn(const Sentence& s, int p, const U16Set& set);
    // "It were best to wait."
    static bool IsOldConditional(const Sentence& s, int p, std::u16string_view pronoun);

protected:
    PronounVerbRuleBase(VerbMap forI, VerbMap forHeSheIt, VerbMap forWeYouThey)
        : forI_(std::move(forI)), forHeSheIt_(std::move(forHeSheIt)), forWeYouThey_(std::move(forWeYouThey)) {}

private:
    VerbMap forI_;
    VerbMap forHeSheIt_;
    VerbMap forWeYouThey_;
};

}  // namespace nolt
