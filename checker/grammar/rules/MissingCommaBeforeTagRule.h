// Flags speech that runs into its tag with no punctuation.
#pragma once

#include "checker/grammar/DialogueTags.h"
#include "checker/grammar/GrammarRule.h"

namespace nolt {

class MissingCommaBeforeTagRule final : public GrammarRule {
public:
    explicit MissingCommaBeforeTagRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

private:
    DialogueTags tags_;
};

}  // namespace nolt
