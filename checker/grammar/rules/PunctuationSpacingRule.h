// Flags a space before a comma or a full stop, and two commas in a row.
#pragma once

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class PunctuationSpacingRule final : public GrammarRule {
public:
    explicit PunctuationSpacingRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

    static void FullStop(const Paragraph& p, int i, std::vector<Finding>& findings);
};

}  // namespace nolt
