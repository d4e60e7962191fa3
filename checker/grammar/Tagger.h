// Gives every token of a sentence a word type and resolves each word's lexicon id.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "checker/grammar/WordData.h"
#include "checker/grammar/WordTypes.h"
#include "checker/segmentation/Token.h"
#include "checker/spelling/CustomWords.h"
#include "checker/spelling/Lexicon.h"

namespace nolt {

// The cheapest sequence of types through a sentence (a Viterbi search) over each word's type costs and the
// type-to-type transitions of the word data; unknown words are guessed from their endings.
class Tagger {
public:
    // Four-bit costs, one per type; 15 means the type is impossible.
    using CostTable = std::array<uint8_t, kWordTypeCount>;
    static constexpr size_t kMaxWord = 64;
    static constexpr uint8_t kNever = 15;

    // How a word enters the search: its costs or a forced type, its lexicon id and the state it passes on.
    struct Description {
        CostTable Costs{};
        std::optional<WordType> Forced;
        std::optional<int> NextState;
        int32_t Id = -1;
    };

    explicit Tagger(const WordData& data) : data_(data), lexicon_(*data.Lexicon()) {}

    // Writes one type and one lexicon id (or -1) per token; both outputs have the token count as length.
    void Tag(std::u16string_view text, std::span<const Token> tokens, const CustomWords* words,
             std::span<WordType> types, std::span<int32_t> ids) const;

    // Apostrophe variants become U+0027 and U+2010/U+2011 become "-"; the result lives in `buffer`.
    static std::u16string_view Normalize(std::u16string_view word, std::span<char16_t, kMaxWord> buffer);
    // The function-word row key: "n't", a clitic from the last apostrophe, or the whole word, lower-cased.
    static std::u16string_view Key(std::u16string_view word, std::span<char16_t, kMaxWord> buffer);
    // The id of the word spelled exactly, else of its lower-case form (words of at most 64 characters), else -1.
    int32_t Find(std::u16string_view word) const;
    // A normalised word of at most 64 characters.
    Description Describe(std::u16string_view word, bool first, const CustomWords* words) const;
    // The costs of a word without a vector, by its ending.
    static const CostTable& Guess(std::u16string_view word);
    static CostTable Costs(std::initializer_list<std::pair<WordType, uint8_t>> costs);

private:
    const WordData& data_;
    const Lexicon& lexicon_;
};

}  // namespace nolt
