// Flags a word typed twice in a row, leaving ordinary repeats, emphasis and names alone.
#pragma once

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class RepeatedWordRule final : public GrammarRule {
public:
    explicit RepeatedWordRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

private:
    const U16Set& allowed_;
    const U16Set& emphasis_;
    const U16Set& fillers_;
};

}  // namespace nolt
