// The word-type tagger on the built-in word data: how words are described, keyed and guessed, the types of ordinary
// sentences, and path costs that stay bounded however long a sentence runs.
#include <gtest/gtest.h>

#include <string>

#include "checker/grammar/Tagger.h"
#include "checker/grammar/WordData.h"
#include "checker/segmentation/Tokenizer.h"
#include "support/RealData.h"
#include "support/WordInfoFile.h"

namespace nolt {
namespace {

using enum WordType;

const WordData& RealWordData() {
    static const WordDataPtr data = WordData::LoadEmbedded(testing::RealLexicon());
    return *data;
}

struct Tagged {
    std::vector<WordType> Types;
    std::vector<int32_t> Ids;
};

Tagged TagText(const Tagger& tagger, std::u16string_view text, const CustomWords* words = nullptr) {
    const auto tokens = Tokenizer::Tokenize(text);
    Tagged out{std::vector<WordType>(tokens.size()), std::vector<int32_t>(tokens.size())};
    tagger.Tag(text, tokens, words, out.Types, out.Ids);
    return out;
}

TEST(Tagger, OrdinarySentencesGetTheirTypes) {
    const Tagger tagger(RealWordData());
    struct Case {
        const char16_t* text;
        std::vector<WordType> types;
    };
    const Case cases[] = {
        {u"The children was playing.", {Determiner, Noun, Verb, Verb, Punctuation}},
        {u"She opened the door.", {Pronoun, Verb, Determiner, Noun, Punctuation}},
        {u"He could have gone home.", {Pronoun, Verb, Verb, Verb, Noun, Punctuation}},
        {u"They walked slowly into the old house.",
         {Pronoun, Verb, Adverb, Adposition, Determiner, Adjective, Noun, Punctuation}},
        {u"I saw 3 dogs.", {Pronoun, Verb, Number, Noun, Punctuation}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagText(tagger, c.text).Types, c.types) << testing::S(c.text);
    }
}

TEST(Tagger, DescribesNamesContractionsAndLongWords) {
    const Tagger tagger(RealWordData());
    const auto& lexicon = *RealWordData().Lexicon();

    // A capitalized word in mid-sentence is a name; the same word opening the sentence is looked up.
    EXPECT_EQ(tagger.Describe(u"London", false, nullptr).Forced, Noun);
    const auto the = tagger.Describe(u"The", true, nullptr);
    EXPECT_FALSE(the.Forced);
    EXPECT_EQ(the.Id, lexicon.IdOf(u"the"));
    // Capitals in mid-sentence and "I" are looked up like any word.
    EXPECT_FALSE(tagger.Describe(u"NASA", false, nullptr).Forced);
    EXPECT_FALSE(tagger.Describe(u"I", false, nullptr).Forced);

    const auto dont = tagger.Describe(u"Don't", true, nullptr);
    EXPECT_EQ(dont.Forced, Verb);
    EXPECT_EQ(dont.NextState, static_cast<int>(Adverb));
    const auto shell = tagger.Describe(u"she'll", false, nullptr);
    EXPECT_EQ(shell.NextState, static_cast<int>(Verb));
    EXPECT_FALSE(shell.Forced);
    EXPECT_EQ(tagger.Describe(u"John's", false, nullptr).Forced, Noun);
    EXPECT_EQ(tagger.Describe(u"he's", false, nullptr).NextState, static_cast<int>(Verb));

    // An unknown capitalized word opening the sentence is a name; in lower case it is guessed.
    EXPECT_EQ(tagger.Describe(u"Glorbing", true, nullptr).Forced, Noun);
    const auto guessed = tagger.Describe(u"glorbing", true, nullptr);
    EXPECT_FALSE(guessed.Forced);
    EXPECT_EQ(guessed.Costs, Tagger::Guess(u"glorbing"));

    const std::u16string longWord(65, u'a');
    const auto tagged = TagText(tagger, u"It was " + longWord + u".");
    EXPECT_EQ(tagged.Types[2], Noun);
    EXPECT_EQ(tagged.Ids[2], -1);
}

TEST(Tagger, GuessesByEnding) {
    using Costs = Tagger::CostTable;
    const Costs fallback = Tagger::Costs({{Noun, 1}, {Adjective, 2}, {Verb, 3}, {Adverb, 5}});
    struct Case {
        const char16_t* word;
        Costs costs;
    };
    const Case cases[] = {
        {u"zorb", fallback},
        {u"zorbly", Tagger::Costs({{Adverb, 0}, {Adjective, 3}})},
        {u"glorbing", Tagger::Costs({{Verb, 1}, {Noun, 2}, {Adjective, 3}})},
        {u"glorbin'", Tagger::Costs({{Verb, 1}, {Noun, 2}, {Adjective, 3}})},
        {u"glorbed", Tagger::Costs({{Verb, 1}, {Adjective, 2}})},
        {u"glorbs", Tagger::Costs({{Noun, 1}, {Verb, 2}})},
        {u"glorbess", fallback},
    };
    for (const Case& c : cases) EXPECT_EQ(Tagger::Guess(c.word), c.costs) << testing::S(c.word);
    EXPECT_EQ(fallback[static_cast<size_t>(Pronoun)], Tagger::kNever);
}

TEST(Tagger, KeysAndNormalisedForms) {
    std::array<char16_t, Tagger::kMaxWord> buffer{};
    std::array<char16_t, Tagger::kMaxWord> key{};
    EXPECT_EQ(Tagger::Normalize(u"don\u2019t", buffer), u"don't");
    EXPECT_EQ(Tagger::Normalize(u"well\u2010known", buffer), u"well-known");
    EXPECT_EQ(Tagger::Key(u"DON'T", key), u"n't");
    EXPECT_EQ(Tagger::Key(u"John's", key), u"'s");
    EXPECT_EQ(Tagger::Key(u"they'll", key), u"'ll");
    EXPECT_EQ(Tagger::Key(u"'tis", key), u"'tis");
    EXPECT_EQ(Tagger::Key(u"The", key), u"the");
}

// Each token's path cost is kept relative to the cheapest path before it, so a sentence of tens of thousands of
// costly tokens still finds its path; summed whole, the costs would pass the "impossible" mark and every token would
// fall back to Noun.
TEST(Tagger, PathCostsStayBoundedOnVeryLongSentences) {
    const auto lexicon = testing::SmallLexicon();
    testing::WordInfoFile file;
    file.transitionFloor = 30000;
    const WordData data(lexicon, file.Bytes());
    const Tagger tagger(data);
    std::u16string text;
    for (int k = 0; k < 20000; ++k) text += u"7 ";
    const auto tagged = TagText(tagger, text);
    ASSERT_EQ(tagged.Types.size(), 20000u);
    for (WordType t : tagged.Types) ASSERT_EQ(t, Number);
}

}  // namespace
}  // namespace nolt
