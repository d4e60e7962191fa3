// The pattern vocabulary: word sets, forms and alternatives tested token by token.
#include "checker/grammar/Pattern.h"

namespace nolt {

// Builds tests for single tokens and applies them in sequence to a sentence. MatchesAt gives test
// k the token at start + k and stops at the first failure, and FindIn tries every start, so
// matches may overlap. A set passed to Word by reference must outlive the returned test, while the
// list overload keeps its own copy.
WordTest Match::Word(const U16Set& words) {
    return [&words](const Sentence& s, int i) { return s.Is(i, words); };
}

WordTest Match::Word(std::initializer_list<std::u16string_view> words) {
    U16Set set;
    for (std::u16string_view w : words) set.emplace(w);
    return [set = std::move(set)](const Sentence& s, int i) { return s.Is(i, set); };
}

WordTest Match::Form(WordForms forms) {
    return [forms](const Sentence& s, int i) { return s.IsWord(i) && SharesForm(s.Forms(i), forms); };
}

WordTest Match::Any(std::vector<WordTest> tests) {
    return [tests = std::move(tests)](const Sentence& s, int i) {
        for (const WordTest& t : tests) {
            if (t(s, i)) return true;
        }
        return false;
    };
}

bool Pattern::MatchesAt(const Sentence& sentence, int start) const {
    // Three tests in a sentence of five tokens can start at 0, 1 or 2.
    if (start < 0 || start + static_cast<int>(Tests.size()) > sentence.Count()) return false;
    for (size_t k = 0; k < Tests.size(); ++k) {
        if (!Tests[k](sentence, start + static_cast<int>(k))) return false;
    }
    return true;
}

std::vector<int> Pattern::FindIn(const Sentence& sentence) const {
    std::vector<int> starts;
    for (int i = 0; i < sentence.Count(); ++i) {
        if (MatchesAt(sentence, i)) starts.push_back(i);
    }
    return starts;
}

}  // namespace nolt
