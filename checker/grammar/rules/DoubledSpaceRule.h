// Flags two or more spaces between words inside a sentence.
#pragma once

#include "checker/grammar/GrammarRule.h"

namespace nolt {

class DoubledSpaceRule final : public GrammarRule {
public:
    explicit DoubledSpaceRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

    // Whether the character at k, after stepping back over closing quotes and brackets, ends a sentence.
    static bool EndsSentence(std::u16string_view text, int32_t k);
};

}  // namespace nolt
