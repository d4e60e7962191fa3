// Word types from the closed classes, names and word endings, with each word's lexicon id.
#include "checker/grammar/Tagger.h"

#include <string>

#include "checker/Unicode.h"
#include "checker/grammar/SentenceModel.h"

namespace nolt {
namespace {

bool EndsWithIgnoringCase(std::u16string_view word, std::u16string_view tail) {
    if (word.size() < tail.size()) return false;
    for (size_t k = 0; k < tail.size(); ++k) {
        if (unicode::ToLower(word[word.size() - tail.size() + k]) != tail[k]) return false;
    }
    return true;
}

// The closed class a function word belongs to, in the order its traits decide it.
std::optional<WordType> TypeOfTraits(WordTraits t) {
    if (t == WordTraits::None) return std::nullopt;
    if (HasAny(t, WordTraits::Be | WordTraits::Have | WordTraits::Do | WordTraits::Modal)) return WordType::Verb;
    if (HasAny(t, WordTraits::Pronoun)) return WordType::Pronoun;
    if (HasAny(t, WordTraits::Determiner)) return WordType::Determiner;
    if (HasAny(t, WordTraits::Preposition)) return WordType::Adposition;
    if (HasAny(t, WordTraits::Conjunction | WordTraits::Subordinator)) return WordType::Conjunction;
    if (HasAny(t, WordTraits::Adverb | WordTraits::Question)) return WordType::Adverb;
    return std::nullopt;
}

// The cheapest type of the suffix guess for words the closed classes do not hold.
WordType Guess(std::u16string_view word) {
    if (word.size() <= 4) return WordType::Noun;
    if (EndsWithIgnoringCase(word, u"ly")) return WordType::Adverb;
    if (EndsWithIgnoringCase(word, u"ing") || word.ends_with(u"in'")) return WordType::Verb;
    if (EndsWithIgnoringCase(word, u"ed")) return WordType::Verb;
    if (word.ends_with(u's') && !EndsWithIgnoringCase(word, u"ss")) return WordType::Noun;
    return WordType::Noun;
}

}  // namespace

int32_t Tagger::Find(std::u16string_view word) const {
    const int32_t exact = lexicon_.IdOf(word);
    if (exact >= 0 || word.size() > 64) return exact;
    return lexicon_.IdOf(unicode::ToLower(word));
}

// FIXME: the corpus-trained tagger replaces these choices once the word data file is built in; until then a word
// takes its closed class, a capitalized word in mid-sentence is a name, and any other word the cheapest type its
// ending allows.
WordType Tagger::Describe(std::u16string_view raw, bool first, const CustomWords* words, int32_t& id) const {
    std::u16string word(raw);
    for (char16_t& c : word) {
        if (c == 0x2010 || c == 0x2011) c = u'-';
    }
    const std::u16string lower = LowerForm(word);
    for (size_t k = 0; k < word.size(); ++k) {
        if (lower[k] == u'\'') word[k] = u'\'';
    }
    id = Find(word);
    const size_t apostrophe = word.rfind(u'\'');
    std::u16string_view stem = word;
    if (apostrophe != std::u16string::npos && apostrophe > 0) {
        if (word.size() >= 3 && EndsWithIgnoringCase(word, u"n't")) return WordType::Verb;
        stem = std::u16string_view(word).substr(0, apostrophe);
    }
    const bool upper = !stem.empty() && unicode::IsUpper(stem[0]) && stem != u"I";
    bool allCaps = upper && stem.size() >= 2;
    for (size_t k = 1; allCaps && k < stem.size(); ++k) {
        if (stem[k] >= u'a' && stem[k] <= u'z') allCaps = false;
    }
    const bool custom = words != nullptr && !words->IsEmpty() && words->Contains(stem, false);
    const int32_t stemId = Find(stem);
    if ((custom && stemId < 0) || (upper && !first && !allCaps) || (upper && custom)) return WordType::Noun;
    if (const auto closed = TypeOfTraits(functionWords_.Traits(unicode::ToLower(stem)))) return *closed;
    if (upper && stemId < 0) return WordType::Noun;
    return Guess(stem);
}

void Tagger::Tag(std::u16string_view text, std::span<const Token> tokens, const CustomWords* words,
                 std::span<WordType> types, std::span<int32_t> ids) const {
    bool first = true;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        ids[i] = -1;
        switch (t.Kind) {
            case TokenKind::Word:
                if (t.Length <= 64) {
                    types[i] = Describe(text.substr(t.Start, t.Length), first, words, ids[i]);
                } else {
                    types[i] = WordType::Noun;
                }
                first = false;
                break;
            case TokenKind::Initial:
            case TokenKind::Url:
            case TokenKind::Email:
                types[i] = WordType::Noun;
                first = false;
                break;
            case TokenKind::Number:
                types[i] = WordType::Number;
                break;
            case TokenKind::Punctuation:
                types[i] = WordType::Punctuation;
                break;
        }
    }
}

}  // namespace nolt
