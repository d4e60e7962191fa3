// Flags a sentence that starts in lower case after a full stop, and a paragraph that does.
#pragma once

#include "checker/grammar/DialogueTags.h"
#include "checker/grammar/GrammarRule.h"

namespace nolt {

class SentenceCapitalRule final : public GrammarRule {
public:
    explicit SentenceCapitalRule(const WordTables& tables);
    const RuleInfo& Info() const override;
    void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const override;

    static bool IsOpener(const Paragraph& p, int k);
    static bool IsCloser(const Paragraph& p, int k);
    bool EndsSentence(const Paragraph& p, int k) const;
    static bool IsOrdinaryWord(const Paragraph& p, int m);
    static bool SpeechStartsLowercase(const Paragraph& p, int32_t offset);
    static bool IsRomanNumeral(std::u16string_view s);

private:
    const U16Set& abbreviations_;
    DialogueTags tags_;
};

}  // namespace nolt
