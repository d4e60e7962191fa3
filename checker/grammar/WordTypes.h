// The word types the tagger assigns and the inflection forms and start sounds the rules read, numbered as stored.
#pragma once

#include <cstdint>

namespace nolt {

enum class WordType : uint8_t {
    Noun = 0,
    Verb = 1,
    Adjective = 2,
    Adverb = 3,
    Pronoun = 4,
    Determiner = 5,
    Adposition = 6,
    Number = 7,
    Conjunction = 8,
    Particle = 9,
    Punctuation = 10,
    Other = 11,
};
inline constexpr int kWordTypeCount = 12;

enum class WordForms : uint8_t {
    None = 0,
    NounPlural = 1,
    VerbThirdPerson = 2,
    VerbPast = 4,
    VerbPastParticiple = 8,
    VerbGerund = 16,
    Comparative = 32,
    Superlative = 64,
    VerbBase = 128,
};

constexpr WordForms operator|(WordForms a, WordForms b) {
    return static_cast<WordForms>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool SharesForm(WordForms a, WordForms b) {
    return (static_cast<uint8_t>(a) & static_cast<uint8_t>(b)) != 0;
}

enum class StartSound : uint8_t { AsSpelled = 0, Consonant = 1, Vowel = 2, Either = 3, Unknown = 4 };

}  // namespace nolt
