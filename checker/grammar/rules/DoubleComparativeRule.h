// Flags "more" before a comparative and "most" before a superlative ("more stronger", "most quickest").
#pragma once

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class DoubleComparativeRule final : public GrammarRule {
public:
    explicit DoubleComparativeRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

private:
    const U16Set& comparatives_;
    const U16Set& superlatives_;
    const U16Set& notComparatives_;
    const U16Set& pluralNouns_;
};

}  // namespace nolt
