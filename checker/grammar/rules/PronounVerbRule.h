// Flags a subject pronoun with a "be", "have" or "do" that does not agree with it ("I has", "they is").
#pragma once

#include "checker/grammar/rules/PronounVerbRuleBase.h"

namespace nolt {

class PronounVerbRule final : public PronounVerbRuleBase {
public:
    explicit PronounVerbRule(const WordTables& tables);
    const RuleInfo& Info() const override;
};

}  // namespace nolt
