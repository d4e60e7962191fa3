// Flags verb forms ordinary in dialect speech but slips in standard writing ("they was", "he don't").
#pragma once

#include "checker/grammar/rules/PronounVerbRuleBase.h"

namespace nolt {

class DialectVerbFormRule final : public PronounVerbRuleBase {
public:
    explicit DialectVerbFormRule(const WordTables& tables);
    const RuleInfo& Info() const override;
};

}  // namespace nolt
