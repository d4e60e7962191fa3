// Edit-distance search over a sorted word list that reuses the rows of prefixes neighbouring words share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nolt {

class SuggestionIndex {
public:
    static constexpr int kMaxLength = 40;

    // The list must outlive the index (its owner keeps both).
    explicit SuggestionIndex(const std::vector<std::u16string>& words);

    // Calls back (word index, distance) for every word within maxDistance of the lower-case query, in list order.
    // The distance counts insertions, deletions, substitutions and swaps of neighbours (optimal string alignment).
    void Find(std::u16string_view query, int maxDistance, const std::function<void(int32_t, int)>& callback) const;

    const std::vector<std::u16string>& Words() const { return *words_; }

private:
    const std::vector<std::u16string>* words_;
    std::vector<uint8_t> shared_;
    // Lower-case forms of the words that have capitals; empty for the others.
    std::vector<std::u16string> lowered_;
};

}  // namespace nolt
