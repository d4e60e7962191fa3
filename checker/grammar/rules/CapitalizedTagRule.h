// Flags a dialogue tag that starts with a capital after speech ending in a comma.
#pragma once

#include "checker/grammar/DialogueTags.h"
#include "checker/grammar/GrammarRule.h"

namespace nolt {

class CapitalizedTagRule final : public GrammarRule {
public:
    explicit CapitalizedTagRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

private:
    DialogueTags tags_;
    const U16Set& pronouns_;
};

}  // namespace nolt
