// The spell checker over real data: issue kinds, dialogue strictness, hyphenated words, joins and suggestion style.
#include <gtest/gtest.h>

#include "checker/spelling/SpellChecker.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;
using testing::U;

// Runs paragraphs through one spell checker built on the real lexicon and lists, created on first
// use and shared by the tests here. Flagged reduces a result to a short string of kinds and words
// for the tables; tests that care about spans or suggestions read the issues directly. Options,
// custom words and dialect go in with each call, so one checker serves every setting. The last
// test stands apart and compares SpanIndex with a plain search.
const SpellChecker& Speller() {
    static const SpellChecker checker(testing::RealLexicon(), testing::RealLists());
    return checker;
}

// Flagged words as kind:word, joined by spaces.
std::string Flagged(const char* text, SpellingOptions options = {}) {
    // The kind is printed as its enum number, so the expected strings depend on the order of the
    // enum's values as well as on the words found.
    const SpellingResult r = Speller().CheckParagraph(U(text), options);
    std::string out;
    for (const SpellingIssue& i : r.Issues) {
        if (!out.empty()) out += " ";
        out += std::to_string(static_cast<int>(i.Kind)) + ":" + S(i.Word);
    }
    return out;
}

TEST(SpellChecker, IssueKinds) {
    struct Case {
        const char* text;
        DialogueStrictness strictness;
        bool flagOther;
        const char* expected;  // 0 misspelling, 1 unknown name, 2 other dialect, 3 capitalization
    };
    const DialogueStrictness lenient = DialogueStrictness::Lenient;
    // The three "coulda" rows differ only in how the quotation is treated. Lenient reports one of
    // the two uses, Strict reports both, and Off passes over even the misspelt "wonn" in the
    // speech while the "coulda" outside it is still reported.
    const Case cases[] = {
        {"He opened teh door.", lenient, true, "0:teh"},
        {"They rode north to Vaelmoor.", lenient, true, "1:Vaelmoor"},
        {"They rode north to Londn.", lenient, true, "0:Londn"},
        {"The colour had faded.", lenient, true, "2:colour"},
        {"The colour had faded.", lenient, false, ""},
        {"She sailed for london.", lenient, true, "3:london"},
        {"\"I coulda won,\" he said. I coulda.", lenient, true, "0:coulda"},
        {"\"I coulda won,\" he said. I coulda.", DialogueStrictness::Strict, true, "0:coulda 0:coulda"},
        {"\"I coulda wonn,\" he said. I coulda.", DialogueStrictness::Off, true, "0:coulda"},
        {"Call 555 or J. R. Smith at www.exampel.com or mee@exampel.com.", lenient, true, ""},
        {"She was self-awarness itself.", lenient, true, "0:awarness"},
        {"B-b-breakfst is ready.", lenient, true, "0:breakfst"},
        {"It was a well-known fact.", lenient, true, ""},
    };
    for (const Case& c : cases) {
        SpellingOptions options;
        options.Dialogue = c.strictness;
        options.FlagOtherDialects = c.flagOther;
        EXPECT_EQ(Flagged(c.text, options), c.expected) << c.text;
    }
    // A run of 70 letters is no word, yet it must produce no issue at all, not even as an unknown
    // word.
    const std::string longWord(70, 'q');
    EXPECT_EQ(Flagged(("A " + longWord + " word.").c_str()), "");
}

TEST(SpellChecker, PartsOfHyphenatedWordsStartAtThePart) {
    const SpellingResult r = Speller().CheckParagraph(u"She was self-awarness itself.", {});
    ASSERT_EQ(r.Issues.size(), 1u);
    // Offsets count from the start of the paragraph, not of the hyphenated word: "self-" begins at
    // 8 and is five units long, so "awarness" starts at 13. Suggestions must start there too, or
    // applying one would overwrite "self-".
    EXPECT_EQ(r.Issues[0].Start, 13);
    EXPECT_EQ(r.Issues[0].Length, 8);
    for (const SpellingSuggestion& s : r.Issues[0].Suggestions) EXPECT_EQ(s.Start, 13) << S(s.Text);
}

