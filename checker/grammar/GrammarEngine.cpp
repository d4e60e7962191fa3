// The grammar engine's paragraph pass and the dialogue-strictness filter applied to every finding.
#include "checker/grammar/GrammarEngine.h"

namespace nolt {

void GrammarRule::CheckParagraph(const Paragraph&, std::vector<Finding>&) const {}

GrammarEngine::GrammarEngine(std::vector<std::unique_ptr<const GrammarRule>> rules) : rules_(std::move(rules)) {}

std::unique_ptr<GrammarEngine> GrammarEngine::CreateDefault(const LexiconPtr&) {
    return std::make_unique<GrammarEngine>(std::vector<std::unique_ptr<const GrammarRule>>{});
}

void GrammarEngine::Check(std::u16string_view text, const std::vector<Token>& tokens, const DialogueResult* dialogue,
                          const CustomWords* words, const std::vector<bool>& enabled, DialogueStrictness strictness,
                          QuoteStyle quoteStyle, std::vector<Issue>& issues, bool continuesSentence) const {
    const Paragraph paragraph{text, tokens, dialogue, words, quoteStyle, continuesSentence};
    std::vector<Finding> findings;
    for (size_t r = 0; r < rules_.size() && r < enabled.size(); ++r) {
        if (!enabled[r]) continue;
        findings.clear();
        rules_[r]->CheckParagraph(paragraph, findings);
        Report(*rules_[r], findings, text, dialogue, strictness, issues);
    }
}

void GrammarEngine::Report(const GrammarRule& rule, const std::vector<Finding>& findings, std::u16string_view text,
                           const DialogueResult* dialogue, DialogueStrictness strictness, std::vector<Issue>& issues) {
    const RuleInfo& info = rule.Info();
    for (const Finding& f : findings) {
        const bool inDialogue = dialogue != nullptr && TextSpan::AnyContains(&dialogue->Spans, f.Start);
        const bool silenced =
            strictness == DialogueStrictness::Off || (strictness == DialogueStrictness::Lenient && info.Formal);
        if (info.Category != RuleCategory::DialoguePunctuation && inDialogue && silenced) continue;
        issues.push_back(Issue{&info, std::u16string(text.substr(f.Start, f.Length)), f.Message, f.Explanation,
                               f.Suggestions, f.Start, f.Length, IssueKind::Grammar});
    }
}

}  // namespace nolt
