// Gives every token of a sentence a word type and resolves each word's lexicon id.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "checker/grammar/FunctionWords.h"
#include "checker/grammar/WordTypes.h"
#include "checker/segmentation/Token.h"
#include "checker/spelling/CustomWords.h"
#include "checker/spelling/Lexicon.h"

namespace nolt {

class Tagger {
public:
    Tagger(const Lexicon& lexicon, const FunctionWords& functionWords)
        : lexicon_(lexicon), functionWords_(functionWords) {}

    // Writes one type and one lexicon id (or -1) per token; both outputs have the token count as length.
    void Tag(std::u16string_view text, std::span<const Token> tokens, const CustomWords* words,
             std::span<WordType> types, std::span<int32_t> ids) const;

    // The id of the word spelled exactly, else of its lower-case form (words of at most 64 characters), else -1.
    int32_t Find(std::u16string_view word) const;

private:
    WordType Describe(std::u16string_view word, bool first, const CustomWords* words, int32_t& id) const;

    const Lexicon& lexicon_;
    const FunctionWords& functionWords_;
};

}  // namespace nolt