TEST(SpellChecker, SuggestionsRankJoinsListFixesAndCase) {
    // Gives the top suggestion of the first issue. A dash means either that nothing was flagged or
    // that the issue came without suggestions.
    auto first = [](const char* text, SpellingOptions options = {}) {
        const SpellingResult r = Speller().CheckParagraph(U(text), options);
        return r.Issues.empty() || r.Issues[0].Suggestions.empty() ? std::string("-")
                                                                   : S(r.Issues[0].Suggestions[0].Text);
    };
    EXPECT_EQ(first("She could not beleive it."), "believe");
    EXPECT_EQ(first("He opened teh door."), "the");
    EXPECT_EQ(first("There was noone there."), "no one");
    EXPECT_EQ(first("BELEIVE it."), "BELIEVE");
    EXPECT_EQ(first("Beleive it."), "Believe");
    EXPECT_EQ(first("She sailed for london."), "London");
    SpellingOptions none;
    none.MaxSuggestions = 0;
    EXPECT_EQ(first("He opened teh door.", none), "-");
    // The limit of zero silences spelling suggestions, but the capitalized form is still offered
    // for a capitalization issue.
    EXPECT_EQ(first("She sailed for london.", none), "London");

    const SpellingResult join = Speller().CheckParagraph(u"It was beauti ful.", {});
    ASSERT_FALSE(join.Issues.empty());
    ASSERT_FALSE(join.Issues[0].Suggestions.empty());
    // A join replaces both fragments and the space between them, so its span is wider than the
    // flagged word: it starts at 7 and covers 6 + 1 + 3 = 10 units.
    EXPECT_EQ(join.Issues[0].Suggestions[0], (SpellingSuggestion{7, 10, u"beautiful"}));

    SpellingOptions threeWanted;
    threeWanted.MaxSuggestions = 3;
    const SpellingResult three = Speller().CheckParagraph(u"He opened teh door.", threeWanted);
    EXPECT_EQ(three.Issues[0].Suggestions.size(), 3u);
}

TEST(SpellChecker, SlipsAndNames) {
    // Listed misspellings look like slips anywhere; a capitalized word one edit from a common lower-case word is a
    // slip only where a capital is expected anyway.
    EXPECT_EQ(Flagged("I saw Thier house."), "0:Thier");
    EXPECT_EQ(Flagged("Hwo are you?"), "0:Hwo");
    EXPECT_EQ(Flagged("I saw Hwo there."), "1:Hwo");
    // The first word inside a quotation counts as a place where a capital is expected, like the
    // first word of a paragraph.
    EXPECT_EQ(Flagged("\"Hwo are you?\" she asked."), "0:Hwo");
}

TEST(SpellChecker, LowerCaseSlipsAreNotOfferedCapitalizedTwins) {
    const SpellingResult r = Speller().CheckParagraph(u"I paid the bil today.", {});
    ASSERT_EQ(r.Issues.size(), 1u);
    for (const auto& s : r.Issues[0].Suggestions) EXPECT_NE(s.Text, u"Bill");
}

TEST(SpellChecker, NeverSuggestWordsAreAcceptedButNeverOffered) {
    const Lexicon& lexicon = *testing::RealLexicon();
    // The dialect here has to agree with the filter in the loop, which keeps American words only.
    const ClassifierContext context{CustomWords::Empty().get(), Dialect::American, false, false, true};
    int checked = 0;
    for (size_t id = 0; id < lexicon.Count(); ++id) {
        const std::u16string& word = lexicon.Words()[id];
        if (!lexicon.Infos()[id].NeverSuggest() || word.size() < 4 ||
            !lexicon.Infos()[id].IsInDialect(Dialect::American)) {
            continue;
        }
        ++checked;
        EXPECT_EQ(Speller().Classifier().Classify(word, TokenFlags::None, context).Status, WordStatus::Known);
        // Doubling the last letter gives a typo one edit from the word, close enough that the word
        // would be a natural candidate if it were not marked.
        const std::u16string typo = word + word.back();
        for (const auto& s : Speller().Suggestions().Suggest(typo, context, 10)) EXPECT_NE(s, word) << S(typo);
    }
    // Guards against an empty pass: if no word met the filter, the loop would check nothing and
    // the test would still succeed.
    EXPECT_GT(checked, 0);
}

TEST(SpellChecker, SuggestionsFollowTheWritersApostrophes) {
    // The misspelt "dont" has no apostrophe of its own, so the style can only come from the rest
    // of the paragraph. The exact count of one issue also shows that "It's" is accepted with
    // either apostrophe.
    const SpellingResult curly = Speller().CheckParagraph(u"It\u2019s late and I dont know.", {});
    const SpellingResult straight = Speller().CheckParagraph(u"It's late and I dont know.", {});
    ASSERT_EQ(curly.Issues.size(), 1u);
    ASSERT_EQ(straight.Issues.size(), 1u);
    auto has = [](const SpellingIssue& i, std::u16string_view text) {
        for (const auto& s : i.Suggestions) {
            if (s.Text == text) return true;
        }
        return false;
    };
    EXPECT_TRUE(has(curly.Issues[0], u"don\u2019t"));
    EXPECT_TRUE(has(straight.Issues[0], u"don't"));
}

