// Runs the grammar and dialogue-punctuation rules over a paragraph and turns their findings into issues.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/Types.h"
#include "checker/segmentation/DialogueDetector.h"
#include "checker/segmentation/Token.h"
#include "checker/spelling/CustomWords.h"
#include "checker/spelling/Lexicon.h"

namespace nolt {

struct Finding {
    int32_t Start = 0;
    int32_t Length = 0;
    std::u16string Message;
    std::u16string Explanation;
    std::vector<nolt::Suggestion> Suggestions;
};

// The whole paragraph as the paragraph-level rules see it.
struct Paragraph {
    std::u16string_view Text;
    const std::vector<Token>& Tokens;
    const DialogueResult* Dialogue = nullptr;
    const CustomWords* Words = nullptr;
    nolt::QuoteStyle QuoteStyle = nolt::QuoteStyle::Double;
    bool ContinuesSentence = false;
};

class GrammarRule {
public:
    virtual ~GrammarRule() = default;
    virtual const RuleInfo& Info() const = 0;
    virtual void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const;
};

class GrammarEngine {
public:
    explicit GrammarEngine(std::vector<std::unique_ptr<const GrammarRule>> rules);
    // The engine with the default rule list over the lexicon.
    static std::unique_ptr<GrammarEngine> CreateDefault(const LexiconPtr& lexicon);

    const std::vector<std::unique_ptr<const GrammarRule>>& Rules() const { return rules_; }

    // Appends the issues of every enabled rule; `enabled` holds one flag per rule in Rules() order.
    void Check(std::u16string_view text, const std::vector<Token>& tokens, const DialogueResult* dialogue,
               const CustomWords* words, const std::vector<bool>& enabled, DialogueStrictness strictness,
               QuoteStyle quoteStyle, std::vector<Issue>& issues, bool continuesSentence) const;

    static void Report(const GrammarRule& rule, const std::vector<Finding>& findings, std::u16string_view text,
                       const DialogueResult* dialogue, DialogueStrictness strictness, std::vector<Issue>& issues);

private:
    std::vector<std::unique_ptr<const GrammarRule>> rules_;
};

}  // namespace nolt
