// The base of every grammar rule, what a rule reports, and how a rule's description joins its registration row.
#pragma once

#include <string>
#include <vector>

#include "checker/Types.h"
#include "checker/grammar/RuleList.h"
#include "checker/grammar/SentenceModel.h"
#include "checker/grammar/WordTables.h"

namespace nolt {

struct Finding {
    int32_t Start = 0;
    int32_t Length = 0;
    std::u16string Message;
    std::u16string Explanation;
    std::vector<nolt::Suggestion> Suggestions;
};

// Rules hold no per-call state; a rule overrides one of the two checks.
class GrammarRule {
public:
    virtual ~GrammarRule() = default;
    virtual const RuleInfo& Info() const = 0;
    virtual void Check(const Sentence& sentence, std::vector<Finding>& findings) const;
    virtual void CheckParagraph(const Paragraph& paragraph, std::vector<Finding>& findings) const;
};

// What a rule's own file says about it; the id and the default state come from its row in the rule list.
struct RuleText {
    std::string Name;
    std::string Description;
    std::vector<std::string> FlaggedExamples;
    std::vector<std::string> AcceptedExamples;
    RuleCategory Category = RuleCategory::Mechanics;
    bool Formal = false;
};

template <typename Rule>
struct RuleRow;

#define NOLT_GRAMMAR_RULE_ROW(rule, id, enabled)        \
    class rule;                                         \
    template <>                                         \
    struct RuleRow<rule> {                              \
        static constexpr const char* Id = id;           \
        static constexpr bool DefaultEnabled = enabled; \
    };
NOLT_GRAMMAR_RULES(NOLT_GRAMMAR_RULE_ROW)
#undef NOLT_GRAMMAR_RULE_ROW

template <typename Rule>
RuleInfo DescribeRule(RuleText text) {
    return RuleInfo{RuleRow<Rule>::Id,
                    std::move(text.Name),
                    std::move(text.Description),
                    std::move(text.FlaggedExamples),
                    std::move(text.AcceptedExamples),
                    text.Category,
                    RuleRow<Rule>::DefaultEnabled,
                    text.Formal};
}

// Opening and closing marks around a text, as every rule message quotes words.
std::u16string Quoted(std::u16string_view text);

}  // namespace nolt
