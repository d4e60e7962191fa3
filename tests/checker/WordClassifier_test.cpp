// Word verdicts on the built-in data: case forms, possessives, contractions, derivations, speech and stretching.
#include <gtest/gtest.h>

#include "checker/spelling/WordClassifier.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;

enum Where { Narration, LenientSpeech, StrictSpeech };

TEST(WordClassifier, Table) {
    const WordClassifier classifier(testing::RealLexicon(), testing::RealLists());
    struct Case {
        const char16_t* word;
        TokenFlags flags;
        Where where;
        WordStatus expected;
        const char16_t* correction;
    };
    const TokenFlags none = TokenFlags::None, lead = TokenFlags::LeadingApostrophe,
                     trail = TokenFlags::TrailingApostrophe;
    const Case cases[] = {
        {u"London's", none, Narration, WordStatus::Known, nullptr},
        {u"london's", none, Narration, WordStatus::Capitalization, u"London's"},
        {u"london", none, Narration, WordStatus::Capitalization, u"London"},
        {u"LONDON", none, Narration, WordStatus::Known, nullptr},
        {u"amy", none, Narration, WordStatus::Unknown, nullptr},
        {u"amyx", none, Narration, WordStatus::Unknown, nullptr},
        {u"wizard'll", none, Narration, WordStatus::Known, nullptr},
        {u"swordless", none, Narration, WordStatus::Known, nullptr},
        {u"wizardlike", none, Narration, WordStatus::Known, nullptr},
        {u"antipirate", none, Narration, WordStatus::Known, nullptr},
        {u"superwarrior", none, Narration, WordStatus::Known, nullptr},
        {u"walketh", none, Narration, WordStatus::Known, nullptr},
        {u"runneth", none, Narration, WordStatus::Known, nullptr},
        {u"maketh", none, Narration, WordStatus::Known, nullptr},
        {u"hath", none, Narration, WordStatus::Known, nullptr},
        {u"unsheathable", none, Narration, WordStatus::Unknown, nullptr},
        {u"cept", lead, LenientSpeech, WordStatus::Known, nullptr},
        {u"cept", lead, Narration, WordStatus::Unknown, nullptr},
        {u"cept", lead, StrictSpeech, WordStatus::Unknown, nullptr},
        {u"goin", trail, LenientSpeech, WordStatus::Known, nullptr},
        {u"goin", trail, Narration, WordStatus::Unknown, nullptr},
        {u"somethin", trail, LenientSpeech, WordStatus::Known, nullptr},
        {u"runnin", trail, LenientSpeech, WordStatus::Known, nullptr},
        {u"coulda", none, LenientSpeech, WordStatus::Known, nullptr},
        {u"coulda", none, Narration, WordStatus::Unknown, nullptr},
        {u"Noooo", none, Narration, WordStatus::Known, nullptr},
        {u"sooo", none, Narration, WordStatus::Known, nullptr},
        {u"Helllo", none, Narration, WordStatus::Unknown, nullptr},
        {u"Helllo", none, LenientSpeech, WordStatus::Known, nullptr},
        {u"colour", none, Narration, WordStatus::OtherDialect, nullptr},
        {u"calender", none, Narration, WordStatus::Unknown, nullptr},
        {u"teh", none, Narration, WordStatus::Unknown, nullptr},
    };
    for (const Case& c : cases) {
        ClassifierContext context{CustomWords::Empty().get(), Dialect::American, c.where != Narration,
                                  c.where == LenientSpeech, true};
        const WordVerdict v = classifier.Classify(c.word, c.flags, context);
        EXPECT_EQ(v.Status, c.expected) << S(c.word) << " where " << c.where;
        if (c.correction) {
            EXPECT_EQ(v.Correction.value_or(u""), c.correction) << S(c.word);
        }
    }
}

TEST(WordClassifier, OtherDialectIsKnownWhenNotFlagged) {
    const WordClassifier classifier(testing::RealLexicon(), testing::RealLists());
    ClassifierContext context{CustomWords::Empty().get(), Dialect::American, false, false, false};
    EXPECT_EQ(classifier.Classify(u"colour", TokenFlags::None, context).Status, WordStatus::Known);
    context.Dialect = Dialect::British;
    context.FlagOtherDialects = true;
    EXPECT_EQ(classifier.Classify(u"colour", TokenFlags::None, context).Status, WordStatus::Known);
    EXPECT_EQ(classifier.Classify(u"color", TokenFlags::None, context).Status, WordStatus::OtherDialect);
}

TEST(WordClassifier, HyphenPartsAndStutters) {
    const WordClassifier classifier(testing::RealLexicon(), testing::RealLists());
    const ClassifierContext context{CustomWords::Empty().get(), Dialect::American, false, false, true};
    EXPECT_EQ(classifier.ClassifyHyphenPart(u"snouted", TokenFlags::None, context, false).Status, WordStatus::Known);
    EXPECT_EQ(classifier.ClassifyHyphenPart(u"snouted", TokenFlags::None, context, true).Status, WordStatus::Unknown);
    EXPECT_EQ(classifier.ClassifyHyphenPart(u"semi", TokenFlags::None, context, true).Status, WordStatus::Known);
    EXPECT_EQ(classifier.ClassifyHyphenPart(u"x", TokenFlags::None, context, false).Status, WordStatus::Known);

    struct Case {
        const char16_t* word;
        bool stutter;
        size_t last;
    };
    const Case cases[] = {{u"b-b-but", true, 4},     {u"I-I-I", true, 4},  {u"W-wait", true, 2},
                          {u"well-known", false, 0}, {u"wait-", false, 0}, {u"abcd-abcde", false, 0}};
    for (const Case& c : cases) {
        size_t last = 0;
        EXPECT_EQ(WordClassifier::IsStutter(c.word, last), c.stutter) << S(c.word);
        if (c.stutter) {
            EXPECT_EQ(last, c.last) << S(c.word);
        }
    }
}

}  // namespace
}  // namespace nolt
