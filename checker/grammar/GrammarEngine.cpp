// The grammar engine's paragraph and sentence passes and the dialogue-strictness filter applied to every finding.
#include "checker/grammar/GrammarEngine.h"

#include "checker/Errors.h"
#include "checker/segmentation/SentenceSplitter.h"

#include "checker/grammar/rules/AllRules.h"

namespace nolt {

// Runs the enabled rules over one paragraph and turns their findings into issues. Check first
// gives each rule the whole paragraph, then has Sentences split and tag the text and gives the
// rules each sentence in turn. Both passes send their findings through Report, which drops those
// that the dialogue strictness silences. The base checks do nothing, so a rule overrides the pass
// it needs and can still be called in both.
void GrammarRule::Check(const Sentence&, std::vector<Finding>&) const {}
void GrammarRule::CheckParagraph(const Paragraph&, std::vector<Finding>&) const {}

std::u16string Quoted(std::u16string_view text) {
    std::u16string s(CharClassQuote::Open);
    s += text;
    s += CharClassQuote::Close;
    return s;
}

// Members are initialised in declaration order, and later ones depend on earlier ones: the tagger
// on data_, the confusable data on lexicon_, the default rules on tables_ and confusables_. They
// read the members because the moved-from parameters are empty by then. A null rules pointer
// selects the default list, while an empty list given by the caller stays empty.
GrammarEngine::GrammarEngine(LexiconPtr lexicon, WordDataPtr data, FunctionWordsPtr functionWords, WordTablesPtr tables,
                             std::unique_ptr<RuleList> rules)
    : lexicon_(std::move(lexicon)),
      data_(std::move(data)),
      functionWords_(std::move(functionWords)),
      tables_(std::move(tables)),
      tagger_(data_ ? *data_ : throw ArgumentNullError("data")),
      confusables_(std::make_shared<const LazyConfusableData>(lexicon_)),
      rules_(rules ? std::move(*rules) : DefaultRules(*tables_, confusables_)) {}

std::unique_ptr<GrammarEngine> GrammarEngine::CreateDefault(const LexiconPtr& lexicon) {
    if (!lexicon) throw ArgumentNullError("lexicon");
    return std::make_unique<GrammarEngine>(lexicon, WordData::LoadEmbedded(lexicon), FunctionWords::LoadEmbedded(),
                                           WordTables::LoadEmbedded());
}

GrammarEngine::RuleList GrammarEngine::DefaultRules(const WordTables& tables,
                                                    const std::shared_ptr<const LazyConfusableData>& confusables) {
    // The order of the pushes fixes each rule's index, which the enable flags in Check follow.
    // Confusable rules are added once per family, so two such rules and three families would give
    // six entries.
    RuleList rules;
#define NOLT_GRAMMAR_RULE_MAKE(rule, ...) rules.push_back(std::make_unique<const rule>(tables));
    NOLT_GRAMMAR_RULES(NOLT_GRAMMAR_RULE_MAKE)
#undef NOLT_GRAMMAR_RULE_MAKE
#define NOLT_CONFUSABLE_RULE_MAKE(rule, ...)                                \
    for (const ConfusableFamily& family : ConfusableSets::All()) {          \
        rules.push_back(std::make_unique<const rule>(family, confusables)); \
    }
    NOLT_CONFUSABLE_RULES(NOLT_CONFUSABLE_RULE_MAKE)
#undef NOLT_CONFUSABLE_RULE_MAKE
    return rules;
}

std::vector<Sentence> GrammarEngine::Sentences(std::u16string_view text, const std::vector<Token>& tokens,
                                               const DialogueResult* dialogue, const CustomWords* words) const {
    std::vector<Sentence> sentences;
    // The token index runs on across the spans, so tokens must be in order of Start. With tokens
    // starting at 0, 5 and 12 and spans ending at 10 and 20, the first sentence takes two tokens
    // and the second takes one.
    size_t next = 0;
    for (const TextSpan& span : SentenceSplitter::Split(text, tokens)) {
        const size_t first = next;
        while (next < tokens.size() && tokens[next].Start < span.End()) ++next;
        // A span in which no new token starts yields no sentence, so the result can be shorter
        // than the splitter's list.
        if (next == first) continue;
        const std::span<const Token> taken(tokens.data() + first, next - first);
        // One slot per token, so that types and ids line up with the tokens by index.
        std::vector<WordType> types(taken.size());
        std::vector<int32_t> ids(taken.size());
        tagger_.Tag(text, taken, words, types, ids);
        sentences.emplace_back(text, taken, std::move(types), std::move(ids), *functionWords_, *lexicon_, data_.get(),
                               dialogue, &tagger_, words);
    }
    return sentences;
}

void GrammarEngine::Check(std::u16string_view text, const std::vector<Token>& tokens, const DialogueResult* dialogue,
                          const CustomWords* words, const std::vector<bool>& enabled, DialogueStrictness strictness,
                          QuoteStyle quoteStyle, std::vector<Issue>& issues, bool continuesSentence) const {
    // Too few flags would make enabled[r] read past the end; surplus flags are ignored.
    if (enabled.size() < rules_.size()) throw ArgumentError("There must be one enable flag for every grammar rule.");
    const Paragraph paragraph{text, tokens, dialogue, words, quoteStyle, continuesSentence};
    std::vector<Finding> findings;
    for (size_t r = 0; r < rules_.size(); ++r) {
        if (!enabled[r]) continue;
        // The vector is reused between rules, and without clearing it one rule's findings would be
        // reported again under the next rule.
        findings.clear();
        rules_[r]->CheckParagraph(paragraph, findings);
        Report(*rules_[r], findings, text, dialogue, strictness, issues);
    }
    // The sentences are built and tagged once for all rules. Issues are therefore appended with
    // the paragraph findings first, then sentence by sentence and in rule order, not sorted by
    // position.
    for (const Sentence& sentence : Sentences(text, tokens, dialogue, words)) {
        for (size_t r = 0; r < rules_.size(); ++r) {
            if (!enabled[r]) continue;
            findings.clear();
            rules_[r]->Check(sentence, findings);
            Report(*rules_[r], findings, text, dialogue, strictness, issues);
        }
    }
}

void GrammarEngine::Report(const GrammarRule& rule, const std::vector<Finding>& findings, std::u16string_view text,
                           const DialogueResult* dialogue, DialogueStrictness strictness, std::vector<Issue>& issues) {
    const RuleInfo& info = rule.Info();
    for (const Finding& f : findings) {
        // Only the start of the finding is tested, so one that begins in narration and runs into
        // speech counts as outside. Without dialogue data nothing counts as inside.
        const bool inDialogue = dialogue != nullptr && TextSpan::AnyContains(&dialogue->Spans, f.Start);
        // Off silences every rule inside dialogue and Lenient only the formal ones. Dialogue
        // punctuation is exempt below, since its findings concern the speech itself.
        const bool silenced =
            strictness == DialogueStrictness::Off || (strictness == DialogueStrictness::Lenient && info.Formal);
        if (info.Category != RuleCategory::DialoguePunctuation && inDialogue && silenced) continue;
        // The issue keeps a pointer to the rule's info, so the rule must outlive it. A start
        // beyond the text makes substr throw; a length that runs over is cut short.
        issues.push_back(Issue{&info, std::u16string(text.substr(f.Start, f.Length)), f.Message, f.Explanation,
                               f.Suggestions, f.Start, f.Length, IssueKind::Grammar});
    }
}

}  // namespace nolt
