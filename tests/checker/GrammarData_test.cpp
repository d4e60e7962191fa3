// The grammar rules' built-in lists: the function word list and the word tables, parsed and refused.
#include <gtest/gtest.h>

#include "checker/Errors.h"
#include "checker/grammar/FunctionWords.h"
#include "checker/grammar/WordTables.h"

namespace nolt {
namespace {

// The exact count pins the size of the list, so adding or removing a word means changing the
// number here.
TEST(FunctionWords, BuiltInListHoldsEveryClosedClassWord) {
    const auto words = FunctionWords::LoadEmbedded();
    EXPECT_EQ(words->Count(), 191u);
    const struct {
        const char16_t* word;
        WordTraits wanted;
    } cases[] = {
        {u"her", WordTraits::Object | WordTraits::Possessive},
        {u"you", WordTraits::Subject | WordTraits::Object},
        {u"that", WordTraits::Demonstrative | WordTraits::Subordinator},
        {u"n't", WordTraits::Clitic | WordTraits::Negative},
        {u"'m", WordTraits::Be | WordTraits::FirstPerson},
    };
    for (const auto& c : cases) {
        const WordTraits got = words->Traits(c.word);
        // Only the wanted bits are compared, so a word may carry further traits and still pass.
        // Dropping one of the wanted bits fails.
        EXPECT_EQ(static_cast<uint32_t>(got) & static_cast<uint32_t>(c.wanted), static_cast<uint32_t>(c.wanted));
    }
    // Lookups are exact: callers pass lower-case forms.
    EXPECT_EQ(words->Traits(u"The"), WordTraits::None);
    // A lookup that finds nothing answers None and does not throw.
    EXPECT_EQ(words->Traits(u"walk"), WordTraits::None);
}

TEST(FunctionWords, ParsesCommentsBareWordsAndLaterLinesAndRefusesUnknownTraits) {
    // The input starts with a byte order mark directly before a comment, which must still be read
    // as a comment. The second line for "up" replaces the first instead of adding to it: prep is
    // gone and only adv and neg remain. Runs of spaces and a trailing space do no harm.
    const auto words = FunctionWords::Parse(
        "\xEF\xBB\xBF# a comment\n   # indented comment\n\nalone\nup prep\n"
        "up  adv   neg \n");
    EXPECT_EQ(words->Count(), 2u);
    // A bare word is stored without traits. Only the count of 2 shows that it was taken in.
    EXPECT_EQ(words->Traits(u"alone"), WordTraits::None);
    EXPECT_EQ(words->Traits(u"up"), WordTraits::Adverb | WordTraits::Negative);
    // Caught by hand because the message matters as well as the type: it must name both the trait
    // and the word.
    try {
        FunctionWords::Parse("he Pron subj\n");
        FAIL() << "a trait in another case must be refused";
    } catch (const InvalidDataError& e) {
        EXPECT_STREQ(e.what(), "Unknown trait 'Pron' for 'he' in the function word list.");
    }
}

TEST(WordTables, BuiltInTablesParseAndAMissingTableFailsByName) {
    const auto tables = WordTables::LoadEmbedded();
    // These sizes are exact, so an edit to a table needs its number changed here too.
    EXPECT_EQ(tables->Get("repeated-word.allowed").size(), 45u);
    EXPECT_EQ(tables->Get("repeated-word.emphasis").size(), 26u);
    EXPECT_EQ(tables->Get("repeated-word.fillers").size(), 17u);
    EXPECT_EQ(tables->Get("dialogue-tag.plain-verbs").size(), 22u);
    EXPECT_EQ(tables->Get("dialogue-tag.continuations").size(), 21u);
    EXPECT_EQ(tables->Get("dialogue-tag.determiners").size(), 13u);
    EXPECT_EQ(tables->Get("sentence-capital.abbreviations").size(), 21u);
    EXPECT_EQ(tables->Get("lowercase-i.numbering").size(), 12u);
    EXPECT_EQ(tables->Get("missing-apostrophe.noun-use").size(), 22u);
    EXPECT_EQ(tables->Get("double-comparative.not-comparatives").size(), 10u);
    // An unknown table name throws instead of giving an empty table, so a mistyped name cannot
    // quietly switch a list off.
    EXPECT_THROW(tables->Get("no.such-table"), InvalidDataError);
    EXPECT_THROW(WordTables::Parse("a line without a name\n"), InvalidDataError);
}

}  // namespace
}  // namespace nolt
