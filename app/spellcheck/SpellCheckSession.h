// The one checker of the process with its paragraph cache, and the words and issues the writer ignores until the
// application ends.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "checker/CheckCache.h"
#include "checker/Checker.h"

namespace orv::app {

class SpellCheckSession {
public:
    // Set names as the checker knows them.
    static constexpr const char* kWorldItemsSet = "world-items";
    static constexpr const char* kGlobalDictionarySet = "global-dictionary";
    static constexpr const char* kWorldDictionarySet = "world-dictionary";
    static constexpr const char* kIgnoredSet = "ignored";
    static constexpr int kCacheCapacity = 10000;

    SpellCheckSession() = default;
    SpellCheckSession(const SpellCheckSession&) = delete;
    SpellCheckSession& operator=(const SpellCheckSession&) = delete;

    // The checker, made on first use from the built-in word data; a caller that comes while it is being made
    // waits. A failure to make it is kept and raised again to every later caller.
    nolt::Checker& GetChecker();
    nolt::CheckCache& GetCache();

    void SetWorldItemWords(const std::vector<std::string>& words);
    void SetDictionaryWords(const std::vector<std::string>& globalWords, const std::vector<std::string>& worldWords);

    // Exact, case-sensitive words.
    void IgnoreWord(const std::string& word);
    // True when the word was ignored; only then does the checker hear of it.
    bool StopIgnoringWord(const std::string& word);
    // Ordered by ordinal comparison ignoring case.
    std::vector<std::string> IgnoredWords() const;

    void IgnoreIssue(std::u16string key);
    bool HasIgnoredIssues() const;
    bool IsIssueIgnored(const std::u16string& key) const;

private:
    struct Bundle {
        std::unique_ptr<nolt::Checker> Checker;
        std::unique_ptr<nolt::CheckCache> Cache;
    };
    Bundle& GetBundle();

    std::mutex bundleLock_;
    std::unique_ptr<Bundle> bundle_;
    std::exception_ptr bundleFailure_;

    mutable std::mutex ignoredLock_;
    std::unordered_set<std::string> ignoredWords_;
    std::unordered_set<std::u16string> ignoredIssues_;
};

}  // namespace orv::app
