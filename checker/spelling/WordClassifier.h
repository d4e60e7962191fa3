// Decides whether one word is known, another dialect's spelling, a name missing its capital, or unknown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "checker/Types.h"
#include "checker/segmentation/Token.h"
#include "checker/spelling/BuiltInLists.h"
#include "checker/spelling/CustomWords.h"
#include "checker/spelling/Lexicon.h"

namespace nolt {

// The order matters: WordVerdict::Better takes the smaller value, so a new status must be placed
// by how favourable it is.
enum class WordStatus : int32_t { Known = 0, OtherDialect = 1, Capitalization = 2, Unknown = 3 };

// A default verdict is Unknown without a correction.
struct WordVerdict {
    WordStatus Status = WordStatus::Unknown;
    // The name with its capital, or the other-dialect word's twin in the checking dialect (lower case).
    std::optional<std::u16string> Correction;

    static WordVerdict Better(const WordVerdict& a, const WordVerdict& b);
};

// The settings for one call, passed by reference through every test, so the classifier itself
// holds no state for a document.
struct ClassifierContext {
    // Optional and not owned: null skips the custom words. Otherwise the object must stay alive
    // for the whole call.
    const CustomWords* Words = nullptr;
    nolt::Dialect Dialect = nolt::Dialect::American;
    bool InDialogue = false;
    // Has an effect only together with InDialogue: it admits informal words and loosens the limit
    // on stretched ones.
    bool Lenient = false;
    // When false, a word from any dialect counts as Known and no twin is looked up.
    bool FlagOtherDialects = true;
};

class WordClassifier {
public:
    // Both pointers are dereferenced without a check later, so neither may be null.
    WordClassifier(LexiconPtr lexicon, BuiltInListsPtr lists);

    // Words arrive with apostrophes as U+0027 and hyphens as "-".
    WordVerdict Classify(std::u16string_view word, TokenFlags flags, const ClassifierContext& context) const;
    // Covers custom words, the lexicon and case forms only; possessives, contractions and the
    // looser tests belong to Classify.
    WordVerdict ClassifyForms(std::u16string_view word, const ClassifierContext& context) const;
    WordVerdict ClassifyHyphenPart(std::u16string_view part, TokenFlags flags, const ClassifierContext& context,
                                   bool first) const;
    static bool IsStutter(std::u16string_view word, size_t& lastPartStart);

    const Lexicon& Lex() const { return *lexicon_; }
    const BuiltInLists& Lists() const { return *lists_; }

private:
    WordVerdict LookUp(std::u16string_view word, const ClassifierContext& context) const;
    WordStatus Look(std::u16string_view word, const ClassifierContext& context) const;
    std::optional<std::u16string> TwinIn(std::u16string_view word, nolt::Dialect dialect) const;
    bool IsKnown(std::u16string_view word, const ClassifierContext& context) const;
    bool IsFormKnown(std::u16string_view word, const ClassifierContext& context) const;
    // This test and those below compare with lower-case text, so callers must lower the word
    // first.
    bool IsArchaicVerb(std::u16string_view w, const ClassifierContext& context) const;
    bool IsRegularDerivation(std::u16string_view w, const ClassifierContext& context) const;
    bool IsInformal(std::u16string_view w, TokenFlags flags, const ClassifierContext& context) const;
    bool IsStretched(std::u16string_view w, bool relaxed, const ClassifierContext& context) const;
    bool IsNounPlusEd(std::u16string_view w, const ClassifierContext& context) const;

    LexiconPtr lexicon_;
    BuiltInListsPtr lists_;
};

}  // namespace nolt
