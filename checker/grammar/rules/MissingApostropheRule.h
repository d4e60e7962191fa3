// Flags "wont" and "cant" directly before a plain verb, where "won't" and "can't" are meant.
#pragma once

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class MissingApostropheRule final : public GrammarRule {
public:
    explicit MissingApostropheRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

private:
    const U16Set& nounUse_;
};

}  // namespace nolt
