// Flags a singular "be", "have" or "do" after a plural subject ("The children was playing").
#pragma once

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class NounVerbRule final : public GrammarRule {
public:
    explicit NounVerbRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

    // "there is" or "there was" before a quantity and a plural noun.
    static bool ThereIs(const Sentence& s, int verb);
    // A plain plural noun phrase, opening a clause, directly before the verb.
    static bool PluralSubject(const Sentence& s, int verb);
    static bool IsPlural(const Sentence& s, int i);
};

// A suggestion spelled like the word it replaces: with U+2019 for its apostrophes when the written word uses it.
std::u16string WithApostropheOf(std::u16string replacement, std::u16string_view written);

}  // namespace nolt
