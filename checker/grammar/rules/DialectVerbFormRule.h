// Flags verb forms ordinary in dialect speech but slips in standard writing ("they was", "he don't").
#pragma once

#include "checker/grammar/rules/PronounVerbRuleBase.h"

namespace nolt {

class DialectVerbFormRule final : public PronounVerbRuleBase {
public:
    explicit DialectVerbFormRule(const WordTables& tables);
    const RuleInfo& Info() const override;

protected:
    const VerbMap& ForI() const override { return forI_; }
    const VerbMap& ForHeSheIt() const override { return forHeSheIt_; }
    const VerbMap& ForWeYouThey() const override { return forWeYouThey_; }

private:
    VerbMap forI_;
    VerbMap forHeSheIt_;
    VerbMap forWeYouThey_;
};

}  // namespace nolt
