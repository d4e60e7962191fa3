// Flags "of" written for "have" after a modal ("could of gone").
#pragma once

#include "checker/grammar/GrammarRule.h"
#include "checker/grammar/Pattern.h"

namespace nolt {

class CouldOfRule final : public GrammarRule {
public:
    explicit CouldOfRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void Check(const Sentence& sentence, std::vector<Finding>& findings) const override;

private:
    Pattern pattern_;
};

}  // namespace nolt
