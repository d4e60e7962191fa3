// The closed classes of English as trait sets per word, read from the function word list.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "checker/StringSet.h"

namespace nolt {

enum class WordTraits : uint32_t {
    None = 0,
    Pronoun = 1u << 0,
    Subject = 1u << 1,
    Object = 1u << 2,
    Possessive = 1u << 3,
    Reflexive = 1u << 4,
    FirstPerson = 1u << 5,
    SecondPerson = 1u << 6,
    ThirdPerson = 1u << 7,
    Singular = 1u << 8,
    Plural = 1u << 9,
    Be = 1u << 10,
    Have = 1u << 11,
    Do = 1u << 12,
    Modal = 1u << 13,
    Present = 1u << 14,
    Past = 1u << 15,
    Base = 1u << 16,
    Participle = 1u << 17,
    Determiner = 1u << 18,
    Article = 1u << 19,
    Demonstrative = 1u << 20,
    Quantifier = 1u << 21,
    Preposition = 1u << 22,
    Conjunction = 1u << 23,
    Subordinator = 1u << 24,
    Adverb = 1u << 25,
    Negative = 1u << 26,
    Question = 1u << 27,
    Clitic = 1u << 28,
};

constexpr WordTraits operator|(WordTraits a, WordTraits b) {
    return static_cast<WordTraits>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
// True when the two sets share a trait.
constexpr bool HasAny(WordTraits set, WordTraits wanted) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(wanted)) != 0;
}

class FunctionWords;
using FunctionWordsPtr = std::shared_ptr<const FunctionWords>;

class FunctionWords {
public:
    explicit FunctionWords(U16Map<WordTraits> words) : words_(std::move(words)) {}

    // Reads the built-in list "Nolt.Data.Lists.closed.txt"; a missing list raises InvalidOperationError.
    static FunctionWordsPtr LoadEmbedded();
    // Parses list text; an unknown trait word raises InvalidDataError.
    static FunctionWordsPtr Parse(std::string_view text);

    // Exact, case-sensitive: callers pass lower-case forms.
    WordTraits Traits(std::u16string_view word) const;
    size_t Count() const { return words_.size(); }

private:
    U16Map<WordTraits> words_;
};

}  // namespace nolt
