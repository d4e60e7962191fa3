// What the grammar rules work on: the paragraph with its tokens, and each sentence with its word types and ids.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/StringSet.h"
#include "checker/Types.h"
#include "checker/grammar/FunctionWords.h"
#include "checker/grammar/WordData.h"
#include "checker/grammar/WordTypes.h"
#include "checker/segmentation/DialogueDetector.h"
#include "checker/segmentation/Token.h"
#include "checker/spelling/CustomWords.h"
#include "checker/spelling/Lexicon.h"

namespace nolt {

class Tagger;

// The marks rule messages put around quoted words.
struct CharClassQuote {
    static constexpr std::u16string_view Open = u"\u201C";
    static constexpr std::u16string_view Close = u"\u201D";
};

// The form rules compare words by: at most 64 characters, apostrophe variants as U+0027, non-breaking hyphens as
// "-", lower-cased.
std::u16string LowerForm(std::u16string_view token);

// The whole paragraph as the paragraph-level rules see it.
struct Paragraph {
    std::u16string_view Text;
    const std::vector<Token>& Tokens;
    const DialogueResult* Dialogue = nullptr;
    const CustomWords* Words = nullptr;
    nolt::QuoteStyle QuoteStyle = nolt::QuoteStyle::Double;
    bool ContinuesSentence = false;

    int Count() const { return static_cast<int>(Tokens.size()); }
    std::u16string_view TextOf(int i) const { return Text.substr(Tokens[i].Start, Tokens[i].Length); }
    bool IsWord(int i) const;
    std::u16string Lower(int i) const { return LowerForm(TextOf(i)); }
    bool IsMark(int i, char16_t c) const;
    // At least one character, every one a space, a no-break space or a tab.
    bool OnlySpacesBetween(int32_t a, int32_t b) const;
    // Index of the first token starting at or after the offset; the token count when none does.
    int TokenAtOrAfter(int32_t offset) const;
};

// A word of a confusable family in a sentence; FirstWord marks the sentence's first word token.
struct ConfusableEntry {
    int Token = 0;
    int Family = 0;
    bool FirstWord = false;
};

// One sentence: its tokens (a run of the paragraph's), their types and lexicon ids, and per-token caches.
class Sentence {
public:
    Sentence(std::u16string_view text, std::span<const Token> tokens, std::vector<WordType> types,
             std::vector<int32_t> ids, const FunctionWords& functionWords, const Lexicon& lexicon, const WordData* data,
             const DialogueResult* dialogue, const Tagger* tagger = nullptr, const CustomWords* words = nullptr);

    std::u16string_view Text() const { return text_; }
    std::span<const Token> Tokens() const { return tokens_; }
    const std::vector<WordType>& Types() const { return types_; }
    const std::vector<int32_t>& Ids() const { return ids_; }
    const nolt::FunctionWords& FunctionWords() const { return functionWords_; }
    const nolt::Lexicon& Lexicon() const { return lexicon_; }
    const DialogueResult* Dialogue() const { return dialogue_; }

    int Count() const { return static_cast<int>(tokens_.size()); }
    std::u16string_view TextOf(int i) const { return text_.substr(tokens_[i].Start, tokens_[i].Length); }
    bool IsWord(int i) const;
    // Computed once per token.
    const std::u16string& Lower(int i) const;
    bool Is(int i, std::initializer_list<std::u16string_view> words) const;
    bool Is(int i, const U16Set& words) const;
    WordTraits Traits(int i) const;
    WordForms Forms(int i) const;
    // No forms and no start sound while no word data is built in.
    const WordData* Data() const { return data_; }
    // How the word starts when spoken; nothing while no word data is built in.
    std::optional<StartSound> StartSoundOf(int32_t id) const;
    bool IsAllCapitals(int i) const;
    bool IsCapitalized(int i) const;
    // Only spaces, no-break spaces or tabs (at least one) up to the next token.
    bool TouchesNext(int i) const;
    // The words of confusable families, in token order; computed once.
    const std::vector<ConfusableEntry>& Confusables() const;
    // The types the tagger gives the sentence when token i is written as `word` instead, the other tokens as they
    // are; the sentence's own types when it was made without a tagger. A rule that doubts how a word was read asks
    // this, because the neighbours' types were chosen under the reading it doubts.
    std::vector<WordType> TypesIfWritten(int i, std::u16string_view word) const;

private:
    std::u16string_view text_;
    std::span<const Token> tokens_;
    std::vector<WordType> types_;
    std::vector<int32_t> ids_;
    const nolt::FunctionWords& functionWords_;
    const nolt::Lexicon& lexicon_;
    const WordData* data_;
    const DialogueResult* dialogue_;
    const Tagger* tagger_;
    const CustomWords* words_;
    mutable std::vector<std::optional<std::u16string>> lower_;
    mutable std::optional<std::vector<ConfusableEntry>> confusables_;
};

}  // namespace nolt
