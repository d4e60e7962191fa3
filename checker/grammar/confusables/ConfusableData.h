// The confusable-word context statistics (confusables.bin): per group of confusable words, each member's scores
// beside each neighbouring word, with class fallbacks and priors.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "checker/spelling/Lexicon.h"

namespace nolt {

// The number of neighbour classes: the twelve word types, the sentence start (12) and the sentence end (13).
inline constexpr int kConfusableClasses = 14;
inline constexpr int kSentenceStartClass = 12;
inline constexpr int kSentenceEndClass = 13;

struct ConfusableGroup {
    std::vector<std::u16string> Words;
    std::vector<uint8_t> Priors;
    // n x 14 bytes each, member by member.
    std::vector<uint8_t> LeftFallbacks;
    std::vector<uint8_t> RightFallbacks;
    // Ascending context ids, and n score bytes per id, row by row.
    std::vector<int32_t> LeftIds;
    std::vector<uint8_t> LeftRows;
    std::vector<int32_t> RightIds;
    std::vector<uint8_t> RightRows;

    int Size() const { return static_cast<int>(Words.size()); }
};

class ConfusableData;
using ConfusableDataPtr = std::shared_ptr<const ConfusableData>;

class ConfusableData {
public:
    static constexpr uint8_t kFormatVersion = 1;
    // What a score byte of 0 (a pair never seen) reads as.
    static constexpr int kFloor = 30;

    // Malformed bytes raise InvalidDataError or DataRangeError; nothing partial is kept.
    ConfusableData(const Lexicon& lexicon, std::span<const uint8_t> bytes);
    // Reads the built-in resource "Nolt.Data.confusables.bin".
    static ConfusableDataPtr LoadEmbedded(const Lexicon& lexicon);

    const std::vector<ConfusableGroup>& Groups() const { return groups_; }
    int WordCount() const { return wordCount_; }

    // The (group, member) of a member word, exact comparison.
    bool TryFind(std::u16string_view word, int& group, int& member) const;
    // The context id of a special token's text, or -1.
    int32_t TokenId(std::u16string_view text) const;

    // Fills one score per member for a neighbour; true when the side's table has a row for the context id, else the
    // fallback column of the class is used.
    bool Beside(int group, bool left, int32_t contextId, int fallbackClass, std::span<int> scores) const;

private:
    int32_t wordCount_ = 0;
    std::vector<ConfusableGroup> groups_;
    std::unordered_map<std::u16string_view, std::pair<int, int>> words_;
    std::unordered_map<std::u16string_view, int32_t> tokens_;
};

// The engine's one copy of the confusable data, read on first use by whichever thread asks first. A load failure is
// kept and raised again on every later request, so broken data is not parsed again for every paragraph.
class LazyConfusableData {
public:
    explicit LazyConfusableData(LexiconPtr lexicon);
    // For tests and tools that bring their own bytes or loader.
    explicit LazyConfusableData(std::function<ConfusableDataPtr()> load);

    const ConfusableData& Get() const;

private:
    std::function<ConfusableDataPtr()> load_;
    mutable std::once_flag once_;
    mutable ConfusableDataPtr data_;
    mutable std::exception_ptr failure_;
};

}  // namespace nolt
