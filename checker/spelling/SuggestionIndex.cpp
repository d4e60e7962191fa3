// The banded, prefix-sharing distance search.
#include "checker/spelling/SuggestionIndex.h"

#include <algorithm>

#include "checker/Unicode.h"

namespace nolt {

namespace {
// Larger than any real distance here, since query and word have at most 40 characters each. Cells
// outside the band keep it, so they lose every minimum, and prunedAt uses it for "nothing pruned".
constexpr int kFar = 1000;
}

SuggestionIndex::SuggestionIndex(const std::vector<std::u16string>& words) : words_(&words) {
    shared_.resize(words.size());
    lowered_.resize(words.size());
    for (size_t k = 0; k < words.size(); ++k) {
        const std::u16string& w = words[k];
        if (k > 0) {
            const std::u16string& p = words[k - 1];
            size_t n = 0;
            const size_t limit = std::min({p.size(), w.size(), static_cast<size_t>(kMaxLength)});
            while (n < limit && p[n] == w[n]) ++n;
            // The cap at kMaxLength keeps the prefix length within a uint8_t.
            shared_[k] = static_cast<uint8_t>(n);
        }
        std::u16string lower = unicode::ToLower(w);
        if (lower != w) lowered_[k] = std::move(lower);
    }
}

void SuggestionIndex::Find(std::u16string_view query, int d, const std::function<void(int32_t, int)>& callback) const {
    const int q = static_cast<int>(query.size());
    if (q == 0 || q > kMaxLength || d < 0) return;
    const int rows = std::min(kMaxLength, q + d) + 1;
    const int cols = q + 1;
    thread_local std::vector<int> pool;
    // The table lives in a per-thread buffer that each call refills, so the callback must not call
    // Find again on the same thread.
    pool.assign(static_cast<size_t>(rows) * cols, kFar);
    int* table = pool.data();
    auto at = [&](int r, int c) -> int& { return table[r * cols + c]; };
    for (int c = 0; c < cols; ++c) at(0, c) = c;

    // Rows 1..valid hold the distances for the current word's first `valid` characters.
    int valid = 0;
    // A computed row whose minimum exceeded d; words still sharing that prefix cannot match.
    int prunedAt = kFar;
    const auto& words = *words_;
    for (size_t k = 0; k < words.size(); ++k) {
        const int shared = shared_[k];
        // This has to run before the skips below. shared_ compares direct neighbours only, so the
        // rows that survive are bounded by the smallest value met since the last computed word.
        valid = std::min(valid, shared);
        if (shared >= prunedAt) continue;
        prunedAt = kFar;
        const std::u16string& w = lowered_[k].empty() ? words[k] : lowered_[k];
        const int len = static_cast<int>(w.size());
        if (len > kMaxLength || len > q + d) continue;
        bool pruned = false;
        for (int r = valid + 1; r <= len; ++r) {
            const char16_t ch = w[r - 1];
            int rowMin = kFar;
            if (r <= d) {
                at(r, 0) = r;
                rowMin = r;
            }
            // The band depends on the row alone, so the next word overwrites the same cells and
            // those outside stay at kFar.
            const int lo = std::max(1, r - d);
            const int hi = std::min(q, r + d);
            for (int c = lo; c <= hi; ++c) {
                const int cost = query[c - 1] == ch ? 0 : 1;
                int v = std::min({at(r - 1, c) + 1, at(r, c - 1) + 1, at(r - 1, c - 1) + cost});
                // A swap of neighbours costs one: for query "teh" and word "the", the last cell
                // takes at(1, 1) + 1 = 1.
                if (r > 1 && c > 1 && query[c - 1] == w[r - 2] && query[c - 2] == ch) {
                    v = std::min(v, at(r - 2, c - 2) + 1);
                }
                at(r, c) = v;
                rowMin = std::min(rowMin, v);
            }
            valid = r;
            // Later rows cannot drop back to d. Even a swap that skips a row implies a value no
            // greater than its own result in that row.
            if (rowMin > d) {
                prunedAt = r;
                pruned = true;
                break;
            }
        }
        if (pruned) continue;
        // For a word shorter than q - d this cell lies outside the band and is still kFar, so no
        // separate check for short words is needed.
        const int distance = at(len, q);
        if (distance <= d) callback(static_cast<int32_t>(k), distance);
    }
}

}  // namespace nolt
