// Suggestion scoring pieces: keyboard slips, sound keys, case matching, the score formula and ranking order.
#include <gtest/gtest.h>

#include "checker/spelling/Suggester.h"
#include "support/LexiconWriter.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;

TEST(Suggester, LikelySlips) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool slip;
    };
    const Case cases[] = {
        {u"teh", u"the", true},         // neighbours swapped
        {u"thw", u"the", true},         // w beside e on the top row
        {u"thr", u"the", true},         // r beside e
        {u"tha", u"the", false},        // a is not beside e
        {u"runing", u"running", true},  // a doubled letter dropped
        {u"runnning", u"running", true}, {u"bat", u"bit", false}, {u"abcd", u"badc", false},  // two swaps
    };
    for (const Case& c : cases) EXPECT_EQ(Suggester::IsLikelySlip(c.a, c.b), c.slip) << S(c.a) << " " << S(c.b);
}

TEST(Suggester, SoundKeys) {
    struct Case {
        const char16_t* word;
        const char16_t* key;
    };
    const Case cases[] = {{u"phone", u"fn"},  {u"fone", u"fn"},   {u"quick", u"k"},   {u"cat", u"kt"},
                          {u"zebra", u"sbr"}, {u"happy", u"hp"},  {u"apple", u"apl"}, {u"it's", u"its"},
                          {u"yell", u"yl"},   {u"letter", u"ltr"}};
    for (const Case& c : cases) EXPECT_EQ(Suggester::SoundKey(c.word), c.key) << S(c.word);
}

TEST(Suggester, MatchCase) {
    struct Case {
        const char16_t* word;
        const char16_t* suggestion;
        const char16_t* expected;
    };
    const Case cases[] = {{u"londn", u"London", u"London"},     {u"LONDN", u"London", u"London"},
                          {u"BELEIVE", u"believe", u"BELIEVE"}, {u"Beleive", u"believe", u"Believe"},
                          {u"beleive", u"believe", u"believe"}, {u"I", u"a", u"A"},
                          {u"NOONE", u"no one", u"NO ONE"}};
    for (const Case& c : cases) EXPECT_EQ(Suggester::MatchCase(c.word, c.suggestion), c.expected) << S(c.word);
}

TEST(Suggester, ScoreFormula) {
    // frequency - 60 per edit, +10 same first letter, +12 likely slip at distance 1, +15 same sound at distance > 0.
    EXPECT_EQ(Suggester::Score(u"teh", Suggester::SoundKey(u"teh"), u"the", 1, 200), 200 - 60 + 10 + 12 + 15);
    EXPECT_EQ(Suggester::Score(u"teh", Suggester::SoundKey(u"teh"), u"ten", 1, 200), 200 - 60 + 10);
    EXPECT_EQ(Suggester::Score(u"xyz", Suggester::SoundKey(u"xyz"), u"abc", 2, 100), 100 - 120);
    EXPECT_EQ(Suggester::Score(u"fone", Suggester::SoundKey(u"fone"), u"Phone", 2, 100), 100 - 120 + 15);
}

TEST(Suggester, RanksByScoreThenTextAndSkipsRareListedAndNeverSuggest) {
    // American only unless noted; frequencies chosen so the order is decided by the formula.
    const auto lexicon = Lexicon::Read(testing::WriteLexicon({
        {u"bat", 0x1F, 100},
        {u"bet", 0x1F, 100},
        {u"bit", 0x1F, 100},
        {u"but", 0x1F, 200},
        {u"bot", 0x5F, 250},  // rare: costs 25
        {u"bxt", 0x3F, 250},  // never suggested
        {u"Bat", 0x1F, 250},  // capital twin of a word: not offered for a lower-case misspelling
        {u"bct", 0x02, 250},  // British only
    }));
    const auto lists = BuiltInLists::Parse("", "", "");
    const Suggester suggester(lexicon, lists);
    const ClassifierContext context{CustomWords::Empty().get(), Dialect::American, false, false, true};
    std::vector<std::string> got;
    for (const auto& s : suggester.Suggest(u"bzt", context, 10)) got.push_back(S(s));
    // but 200-60+10=150; bot 250-60+10-25=175; bat/bet/bit 100-60+10=50 each, in text order.
    EXPECT_EQ(got, (std::vector<std::string>{"bot", "but", "bat", "bet", "bit"}));
}

}  // namespace
// On the built-in data: the parts subtitles split words into (you're, 4th) and abbreviations without their full
// stop are never rated common, so they are not offered for slips of common words; an accented spelling the word
// lists lack is answered with the plain word first and counts as a slip, not a name.
TEST(Suggester, BuiltInDataOffersWordsNotFragments) {
    const auto lexicon = testing::RealLexicon();
    const auto lists = testing::RealLists();
    const Suggester suggester(lexicon, lists);
    const ClassifierContext context{CustomWords::Empty().get(), Dialect::American, false, false, true};
    for (const char16_t* fragment : {u"re", u"Th", u"ll", u"s", u"t", u"Mr"}) {
        const auto info = lexicon->Get(fragment);
        ASSERT_TRUE(info) << S(fragment);
        EXPECT_EQ(info->Frequency, 0) << S(fragment);
    }
    struct Case {
        const char16_t* word;
        const char16_t* first;
        const char16_t* never;
    };
    const Case cases[] = {
        {u"teh", u"the", u"Th"},         {u"thier", u"their", u"Th"},   {u"yuo're", u"you're", u"re"},
        {u"naïve", u"naive", nullptr},   {u"Naïve", u"Naive", nullptr}, {u"résumé", u"resume", nullptr},
        {u"becuase", u"because", u"re"},
    };
    for (const Case& c : cases) {
        const auto list = suggester.Suggest(c.word, context, 5);
        ASSERT_FALSE(list.empty()) << S(c.word);
        EXPECT_EQ(list[0], c.first) << S(c.word);
        if (c.never) {
            EXPECT_EQ(std::count(list.begin(), list.end(), c.never), 0) << S(c.word);
        }
    }
    EXPECT_TRUE(suggester.LooksLikeSlip(u"Naïve", context, false, true));
}

}  // namespace nolt