TEST(SpellChecker, CustomWordsAreKnownAndSuggested) {
    // The two sets differ in scope: the name is valid anywhere, the other word only inside
    // quotations.
    const SpellingState state(CustomWords::Empty()
                                  ->WithSet("names", {u"Vaelmoor"}, WordScope::Everywhere)
                                  ->WithSet("speech", {u"grak"}, WordScope::DialogueOnly));
    const std::u16string text = u"They rode to Vaelmoor and Vaelmor. \"Grakk!\" Grak.";
    const SpellingResult r = Speller().CheckParagraph(text, {}, nullptr, &state);
    // Builds entries of the form word:suggestion, each ended by a space, with nothing after the
    // colon when no suggestion exists.
    std::string flagged;
    for (const auto& i : r.Issues)
        flagged += S(i.Word) + ":" + (i.Suggestions.empty() ? "" : S(i.Suggestions[0].Text)) + " ";
    EXPECT_EQ(flagged.substr(0, flagged.find(' ')), "Vaelmor:Vaelmoor");
    // The dialogue-only word counts inside the quotation only.
    EXPECT_NE(flagged.find("Grakk:Grak"), std::string::npos) << flagged;
    // The leading space and the colon tie the match to a flagged word; the suggestion in
    // "Grakk:Grak" has a colon before it and so cannot satisfy this check.
    EXPECT_NE(flagged.find(" Grak:"), std::string::npos) << flagged;
}

TEST(SpellChecker, DecomposedAccentsAreLookedUpComposedButReportedAsWritten) {
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string flagged;  // empty: nothing flagged
        int start;
        int length;
    };
    const Case cases[] = {
        {"precomposed", u"They met at the caf\u00E9 again.", u"", 0, 0},
        {"e and a combining acute", u"They met at the cafe\u0301 again.", u"", 0, 0},
        {"part of a hyphenated word", u"The cafe\u0301-bar shut.", u"", 0, 0},
        // The finding spans the six units as typed, not the five of the composed form.
        {"a misspelling with a combining mark", u"A cafe\u0301q sign and teh end.", u"cafe\u0301q", 2, 6},
    };
    for (const Case& c : cases) {
        const SpellingResult r = Speller().CheckParagraph(c.text, {});
        // Holds pointers into r.Issues, which stays unchanged for the rest of the iteration. The
        // word "teh" is kept out because it serves only as the offset check at the end.
        std::vector<const SpellingIssue*> accented;
        for (const SpellingIssue& i : r.Issues) {
            if (i.Word != u"teh") accented.push_back(&i);
        }
        if (c.flagged.empty()) {
            EXPECT_TRUE(accented.empty()) << c.name << ": " << S(accented.empty() ? u"" : accented[0]->Word);
            continue;
        }
        ASSERT_EQ(accented.size(), 1u) << c.name;
        EXPECT_EQ(accented[0]->Word, c.flagged) << c.name;
        EXPECT_EQ(accented[0]->Start, c.start) << c.name;
        EXPECT_EQ(accented[0]->Length, c.length) << c.name;
        for (const auto& suggestion : accented[0]->Suggestions) {
            EXPECT_EQ(suggestion.Start, c.start) << c.name;
            EXPECT_EQ(suggestion.Length, c.length) << c.name;
        }
        // Whatever comes after keeps its offsets in the text as written.
        ASSERT_EQ(r.Issues.back().Word, u"teh") << c.name;
        // In the last row "teh" starts at 18 as typed. Counting the composed text would give 17,
        // since the e and its mark would merge into one unit.
        EXPECT_EQ(r.Issues.back().Start, static_cast<int>(c.text.find(u"teh"))) << c.name;
    }
}

// The plain search over the list is the reference, so the index must agree with it on empty,
// unsorted, nested and zero-length spans alike.
TEST(SpanIndex, AnswersAsAnyContainsForAnySpanList) {
    const std::vector<std::vector<TextSpan>> lists = {
        {},
        {{5, 3}},
        {{0, 4}, {10, 2}, {20, 0}},
        {{30, 5}, {2, 40}, {8, 1}},  // unsorted and nested
        {{3, 4}, {3, 0}, {5, 10}, {6, 1}},
    };
    for (const auto& spans : lists) {
        const SpanIndex index(spans);
        // The range begins below zero and runs past the end of every span, the furthest being 2 +
        // 40 = 42, so positions outside all spans are compared too.
        for (int32_t position = -2; position < 50; ++position) {
            EXPECT_EQ(index.Contains(position), TextSpan::AnyContains(&spans, position)) << position;
        }
    }
}

}  // namespace
}  // namespace nolt
