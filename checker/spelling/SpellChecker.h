// Finds the spelling issues of one paragraph: misspellings, unknown names, other-dialect spellings, missing capitals.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checker/Types.h"
#include "checker/segmentation/DialogueDetector.h"
#include "checker/segmentation/Token.h"
#include "checker/spelling/Suggester.h"
#include "checker/spelling/WordClassifier.h"

namespace nolt {

struct SpellingOptions {
    nolt::Dialect Dialect = nolt::Dialect::American;
    std::optional<nolt::QuoteStyle> QuoteStyle;
    DialogueStrictness Dialogue = DialogueStrictness::Lenient;
    bool FlagOtherDialects = true;
    int32_t MaxSuggestions = 5;

    nolt::QuoteStyle EffectiveQuoteStyle() const;
    std::string ToString() const;
};

// Everything here may be absent; the checker passes what it has already computed for the paragraph.
struct SpellingContext {
    bool StartsInDialogue = false;
    const std::vector<TextSpan>* SkipRanges = nullptr;
    const std::vector<TextSpan>* DialogueRanges = nullptr;
    const DialogueResult* Dialogue = nullptr;
    const std::vector<Token>* Tokens = nullptr;
};

struct SpellingSuggestion {
    int32_t Start = 0;
    int32_t Length = 0;
    std::u16string Text;
    bool operator==(const SpellingSuggestion&) const = default;
};

struct SpellingIssue {
    int32_t Start = 0;
    int32_t Length = 0;
    SpellingKind Kind = SpellingKind::Misspelling;
    std::u16string Word;
    std::vector<SpellingSuggestion> Suggestions;

    const char* RuleId() const;
};

struct SpellingResult {
    std::vector<SpellingIssue> Issues;
    bool EndsInDialogue = false;
};

// The custom words a check runs with, plus the answers cached for them; ids are unique for the process.
class SpellingState {
public:
    explicit SpellingState(CustomWordsPtr words);

    uint64_t Id() const { return id_; }
    const CustomWordsPtr& Words() const { return words_; }

private:
    friend class SpellChecker;
    static constexpr size_t kCacheLimit = 4000;

    uint64_t id_;
    CustomWordsPtr words_;
    mutable std::mutex lock_;
    mutable U16Map<std::vector<std::u16string>> suggestions_;
    mutable U16Map<bool> slips_;
};

using SpellingStatePtr = std::shared_ptr<const SpellingState>;

class SpellChecker {
public:
    SpellChecker(LexiconPtr lexicon, BuiltInListsPtr lists);
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    SpellingResult CheckParagraph(std::u16string_view text, const SpellingOptions& options,
                                  const SpellingContext* context = nullptr,
                                  const SpellingState* state = nullptr) const;

    const WordClassifier& Classifier() const { return classifier_; }
    const Suggester& Suggestions() const { return suggester_; }

private:
    struct Run;
    // The span [start, start + length) is the text as written; word is the form that was looked up.
    void Report(Run& run, int tokenIndex, int start, int length, std::u16string_view word,
                const WordVerdict& verdict) const;
    void AddJoins(Run& run, int tokenIndex, std::vector<SpellingSuggestion>& out) const;
    static bool IsCurlyParagraph(std::u16string_view text);
    static std::u16string Restyle(std::u16string_view text, int start, const std::u16string& suggestion,
                                  bool curlyParagraph);

    LexiconPtr lexicon_;
    BuiltInListsPtr lists_;
    WordClassifier classifier_;
    Suggester suggester_;
    SpellingState defaultState_;
};

}  // namespace nolt
