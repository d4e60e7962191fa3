// The word data file wordinfo.bin: type costs and transitions for the tagger, inflections and start sounds for the
// rules, tied to one exact lexicon.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checker/StringSet.h"
#include "checker/grammar/WordTypes.h"
#include "checker/spelling/Lexicon.h"

namespace nolt {

enum class Countability : uint8_t { Counted = 0, Measured = 1, Both = 2 };

class WordData;
using WordDataPtr = std::shared_ptr<const WordData>;

class WordData {
public:
    static constexpr uint8_t kFormatVersion = 1;
    // Rows are the previous token's state (the 12 types, then the sentence start); columns the next type, then the
    // sentence end.
    static constexpr int kStates = 14;
    static constexpr int kStartState = 12;
    static constexpr int kEndColumn = 13;
    using FunctionRow = std::array<int16_t, kWordTypeCount + 1>;

    // Parses the file for the lexicon; malformed data raises InvalidDataError or DataRangeError and keeps nothing.
    WordData(LexiconPtr lexicon, std::span<const uint8_t> bytes);
    // Reads the built-in resource "Nolt.Data.wordinfo.bin"; a missing resource raises InvalidOperationError.
    static WordDataPtr LoadEmbedded(const LexiconPtr& lexicon);

    const LexiconPtr& Lexicon() const { return lexicon_; }
    int16_t TypeCost(WordType t) const { return typeCosts_[static_cast<size_t>(t)]; }
    int16_t Transition(int from, int to) const { return transitions_[from * kStates + to]; }
    // False, writing nothing, when the word has no cost vector; else the 12 four-bit costs in type order.
    bool TryGetTypeCosts(int32_t id, std::span<uint8_t, kWordTypeCount> costs) const;
    // The (base id, forms) entries of a word, in file order.
    std::span<const std::pair<int32_t, WordForms>> BasesOf(int32_t id) const;
    WordForms Forms(int32_t id) const;
    StartSound StartSoundOf(int32_t id) const;
    // No rule reads it; words not listed are Counted.
    Countability CountabilityOf(int32_t id) const;
    const FunctionRow* FunctionRowOf(std::u16string_view key) const;

private:
    LexiconPtr lexicon_;
    std::array<int16_t, kWordTypeCount> typeCosts_{};
    std::array<int16_t, kStates * kStates> transitions_{};
    std::vector<uint8_t> vectors_;
    std::vector<uint16_t> vectorIndex_;
    std::vector<WordForms> forms_;
    std::vector<std::pair<int32_t, WordForms>> bases_;
    std::vector<int32_t> baseOffsets_;
    std::unordered_map<int32_t, StartSound> startSounds_;
    std::unordered_map<int32_t, Countability> countabilities_;
    U16Map<FunctionRow> functionRows_;
};

}  // namespace nolt
