// The check cache: keys hashed once, a recency list, and eviction of entries of retired word states.
#include "checker/CheckCache.h"

#include "checker/Errors.h"

namespace nolt {
namespace {

// Keeps paragraph results under keys that carry the inputs they were computed from. A list holds
// the entries in order of use and a map points into it, so finding, moving and evicting an entry
// need no walk through the list. TryGet first drops entries whose word state the checker no longer
// lists as live, while Add makes room by count alone. Both, like Count, hold the one mutex while
// they work, and DropStale relies on its caller holding it.
size_t Combine(size_t seed, size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

CheckCacheKey::CheckCacheKey(std::u16string text, uint64_t stateId, std::string fingerprint,
                             std::vector<TextSpan> spans, std::vector<TextSpan> skipRanges, bool endsInDialogue,
                             bool continues)
    : Text(std::move(text)),
      StateId(stateId),
      Fingerprint(std::move(fingerprint)),
      Spans(std::move(spans)),
      SkipRanges(std::move(skipRanges)),
      EndsInDialogue(endsInDialogue),
      Continues(continues) {
    size_t h = std::hash<std::u16string>{}(Text);
    h = Combine(h, std::hash<uint64_t>{}(StateId));
    h = Combine(h, std::hash<std::string>{}(Fingerprint));
    h = Combine(h, EndsInDialogue);
    h = Combine(h, Continues);
    // Start fills the upper half and Length the lower: a span at 2 of length 5 gives 0x200000005.
    for (const TextSpan& s : Spans) h = Combine(h, (static_cast<uint64_t>(s.Start) << 32) ^ s.Length);
    // Only the number of skip ranges is hashed. Keys that differ just in where the ranges lie
    // share a hash and are told apart by operator==.
    h = Combine(h, SkipRanges.size());
    Hash = h;
}

bool CheckCacheKey::operator==(const CheckCacheKey& o) const {
    // The stored hashes are compared first, so most unequal keys are settled without comparing
    // their texts.
    return Hash == o.Hash && StateId == o.StateId && EndsInDialogue == o.EndsInDialogue && Continues == o.Continues &&
           Fingerprint == o.Fingerprint && Text == o.Text && Spans == o.Spans && SkipRanges == o.SkipRanges;
}

CheckCache::CheckCache(const Checker* checker, int capacity) : checker_(checker) {
    if (checker == nullptr) throw ArgumentNullError("checker");
    if (capacity <= 0) throw ArgumentOutOfRangeError("capacity", "The capacity must be at least 1.");
    checkerSerial_ = checker->Serial();
    capacity_ = static_cast<size_t>(capacity);
    known_ = checker->CurrentWordState();
}

size_t CheckCache::Count() const {
    std::lock_guard lock(lock_);
    return map_.size();
}

void CheckCache::DropStale() {
    if (checker_->CurrentWordState() == known_) return;
    const Checker::Live live = checker_->LiveStates();
    // Taken from the same snapshot as the ids, since the word state may have been swapped again
    // after the comparison above.
    known_ = live.State;
    for (auto it = recency_.begin(); it != recency_.end();) {
        if (live.Ids.contains(it->Key.StateId)) {
            ++it;
            continue;
        }
        // The map entry goes before the list node, because its key points into that node.
        map_.erase(KeyRef{&it->Key});
        it = recency_.erase(it);
    }
}

bool CheckCache::TryGet(const CheckCacheKey& key, ParagraphResultPtr& result) {
    std::lock_guard lock(lock_);
    DropStale();
    const auto it = map_.find(KeyRef{&key});
    if (it == map_.end()) return false;
    // splice relinks the node without copying or moving it, so the map's pointer and iterator stay
    // valid.
    recency_.splice(recency_.begin(), recency_, it->second);
    result = it->second->Result;
    return true;
}

void CheckCache::Add(const CheckCacheKey& key, ParagraphResultPtr result) {
    std::lock_guard lock(lock_);
    if (const auto it = map_.find(KeyRef{&key}); it != map_.end()) {
        // A known key gets the new result but keeps its place in the order of use.
        it->second->Result = std::move(result);
        return;
    }
    while (map_.size() >= capacity_) {
        map_.erase(KeyRef{&recency_.back().Key});
        recency_.pop_back();
    }
    recency_.push_front(Node{key, std::move(result)});
    // The map has to refer to the key inside the new node; the caller's key may be gone after the
    // call.
    map_.emplace(KeyRef{&recency_.front().Key}, recency_.begin());
}

}  // namespace nolt
