// Runs the grammar and dialogue-punctuation rules over a paragraph and turns their findings into issues.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/Types.h"
#include "checker/grammar/FunctionWords.h"
#include "checker/grammar/GrammarRule.h"
#include "checker/grammar/SentenceModel.h"
#include "checker/grammar/Tagger.h"
#include "checker/grammar/WordData.h"
#include "checker/grammar/WordTables.h"
#include "checker/grammar/confusables/ConfusableData.h"
#include "checker/segmentation/DialogueDetector.h"
#include "checker/segmentation/Token.h"
#include "checker/spelling/CustomWords.h"
#include "checker/spelling/Lexicon.h"

namespace nolt {

class GrammarEngine {
public:
    using RuleList = std::vector<std::unique_ptr<const GrammarRule>>;

    // With no rules given, the default rule list over the tables.
    GrammarEngine(LexiconPtr lexicon, WordDataPtr data, FunctionWordsPtr functionWords, WordTablesPtr tables,
                  std::unique_ptr<RuleList> rules = nullptr);
    // The engine with the default rule list over the lexicon and the built-in word lists; broken built-in data fails
    // here, before any check.
    static std::unique_ptr<GrammarEngine> CreateDefault(const LexiconPtr& lexicon);
    // The confusable-word rules share the one lazily read confusable data.
    static RuleList DefaultRules(const WordTables& tables,
                                 const std::shared_ptr<const LazyConfusableData>& confusables);

    const RuleList& Rules() const { return rules_; }

    // The sentences of a paragraph, tagged, in order.
    std::vector<Sentence> Sentences(std::u16string_view text, const std::vector<Token>& tokens,
                                    const DialogueResult* dialogue, const CustomWords* words) const;

    // Appends the issues of every enabled rule; `enabled` holds one flag per rule in Rules() order.
    void Check(std::u16string_view text, const std::vector<Token>& tokens, const DialogueResult* dialogue,
               const CustomWords* words, const std::vector<bool>& enabled, DialogueStrictness strictness,
               QuoteStyle quoteStyle, std::vector<Issue>& issues, bool continuesSentence) const;

    static void Report(const GrammarRule& rule, const std::vector<Finding>& findings, std::u16string_view text,
                       const DialogueResult* dialogue, DialogueStrictness strictness, std::vector<Issue>& issues);

private:
    LexiconPtr lexicon_;
    WordDataPtr data_;
    FunctionWordsPtr functionWords_;
    // Rules keep references into the tables, so the tables are declared (and so destroyed) around them.
    WordTablesPtr tables_;
    Tagger tagger_;
    std::shared_ptr<const LazyConfusableData> confusables_;
    RuleList rules_;
};

}  // namespace nolt
