// The session's checker bundle, made once, and its two ignore lists.
#include "app/spellcheck/SpellCheckSession.h"

#include <algorithm>

#include "app/spellcheck/SpellCheckText.h"
#include "checker/Unicode.h"

namespace orv::app {

namespace {

// Makes the checker and its cache on first need, feeds the checker its word sets, and holds the
// writer's ignored words and issues. Everything that needs the checker passes through GetBundle,
// which has its own lock; the ignore lists have another, released before the checker is called, so
// no method here holds both. An ignored word is kept twice, in the list shown to the writer and in
// the checker's set, and the two must change together. Ignored issues are kept only here and
// matched by key.
std::vector<std::u16string> AllToUtf16(const std::vector<std::string>& words) {
    std::vector<std::u16string> units;
    units.reserve(words.size());
    for (const std::string& word : words) units.push_back(nolt::unicode::FromUtf8(word));
    return units;
}

}  // namespace

// The bundle is stored only when both parts exist, so a failure while making the cache leaves no
// half-made one. The reference stays good after the lock is released because a stored bundle is
// not replaced.
SpellCheckSession::Bundle& SpellCheckSession::GetBundle() {
    std::lock_guard lock(bundleLock_);
    if (bundle_) return *bundle_;
    if (bundleFailure_) std::rethrow_exception(bundleFailure_);
    try {
        auto bundle = std::make_unique<Bundle>();
        bundle->Checker =
            std::make_unique<nolt::Checker>(nolt::Lexicon::LoadEmbedded(), nolt::BuiltInLists::LoadEmbedded());
        // The cache holds a plain pointer to the checker. Bundle declares Checker first, so the
        // cache is destroyed before the checker it points to.
        bundle->Cache = std::make_unique<nolt::CheckCache>(bundle->Checker.get(), kCacheCapacity);
        bundle_ = std::move(bundle);
    } catch (...) {
        bundleFailure_ = std::current_exception();
        throw;
    }
    return *bundle_;
}

nolt::Checker& SpellCheckSession::GetChecker() {
    return *GetBundle().Checker;
}

nolt::CheckCache& SpellCheckSession::GetCache() {
    return *GetBundle().Cache;
}

void SpellCheckSession::SetWorldItemWords(const std::vector<std::string>& words) {
    GetChecker().SetWords(kWorldItemsSet, AllToUtf16(words), nolt::WordScope::Everywhere);
}

void SpellCheckSession::SetDictionaryWords(const std::vector<std::string>& globalWords,
                                           const std::vector<std::string>& worldWords) {
    nolt::Checker& checker = GetChecker();
    checker.SetWords(kGlobalDictionarySet, AllToUtf16(globalWords), nolt::WordScope::Everywhere);
    checker.SetWords(kWorldDictionarySet, AllToUtf16(worldWords), nolt::WordScope::Everywhere);
}

void SpellCheckSession::IgnoreWord(const std::string& word) {
    {
        // Held only for the insert; the call below may have to make the checker, and other users
        // of the ignore lists need not wait for that.
        std::lock_guard lock(ignoredLock_);
        ignoredWords_.insert(word);
    }
    GetChecker().AddWords(kIgnoredSet, {nolt::unicode::FromUtf8(word)});
}

bool SpellCheckSession::StopIgnoringWord(const std::string& word) {
    {
        std::lock_guard lock(ignoredLock_);
        if (ignoredWords_.erase(word) == 0) return false;
    }
    GetChecker().RemoveWords(kIgnoredSet, {nolt::unicode::FromUtf8(word)});
    return true;
}

std::vector<std::string> SpellCheckSession::IgnoredWords() const {
    std::vector<std::string> words;
    {
        // Only the copy needs the lock; the sorting works on the local list.
        std::lock_guard lock(ignoredLock_);
        words.assign(ignoredWords_.begin(), ignoredWords_.end());
    }
    // Words equal but for case fall in their exact order, so the list reads the same every time.
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        if (SpellCheckText::LessOrdinalIgnoreCase(a, b)) return true;
        // Reached for "ann" against "Ann", say, where neither comes first without regard to case;
        // the exact comparison then puts "Ann" ahead, since 'A' is 65 and 'a' is 97.
        return !SpellCheckText::LessOrdinalIgnoreCase(b, a) && a < b;
    });
    return words;
}

void SpellCheckSession::IgnoreIssue(std::u16string key) {
    std::lock_guard lock(ignoredLock_);
    ignoredIssues_.insert(std::move(key));
}

bool SpellCheckSession::HasIgnoredIssues() const {
    std::lock_guard lock(ignoredLock_);
    return !ignoredIssues_.empty();
}

bool SpellCheckSession::IsIssueIgnored(const std::u16string& key) const {
    std::lock_guard lock(ignoredLock_);
    return ignoredIssues_.contains(key);
}

}  // namespace orv::app
