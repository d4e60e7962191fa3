// Flags speech ending in a full stop before its tag, where a comma belongs.
#pragma once

#include "checker/grammar/DialogueTags.h"
#include "checker/grammar/GrammarRule.h"

namespace nolt {

class FullStopBeforeTagRule final : public GrammarRule {
public:
    explicit FullStopBeforeTagRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

private:
    DialogueTags tags_;
};

}  // namespace nolt
