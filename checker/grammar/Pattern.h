// Word tests over a sentence and patterns of them that must hold on consecutive tokens.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "checker/grammar/SentenceModel.h"

namespace nolt {

using WordTest = std::function<bool(const Sentence&, int)>;

struct Match {
    // The token is a word whose lower-case form is one of the words.
    static WordTest Word(const U16Set& words);
    static WordTest Word(std::initializer_list<std::u16string_view> words);
    // The token is a word sharing at least one form with `forms`.
    static WordTest Form(WordForms forms);
    static WordTest Any(std::vector<WordTest> tests);
};

struct Pattern {
    std::vector<WordTest> Tests;

    bool MatchesAt(const Sentence& sentence, int start) const;
    // Every start at which the pattern matches, in increasing order; matches may overlap.
    std::vector<int> FindIn(const Sentence& sentence) const;
};

}  // namespace nolt
