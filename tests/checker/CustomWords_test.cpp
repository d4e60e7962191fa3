// Custom word sets: normalisation, identity of unchanged updates, case variants, scopes and subsets.
#include <gtest/gtest.h>

#include "checker/spelling/CustomWords.h"

namespace nolt {
namespace {

// Checks custom word sets through their public calls, starting from the shared empty value. Each
// update returns a CustomWords pointer, so the tests chain updates and compare pointers to see
// whether anything changed. Lookups take a flag for dialogue, which decides whether a
// dialogue-only set counts.
CustomWordsPtr With(const std::string& set, std::vector<std::u16string> words,
                    WordScope scope = WordScope::Everywhere) {
    return CustomWords::Empty()->WithSet(set, words, scope);
}

TEST(CustomWords, SameWordsAfterNormalisationChangeNothing) {
    const auto first = With("names", {u"Ophelia, Kael"});
    // These compare pointers, not contents: order, duplicates, punctuation and brackets vanish in
    // normalisation, so both spellings of the list give back the same object.
    EXPECT_EQ(first->WithSet("names", {u"Kael Ophelia."}, WordScope::Everywhere), first);
    EXPECT_EQ(first->WithSet("names", {u"Kael", u"Kael", u"(Ophelia)"}, WordScope::Everywhere), first);
    // A new scope alone is a change, even with equal words.
    EXPECT_NE(first->WithSet("names", {u"Kael Ophelia."}, WordScope::DialogueOnly), first);
    EXPECT_EQ(first->WithRemoved("names", {u"Nobody"}), first);
    EXPECT_EQ(first->WithRemoved("other", {u"Kael"}), first);
}

TEST(CustomWords, StoresStraightApostrophesWithoutBrackets) {
    const auto words = With("w", {u"O\u2019Brien", u"(Kael)"});
    EXPECT_TRUE(words->Sets().at("w").Words->contains(u"O'Brien"));
    EXPECT_TRUE(words->Sets().at("w").Words->contains(u"Kael"));
    // Removal normalises its argument too: the curly form takes out the stored straight one,
    // leaving only Kael.
    EXPECT_TRUE(words->WithRemoved("w", {u"O\u2019Brien"})->Sets().at("w").Words->size() == 1);
}

TEST(CustomWords, CaseVariants) {
    struct Case {
        const char16_t* stored;
        const char16_t* asked;
        bool known;
    };
    // Capitals may be added to a stored word but not dropped: "ophelia" admits "Ophelia" and
    // "OPHELIA", while "Ophelia" refuses "ophelia". Mixed forms such as "OPhelia" match neither
    // pattern.
    const Case cases[] = {
        {u"ophelia", u"Ophelia", true},  {u"ophelia", u"OPHELIA", true},        {u"Ophelia", u"OPHELIA", true},
        {u"Ophelia", u"ophelia", false}, {u"McAllister", u"Mcallister", false}, {u"McAllister", u"MCALLISTER", true},
        {u"ophelia", u"OPhelia", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(With("w", {c.stored})->Contains(c.asked, false), c.known)
            << static_cast<int>(c.stored[0]) << " " << static_cast<int>(c.asked[1]);
    }
    // The stored spelling comes back, even for a form that Contains refuses.
    EXPECT_EQ(With("w", {u"Ophelia"})->FindIgnoringCase(u"ophelia", false), std::u16string(u"Ophelia"));
    EXPECT_EQ(With("w", {u"Ophelia"})->FindIgnoringCase(u"kael", false), std::nullopt);
}

TEST(CustomWords, ScopesAndLengthLimits) {
    const auto speech = With("speech", {u"gosh"}, WordScope::DialogueOnly);
    EXPECT_FALSE(speech->Contains(u"gosh", false));
    EXPECT_TRUE(speech->Contains(u"gosh", true));
    // Adding to an existing set keeps its scope; the Everywhere passed here has no effect.
    EXPECT_EQ(speech->WithAdded("speech", {u"golly"}, WordScope::Everywhere)->Sets().at("speech").Scope,
              WordScope::DialogueOnly);

    // Parentheses repeat the character; braces would make a two-character string.
    const std::u16string long41(41, u'x'), long65(65, u'y');
    const auto words = With("w", {long41, long65, u"short"});
    EXPECT_TRUE(words->Contains(long41, false));
    EXPECT_FALSE(words->Contains(long65, false));
    // At 41 characters a word is still recognised but no longer offered as a suggestion.
    EXPECT_EQ(words->SuggestionWords(), std::vector<std::u16string>{u"short"});
}

TEST(CustomWords, SubsetAndSameSet) {
    const auto both = With("a", {u"alpha"})->WithSet("b", {u"beta"}, WordScope::Everywhere);
    EXPECT_EQ(both->Subset({"a", "b", "missing"}), both);
    const auto onlyA = both->Subset({"a"});
    EXPECT_TRUE(onlyA->Contains(u"alpha", false));
    EXPECT_FALSE(onlyA->Contains(u"beta", false));
    EXPECT_TRUE(CustomWords::HasSameSet(*both, *onlyA, "a"));
    EXPECT_FALSE(CustomWords::HasSameSet(*both, *onlyA, "b"));
    // A set absent from both sides counts as the same.
    EXPECT_TRUE(CustomWords::HasSameSet(*both, *onlyA, "missing"));
    const auto changed = both->WithAdded("a", {u"another"}, WordScope::Everywhere);
    EXPECT_FALSE(CustomWords::HasSameSet(*both, *changed, "a"));
    EXPECT_TRUE(CustomWords::HasSameSet(*both, *changed, "b"));
}

TEST(CustomWords, ShapeTests) {
    EXPECT_TRUE(CustomWords::IsAllUpper(u"NASA"));
    // Digits don't spoil the shape, but a lone capital is not enough.
    EXPECT_TRUE(CustomWords::IsAllUpper(u"R2D2"));
    EXPECT_FALSE(CustomWords::IsAllUpper(u"A"));
    EXPECT_FALSE(CustomWords::IsAllUpper(u"NaSA"));
    EXPECT_TRUE(CustomWords::IsAllLower(u"don't"));
    EXPECT_FALSE(CustomWords::IsAllLower(u"Don't"));
}

}  // namespace
}  // namespace nolt
