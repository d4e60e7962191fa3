// The checker's one entry point: custom word state, option resolution and the document check.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "checker/CheckerOptions.h"
#include "checker/Types.h"
#include "checker/grammar/GrammarEngine.h"
#include "checker/segmentation/DialogueDetector.h"
#include "checker/spelling/BuiltInLists.h"
#include "checker/spelling/CustomWords.h"
#include "checker/spelling/Lexicon.h"
#include "checker/spelling/SpellChecker.h"

namespace nolt {

class CheckCache;

// A spelling state built for a subset of the custom word sets.
struct WordStateView {
    SpellingStatePtr State;
    std::vector<std::string> Names;
};

// Every custom word set with its spelling state; replaced as a whole on each effective change.
struct WordState {
    CustomWordsPtr Words;
    SpellingStatePtr State;
    mutable std::mutex ViewLock;
    mutable std::unordered_map<std::string, std::shared_ptr<const WordStateView>> Views;
};

using WordStatePtr = std::shared_ptr<const WordState>;

// What the engines need from one CheckerOptions instance, derived once.
struct ResolvedOptions {
    SpellingOptions Spelling;
    std::array<bool, kSpellingRuleCount> SpellingRules{};
    std::vector<bool> GrammarRules;
    bool SpellingOn = false;
    bool GrammarOn = false;
    nolt::QuoteStyle QuoteStyle = nolt::QuoteStyle::Double;
    std::string Fingerprint;
    std::optional<std::vector<std::string>> WordSetNames;
    std::string ViewKey;
};

class Checker {
public:
    Checker(LexiconPtr lexicon, BuiltInListsPtr lists, CheckerOptionsPtr defaultOptions = nullptr);
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    void SetWords(const std::string& setName, const std::vector<std::u16string>& words, WordScope scope);
    void AddWords(const std::string& setName, const std::vector<std::u16string>& words);
    void RemoveWords(const std::string& setName, const std::vector<std::u16string>& words);

    // One result per paragraph, in order. A stop request raises OperationCanceledError before the next paragraph;
    // a cache made for another checker raises ArgumentError.
    std::vector<ParagraphResultPtr> CheckDocument(const std::vector<std::u16string>& paragraphs,
                                                  const CheckerOptionsPtr& options = nullptr,
                                                  std::stop_token cancel = {}, CheckCache* cache = nullptr) const;

    const std::vector<const RuleInfo*>& Rules() const { return rules_; }
    const CheckerOptionsPtr& DefaultOptions() const { return defaultOptions_; }

    struct Live {
        WordStatePtr State;
        std::unordered_set<uint64_t> Ids;
    };
    Live LiveStates() const;
    WordStatePtr CurrentWordState() const { return wordState_.load(); }

    static bool LeavesSentenceOpen(std::u16string_view paragraph);

    // Unique per checker for the life of the process.
    uint64_t Serial() const { return serial_; }

    std::shared_ptr<const ResolvedOptions> Resolve(const CheckerOptionsPtr& options) const;

private:
    template <typename F>
    void Update(F change);
    SpellingStatePtr StateFor(const WordState& words, const ResolvedOptions& resolved) const;
    ParagraphResultPtr CheckCore(std::u16string_view text, const DialogueResult& dialogue,
                                 const ResolvedOptions& resolved, const SpellingStatePtr& state, CheckCache* cache,
                                 bool continues, bool leavesOpen) const;
    Issue ToIssue(const SpellingIssue& issue, Dialect dialect) const;

    uint64_t serial_;
    LexiconPtr lexicon_;
    BuiltInListsPtr lists_;
    std::atomic<WordStatePtr> wordState_;
    SpellChecker spellChecker_;
    std::unique_ptr<GrammarEngine> grammar_;
    std::vector<const RuleInfo*> rules_;
    CheckerOptionsPtr defaultOptions_;

    struct ResolvedEntry {
        std::weak_ptr<const CheckerOptions> Owner;
        std::shared_ptr<const ResolvedOptions> Resolved;
    };
    mutable std::mutex resolvedLock_;
    // Keyed by the options' serial, never by address, so a dead instance can never lend its entry to a new one.
    mutable std::unordered_map<uint64_t, ResolvedEntry> resolved_;
    mutable size_t resolvedSweepAt_ = 64;
};

}  // namespace nolt
