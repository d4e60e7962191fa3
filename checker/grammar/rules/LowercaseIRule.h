// Flags the pronoun I written in lower case, alone or in its contractions.
#pragma once

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class LowercaseIRule final : public GrammarRule {
public:
    explicit LowercaseIRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

private:
    const U16Set& numberingWords_;
};

}  // namespace nolt
