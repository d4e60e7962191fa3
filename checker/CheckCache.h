// A bounded least-recently-used store of paragraph results, bound to one checker.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "checker/Checker.h"
#include "checker/Types.h"

namespace nolt {

// Everything a paragraph's result depends on.
struct CheckCacheKey {
    CheckCacheKey(std::u16string text, uint64_t stateId, std::string fingerprint, std::vector<TextSpan> spans,
                  std::vector<TextSpan> skipRanges, bool endsInDialogue, bool continues);

    std::u16string Text;
    // Stands for the words in force. A check against different words runs on another spelling
    // state with its own id, so it can't hit this entry.
    uint64_t StateId;
    std::string Fingerprint;
    std::vector<TextSpan> Spans;
    std::vector<TextSpan> SkipRanges;
    bool EndsInDialogue;
    // Whether the paragraph before left its sentence open; the grammar check takes this into
    // account, so the same text can have two results.
    bool Continues;
    // Computed once in the constructor. Changing another field afterwards would leave it out of
    // date and the key impossible to find.
    size_t Hash;

    bool operator==(const CheckCacheKey& other) const;
};

class CheckCache {
public:
    // A null checker raises ArgumentNullError("checker"); a capacity below 1 raises ArgumentOutOfRangeError.
    CheckCache(const Checker* checker, int capacity);
    // A copy would hold pointers and iterators into the other cache's list.
    CheckCache(const CheckCache&) = delete;
    CheckCache& operator=(const CheckCache&) = delete;

    bool TryGet(const CheckCacheKey& key, ParagraphResultPtr& result);
    void Add(const CheckCacheKey& key, ParagraphResultPtr result);

    uint64_t CheckerSerial() const { return checkerSerial_; }
    size_t Count() const;

private:
    struct Node {
        CheckCacheKey Key;
        ParagraphResultPtr Result;
    };
    // Lets the map look up by a caller's key and store its own without a second copy of the text.
    struct KeyRef {
        const CheckCacheKey* Key;
    };
    struct KeyRefHash {
        size_t operator()(const KeyRef& r) const { return r.Key->Hash; }
    };
    struct KeyRefEqual {
        bool operator()(const KeyRef& a, const KeyRef& b) const { return *a.Key == *b.Key; }
    };

    void DropStale();

    // Not owned: the checker must outlive the cache, as lookups call into it.
    const Checker* checker_;
    uint64_t checkerSerial_;
    size_t capacity_;
    mutable std::mutex lock_;
    // The most recently used entry is at the front. The map depends on list nodes keeping their
    // addresses.
    std::list<Node> recency_;
    std::unordered_map<KeyRef, std::list<Node>::iterator, KeyRefHash, KeyRefEqual> map_;
    // The word state at the last sweep; while the checker still has it, there is nothing to drop.
    WordStatePtr known_;
};

}  // namespace nolt
