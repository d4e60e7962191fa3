// Flags a comma after the closing quotation mark before a dialogue tag.
#pragma once

#include "checker/grammar/DialogueTags.h"
#include "checker/grammar/GrammarRule.h"

namespace nolt {

class CommaOutsideQuoteRule final : public GrammarRule {
public:
    explicit CommaOutsideQuoteRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

private:
    DialogueTags tags_;
};

}  // namespace nolt
