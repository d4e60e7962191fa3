// The grammar rules through the checker: each rule's own examples, exact messages and suggestions, dialogue
// strictness, paragraph-wide quiet rules and the sentences no rule may flag.
#include <gtest/gtest.h>

#include <set>

#include "checker/Checker.h"
#include "checker/RuleCatalog.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;
using testing::U;

// Built on the first call and kept until the program ends, so the lexicon and lists are handed
// over once for all tests. The RuleInfo pointers that tests compare by address all come from this
// one checker.
const Checker& SharedChecker() {
    static const Checker checker(testing::RealLexicon(), testing::RealLists());
    return checker;
}

// Options with every rule off but the named one.
CheckerOptionsPtr OnlyRule(const std::string& id, DialogueStrictness strictness = DialogueStrictness::Lenient,
                           Dialect dialect = Dialect::American) {
    // First each category is switched off, then the one rule is switched on by id. This works
    // because a rule override outweighs its category's override. A category missing from the loop
    // would keep its default, and its rules could add findings to tests that expect exactly one.
    CheckerOptions::Values v;
    v.Dialect = dialect;
    v.DialogueStrictness = strictness;
    for (RuleCategory c : {RuleCategory::Spelling, RuleCategory::Mechanics, RuleCategory::ConfusableWords,
                           RuleCategory::Agreement, RuleCategory::DialoguePunctuation}) {
        v.CategoryOverrides[c] = false;
    }
    v.RuleOverrides[id] = true;
    return CheckerOptions::Create(std::move(v));
}

// Joins the findings of all paragraphs in paragraph order. The result no longer tells which
// paragraph a finding came from, so the tests that check positions pass a single paragraph.
std::vector<Issue> IssuesOf(const std::vector<std::u16string>& paragraphs, const CheckerOptionsPtr& options) {
    std::vector<Issue> all;
    for (const auto& result : SharedChecker().CheckDocument(paragraphs, options)) {
        all.insert(all.end(), result->Issues.begin(), result->Issues.end());
    }
    return all;
}

// Takes every rule outside the spelling category, so a new grammar rule enters the example test
// below without being listed here.
std::vector<const RuleInfo*> GrammarRules() {
    std::vector<const RuleInfo*> rules;
    for (const RuleInfo* rule : SharedChecker().Rules()) {
        if (rule->Category != RuleCategory::Spelling) rules.push_back(rule);
    }
    return rules;
}

TEST(GrammarRules, CatalogueListsSpellingRulesThenGrammarRulesWithUniqueIds) {
    const auto& rules = SharedChecker().Rules();
    // Must hold before going on, since rules[kSpellingRuleCount] is read further down as the first
    // grammar rule.
    ASSERT_GT(rules.size(), kSpellingRuleCount);
    // The position in the catalogue equals the numeric value of SpellingKind, and both lookups
    // must return the same object, not an equal copy. Reordering the enum or the catalogue alone
    // breaks this.
    for (size_t i = 0; i < kSpellingRuleCount; ++i) {
        EXPECT_EQ(rules[i], RuleCatalog::All()[i]);
        EXPECT_EQ(rules[i], &RuleCatalog::For(static_cast<SpellingKind>(i)));
    }
    std::set<std::string> ids;
    for (const RuleInfo* rule : rules) {
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(ids.insert(rule->Id).second) << rule->Id;
        EXPECT_TRUE(rule->DefaultEnabled) << rule->Id;
        EXPECT_FALSE(rule->Name.empty()) << rule->Id;
        // Without this check a rule that has no examples would pass the example test below with
        // nothing tested.
        EXPECT_FALSE(rule->FlaggedExamples.empty()) << rule->Id;
    }
    EXPECT_EQ(rules[kSpellingRuleCount]->Id, "mechanics.repeated-word");
    EXPECT_STREQ(ToString(IssueKind::UnknownName), "UnknownName");
    EXPECT_STREQ(ToString(IssueKind::Grammar), "Grammar");
    EXPECT_STREQ(ToString(SpellingKind::Capitalization), "Capitalization");
}

TEST(GrammarRules, EachRuleFlagsItsFlaggedExamplesAndAcceptsItsAcceptedOnes) {
    for (const RuleInfo* rule : GrammarRules()) {
        // The confusable-word rules rest on corpus statistics; their examples have their own table test.
        if (rule->Category == RuleCategory::ConfusableWords) continue;
        // With the other rules off, a finding can only come from the rule whose examples are being
        // read.
        const auto options = OnlyRule(rule->Id);
        for (const std::string& example : rule->FlaggedExamples) {
            const auto issues = IssuesOf({U(example.c_str())}, options);
            // An example must give exactly one finding: two reports for the same mistake fail just
            // as none does.
            EXPECT_EQ(issues.size(), 1u) << rule->Id << " should flag: " << example;
            // Compares addresses: a finding points at the catalogue entry itself and holds no copy
            // of it.
            for (const Issue& issue : issues) EXPECT_EQ(issue.Rule, rule);
        }
        for (const std::string& example : rule->AcceptedExamples) {
            const auto issues = IssuesOf({U(example.c_str())}, options);
            EXPECT_TRUE(issues.empty()) << rule->Id << " should accept: " << example << " but gave "
                                        << (issues.empty() ? "" : issues[0].ToString());
        }
    }
}

TEST(GrammarRules, MessagesAndSuggestions) {
    struct Case {
        const char* text;
        const char* rule;
        // The text the finding marks, which may be shorter than the range its suggestion replaces.
        // For "the the" only one "the" is marked while both are replaced.
        const char* flagged;
        const char* message;
        // The replacement text. An empty string means deletion: in "He looked up,, then" the range
        // at 13 with length 1 is removed and one comma stays.
        const char* suggestion;
        // Counted in UTF-16 units from the start of the paragraph, so a curly quote or a no-break
        // space counts as one. In "She’d say she cant be there." the word "cant" starts at 14.
        int suggestionStart;
        // The length of the original text that is replaced, not of the new text. For “Hello” she
        // said. the range at 6 with length 1 is the closing mark, and a comma plus that mark takes
        // its place.
        int suggestionLength;
    };
    // Suggestions follow the text around them. "COULD OF" gets "HAVE", a paragraph with a curly
    // apostrophe gets a curly "can’t", and "The the" keeps the capital of its first word. In "She
    // opened the the door." the range 11 to 17 covers both copies, so applying it leaves one "the"
    // and no stray space. The row with "Most worst" twice expects a single finding at 20, so the
    // first pair, followed by "men", must stay unflagged.
    const Case cases[] = {
        {"She ate a apple.", "mechanics.a-an", "a", "Use \u201Can\u201D before \u201Capple\u201D.", "an", 8, 1},
        {"They found an book.", "mechanics.a-an", "an", "Use \u201Ca\u201D before \u201Cbook\u201D.", "a", 11, 2},
        {"A apple fell.", "mechanics.a-an", "A", "Use \u201CAn\u201D before \u201Capple\u201D.", "An", 0, 1},
        // Said otherwise than spelled: the built-in start sounds decide.
        {"He waited a hour.", "mechanics.a-an", "a", "Use \u201Can\u201D before \u201Chour\u201D.", "an", 10, 1},
        {"It was a honest mistake.", "mechanics.a-an", "a", "Use \u201Can\u201D before \u201Chonest\u201D.", "an", 7,
         1},
        {"It was an European city.", "mechanics.a-an", "an", "Use \u201Ca\u201D before \u201CEuropean\u201D.", "a", 7,
         2},
        {"She saw a Ork scout.", "mechanics.a-an", "a", "Use \u201Can\u201D before \u201COrk\u201D.", "an", 8, 1},
        {"He could of gone home.", "mechanics.could-of", "of", "\u201Ccould of\u201D should be \u201Ccould have\u201D.",
         "have", 9, 2},
        {"HE COULD OF GONE HOME.", "mechanics.could-of", "OF", "\u201CCOULD OF\u201D should be \u201CCOULD HAVE\u201D.",
         "HAVE", 9, 2},
        {"He could \u00A0of\tbeen there.", "mechanics.could-of", "of",
         "\u201Ccould of\u201D should be \u201Ccould have\u201D.", "have", 10, 2},
        {"She felt more better after the rest.", "mechanics.double-comparative", "more better",
         "\u201Cbetter\u201D already means \u201Cmore\u201D.", "better", 9, 11},
        {"Most worst men lie. Most worst of all.", "mechanics.double-comparative", "Most worst",
         "\u201Cworst\u201D already means \u201Cmost\u201D.", "Worst", 20, 10},
        {"She cant have gone far.", "mechanics.missing-apostrophe", "cant",
         "\u201Ccant\u201D should be \u201Ccan't\u201D.", "can't", 4, 4},
        {"She\u2019d say she cant be there.", "mechanics.missing-apostrophe", "cant",
         "\u201Ccant\u201D should be \u201Ccan\u2019t\u201D.", "can\u2019t", 14, 4},
        // The next word is read as it would be after "won't": tagged after the adjective "wont" it looks a noun.
        {"She wont change her mind.", "mechanics.missing-apostrophe", "wont",
         "\u201Cwont\u201D should be \u201Cwon't\u201D.", "won't", 4, 4},
        {"I wont bite, you know.", "mechanics.missing-apostrophe", "wont",
         "\u201Cwont\u201D should be \u201Cwon't\u201D.", "won't", 2, 4},
        {"I'm sure you wont mind doing me a favour.", "mechanics.missing-apostrophe", "wont",
         "\u201Cwont\u201D should be \u201Cwon't\u201D.", "won't", 13, 4},
        {"She opened the the door.", "mechanics.repeated-word", "the", "\u201Cthe\u201D is repeated.", "the", 11, 7},
        {"The the door opened.", "mechanics.repeated-word", "the", "\u201Cthe\u201D is repeated.", "The", 0, 7},
        {"She opened  the door.", "mechanics.doubled-space", "  ", "Extra space.", " ", 10, 2},
        {"He opened the door , and went in.", "mechanics.punctuation-spacing", " ,", "Space before a comma.", ",", 18,
         2},
        {"He looked up,, then looked away.", "mechanics.punctuation-spacing", ",", "Two commas in a row.", "", 13, 1},
        {"She waited, , and then left.", "mechanics.punctuation-spacing", " ,", "Two commas in a row.", "", 11, 2},
        {"He said nothing .", "mechanics.punctuation-spacing", " .", "Space before a full stop.", ".", 15, 2},
        {"Then i saw the smoke.", "mechanics.lowercase-i", "i", "\u201CI\u201D takes a capital.", "I", 5, 1},
        {"She knew i\u2019m not one to complain.", "mechanics.lowercase-i", "i\u2019m",
         "\u201CI\u2019m\u201D takes a capital.", "I\u2019m", 9, 3},
        {"He left. she stayed.", "mechanics.sentence-capital", "she",
         "A sentence starts with a capital letter: \u201CShe\u201D.", "She", 9, 3},
        {"\u201CHello.\u201D she said.", "dialogue.full-stop-before-tag", ".",
         "Speech followed by its tag ends with a comma, not a full stop.", ",", 6, 1},
        {"\u201CHello,\u201D She said.", "dialogue.capitalized-tag", "She",
         "After speech ending in a comma the tag starts in lowercase: \u201Cshe\u201D.", "she", 9, 3},
        {"\u201CCome in,\u201D Said the old man.", "dialogue.capitalized-tag", "Said",
         "After speech ending in a comma the tag starts in lowercase: \u201Csaid\u201D.", "said", 11, 4},
        {"\u201CHello\u201D she said.", "dialogue.missing-comma", "\u201D",
         "A comma is needed between the speech and its tag.", ",\u201D", 6, 1},
        {"\u201CHello\u201D, she said.", "dialogue.comma-outside-quote", "\u201D,",
         "The comma goes inside the quote marks.", ",\u201D", 6, 2},
        {"The children was playing in the yard.", "agreement.noun-verb", "was",
         "\u201Cwas\u201D should be \u201Cwere\u201D: it is about more than one.", "were", 13, 3},
        {"the dogs IS asleep.", "agreement.noun-verb", "IS",
         "\u201CIS\u201D should be \u201CARE\u201D: it is about more than one.", "ARE", 9, 2},
        {"\u2014the dogs doesn\u2019t bark.", "agreement.noun-verb", "doesn\u2019t",
         "\u201Cdoesn\u2019t\u201D should be \u201Cdon\u2019t\u201D: it is about more than one.", "don\u2019t", 10, 7},
        {"There was several men at the gate.", "agreement.noun-verb", "was",
         "\u201Cwas\u201D should be \u201Cwere\u201D: it is about more than one.", "were", 6, 3},
        {"I has no idea.", "agreement.pronoun-verb", "has", "\u201CI has\u201D should be \u201CI have\u201D.", "have",
         2, 3},
        {"I isn\u2019t sure.", "agreement.pronoun-verb", "isn\u2019t",
         "\u201CI isn\u2019t\u201D should be \u201CI am not\u201D.", "am not", 2, 5},
        {"THEY IS LATE.", "agreement.pronoun-verb", "IS", "\u201CTHEY IS\u201D should be \u201CTHEY ARE\u201D.", "ARE",
         5, 2},
        // After "and", "or" or "nor", "we" and "they" take a plural verb whether they join a pair or open a clause.
        {"She stayed and they is gone.", "agreement.pronoun-verb", "is",
         "\u201Cthey is\u201D should be \u201Cthey are\u201D.", "are", 20, 2},
        {"He and they is late.", "agreement.pronoun-verb", "is", "\u201Cthey is\u201D should be \u201Cthey are\u201D.",
         "are", 12, 2},
        {"Either you or we has to go.", "agreement.pronoun-verb", "has",
         "\u201Cwe has\u201D should be \u201Cwe have\u201D.", "have", 17, 3},
        {"She came back and they was gone.", "agreement.dialect-verb-form", "was",
         "\u201Cthey was\u201D should be \u201Cthey were\u201D.", "were", 23, 3},
        {"He don\u2019t know the way.", "agreement.dialect-verb-form", "don\u2019t",
         "\u201CHe don\u2019t\u201D should be \u201CHe doesn\u2019t\u201D.", "doesn\u2019t", 3, 5},
        {"She were tired of waiting.", "agreement.dialect-verb-form", "were",
         "\u201CShe were\u201D should be \u201CShe was\u201D.", "was", 4, 4},
        {"I have went there many times.", "agreement.verb-form", "went",
         "After \u201Chave\u201D the verb should be \u201Cgone\u201D, not \u201Cwent\u201D.", "gone", 7, 4},
        {"We had already took the road north.", "agreement.verb-form", "took",
         "After \u201Chad\u201D the verb should be \u201Ctaken\u201D, not \u201Ctook\u201D.", "taken", 15, 4},
        {"She wanted to went home.", "agreement.verb-form", "went",
         "After \u201Cto\u201D the verb should be \u201Cgo\u201D, not \u201Cwent\u201D.", "go", 14, 4},
        {"He didn't walked far.", "agreement.verb-form", "walked",
         "After \u201Cdidn't\u201D the verb should be \u201Cwalk\u201D, not \u201Cwalked\u201D.", "walk", 10, 6},
        {"She does not likes the cold.", "agreement.verb-form", "likes",
         "After \u201Cdoes\u201D the verb should be \u201Clike\u201D, not \u201Clikes\u201D.", "like", 13, 5},
        {"He didn't had any money left.", "agreement.verb-form", "had",
         "After \u201Cdidn't\u201D the verb should be \u201Chave\u201D, not \u201Chad\u201D.", "have", 10, 3},
    };
    for (const Case& c : cases) {
        // Each row runs with only its own rule on, so overlapping rules cannot change the count.
        const auto issues = IssuesOf({U(c.text)}, OnlyRule(c.rule));
        // Ends the whole test when it fails, because issues[0] is read next. Rows after a failing
        // one are then not run.
        ASSERT_EQ(issues.size(), 1u) << c.text;
        const Issue& issue = issues[0];
        EXPECT_EQ(issue.Rule->Id, c.rule) << c.text;
        EXPECT_EQ(issue.Kind, IssueKind::Grammar) << c.text;
        EXPECT_EQ(S(issue.Text), c.flagged) << c.text;
        EXPECT_EQ(S(issue.Message), c.message) << c.text;
        // Also guards the reads of Suggestions[0] below. These rules offer one fix for each of
        // these texts, never a choice.
        ASSERT_EQ(issue.Suggestions.size(), 1u) << c.text;
        EXPECT_EQ(S(issue.Suggestions[0].Text), c.suggestion) << c.text;
        EXPECT_EQ(issue.Suggestions[0].Start, c.suggestionStart) << c.text;
        EXPECT_EQ(issue.Suggestions[0].Length, c.suggestionLength) << c.text;
    }
}

TEST(GrammarRules, LeftAlone) {
    struct Case {
        // The only rule switched on for the row. A row says nothing about what the other rules
        // make of the same text.
        const char* rule;
        const char* text;
    };
    // These are near misses of texts flagged above, and they mark how far each rule reaches. A
    // comma or dash between the two words stops could-of and a-an. A run of spaces is ignored at
    // either end of the paragraph or when it holds a tab or a no-break space. Noun-verb agreement
    // is not judged across three adjectives or in a question. One word between "had" and "took" is
    // still looked past, but "not really quite" after "did" is not.
    const Case cases[] = {
        {"mechanics.a-an", "A FBI agent."},
        {"mechanics.a-an", "She saw an Ork scout."},
        {"mechanics.a-an", "It was a historic day."},
        {"mechanics.a-an", "He grew a herb."},
        {"mechanics.a-an", "He grew an herb."},
        {"mechanics.a-an", "She made a once-famous dish."},
        {"mechanics.a-an", "It was a eulogy."},
        {"mechanics.a-an", "He kept a, apple."},
        {"mechanics.could-of", "He could, of gone home."},
        {"mechanics.could-of", "He could\u2014of course\u2014go."},
        {"mechanics.missing-apostrophe", "She cant, be there."},
        {"mechanics.missing-apostrophe", "He swung a cant hook at the log."},
        {"mechanics.missing-apostrophe", "It was all cant talk."},
        {"mechanics.double-comparative", "She felt more Better after the rest."},
        {"mechanics.repeated-word", "They met in Baden Baden."},
        {"mechanics.repeated-word", "The zorblat zorblat sang."},
        {"mechanics.repeated-word", "She said um um and stopped."},
        {"mechanics.repeated-word", "Then I I stopped."},
        {"mechanics.doubled-space", "He ran.\t Then he stopped."},
        {"mechanics.doubled-space", "He ran \u00A0 away."},
        {"mechanics.doubled-space", "  He ran away.  "},
        {"mechanics.punctuation-spacing", "He waited \u2014, then spoke."},
        {"mechanics.lowercase-i", "i. the first point"},
        {"mechanics.lowercase-i", "It was the iris."},
        {"mechanics.sentence-capital", "He stopped.she went on."},
        {"mechanics.sentence-capital", "Ask J. smith about it."},
        {"mechanics.sentence-capital", "It was dark. x marks the spot."},
        {"mechanics.sentence-capital", "They left. a4 was empty."},
        {"dialogue.missing-comma", "\u201CHello\u201Dshe said."},
        {"dialogue.missing-comma", "\u2018Hello\u2019 she said."},
        {"agreement.noun-verb", "The very old grey dogs is asleep."},
        {"agreement.noun-verb", "Bread and the dogs is all."},
        {"agreement.noun-verb", "Was the dogs asleep?"},
        {"agreement.pronoun-verb", "Then i has gone."},
        {"agreement.pronoun-verb", "They, is it late?"},
        // Only "we" and "they" after a coordinator: "he" and "I" there may belong to a pair that takes "are".
        {"agreement.pronoun-verb", "You and he are late."},
        {"agreement.pronoun-verb", "Both you and I are late."},
        {"agreement.pronoun-verb", "Nobody but they has seen it."},
        {"agreement.pronoun-verb", "She is taller than they are."},
        {"agreement.dialect-verb-form", "I insist that he do it."},
        {"agreement.dialect-verb-form", "She wished he were here."},
        {"agreement.verb-form", "He had saw blades in his pack."},
        {"agreement.verb-form", "He did went home."},
        {"agreement.verb-form", "He did not really quite went home."},
        {"agreement.verb-form", "I have Went there."},
    };
    for (const Case& c : cases) {
        const auto issues = IssuesOf({U(c.text)}, OnlyRule(c.rule));
        // googletest builds the streamed text only when the check fails, and it fails only when
        // there is a finding. So issues[0] is never read from an empty list.
        EXPECT_TRUE(issues.empty()) << c.rule << ": " << c.text << " gave " << issues[0].ToString();
    }
}

TEST(GrammarRules, ThreeCopiesGiveTwoFindingsAndIWrittenTwiceAtTheStartIsFlagged) {
    // Each copy after the first is a finding of its own, so three copies give 3 - 1 = 2.
    EXPECT_EQ(IssuesOf({u"She opened the the the door."}, OnlyRule("mechanics.repeated-word")).size(), 2u);
    const auto issues = IssuesOf({u"I I went home."}, OnlyRule("mechanics.repeated-word"));
    ASSERT_EQ(issues.size(), 1u);
    // The finding sits on the second copy: the first "I" is at 0 and the second at 2.
    EXPECT_EQ(issues[0].Start, 2);
}

TEST(GrammarRules, BritishDialectReadsSingleQuotesAsDialogue) {
    // Fixes the British dialect, under which single marks open speech. The last text but one is
    // accepted under the American dialect in the LeftAlone table, so the dialect alone makes the
    // difference.
    const auto british = [](const char* id) { return OnlyRule(id, DialogueStrictness::Lenient, Dialect::British); };
    EXPECT_EQ(IssuesOf({u"\u2018Hello.\u2019 she said."}, british("dialogue.full-stop-before-tag")).size(), 1u);
    EXPECT_EQ(IssuesOf({u"\u2018Hello\u2019, she said."}, british("dialogue.comma-outside-quote")).size(), 1u);
    EXPECT_EQ(IssuesOf({u"\u2018Hello\u2019 she said."}, british("dialogue.missing-comma")).size(), 1u);
    // An apostrophe ending a one-word span is no closing quotation mark.
    EXPECT_TRUE(IssuesOf({u"The boys\u2019 she said were late."}, british("dialogue.missing-comma")).empty());
}

// Straight single marks that open one-word speech where a sentence starts are read as the curly ones: the tag is
// found, so the dialogue rules report and the sentence-capital rule leaves the tag alone.
TEST(GrammarRules, StraightSingleQuotesOpeningASentenceAreReadAsSpeech) {
    struct Case {
        const char* text;
        // Every grammar finding as id@start followed by a space, in the order reported. One string
        // therefore checks number, order and position together, and an empty one means no finding
        // at all.
        const char* rules;
    };
    // The positions show that speech is recognised after an earlier sentence too. In "He paused.
    // 'Hello.' she said." the opening mark is at 11 and the full stop inside the speech at 17,
    // which is where the finding must be. A full stop before "She smiled" is correct, since no tag
    // follows the speech.
    const Case cases[] = {
        {"'Hello.' she said.", "dialogue.full-stop-before-tag@6 "},
        {"\u2018Hello.\u2019 she said.", "dialogue.full-stop-before-tag@6 "},
        {"He paused. 'Hello.' she said.", "dialogue.full-stop-before-tag@17 "},
        {"'Go!' 'Hello.' she said.", "dialogue.full-stop-before-tag@12 "},
        {"'Hello,' She said.", "dialogue.capitalized-tag@9 "},
        {"'Hello', she said.", "dialogue.comma-outside-quote@6 "},
        {"'Hello' she said.", "dialogue.missing-comma@6 "},
        {"'Hello,' she said.", ""},
        {"'Hello.' She smiled.", ""},
        // Not at a sentence start: a word ending in an apostrophe stays a word.
        {"The boys' she said were late.", ""},
    };
    CheckerOptions::Values v;
    // Only the dialect is set, so the other rules keep their defaults. That is needed here: a
    // sentence-capital finding on "she" after the closing mark would show up in the string and
    // fail the row.
    v.Dialect = Dialect::British;
    const auto options = CheckerOptions::Create(std::move(v));
    for (const Case& c : cases) {
        std::string found;
        for (const Issue& issue : IssuesOf({U(c.text)}, options)) {
            // Spelling findings are left out so that the expected strings depend on the grammar
            // rules alone.
            if (issue.Rule->Category == RuleCategory::Spelling) continue;
            found += issue.Rule->Id + "@" + std::to_string(issue.Start) + " ";
        }
        EXPECT_EQ(found, c.rules) << c.text;
    }
}

// Formal agreement rules give way to a character's voice inside dialogue unless checking is strict; the plain
// pronoun-verb rule checks dialogue under the default strictness too.
TEST(GrammarRules, AgreementInsideDialogueFollowsStrictness) {
    struct Case {
        const char* rule;
        const char* text;
        // Expected number of findings under the default strictness of OnlyRule.
        size_t lenient;
        // Expected number for the same text and rule under strict checking.
        size_t strict;
    };
    // The first three rows go from 0 to 1 only because the sentence stands inside quote marks.
    // Their rules report similar sentences in narration under the lenient setting, as the
    // MessagesAndSuggestions table shows. The last row must give 1 in both columns.
    const Case cases[] = {
        {"agreement.noun-verb", "\u201CThe dogs is hungry,\u201D he said.", 0, 1},
        {"agreement.dialect-verb-form", "\u201CThey was here,\u201D he said.", 0, 1},
        {"agreement.verb-form", "\u201CI have went there many times,\u201D he said.", 0, 1},
        {"agreement.pronoun-verb", "\u201CWe has to go,\u201D he said.", 1, 1},
    };
    for (const Case& c : cases) {
        // Both runs use the same text and rule, so strictness is the only thing that can change
        // the count.
        EXPECT_EQ(IssuesOf({U(c.text)}, OnlyRule(c.rule)).size(), c.lenient) << c.text;
        EXPECT_EQ(IssuesOf({U(c.text)}, OnlyRule(c.rule, DialogueStrictness::Strict)).size(), c.strict) << c.text;
    }
}

TEST(GrammarRules, DialogueStrictnessDecidesWhichFindingsInsideSpeechSurvive) {
    // Three mistakes that give way at different points: a formal one, a slip that is wrong in
    // casual speech too, and one in the punctuation around the speech. Each is checked with its
    // own rule.
    const std::u16string formal = u"\u201CI could of gone,\u201D he said.";
    const std::u16string informal = u"\u201CI opened the the door,\u201D he said.";
    const std::u16string punctuation = u"\u201CHello\u201D, he said.";
    struct Case {
        DialogueStrictness strictness;
        // Expected findings for the text of the same name above.
        size_t formal, informal, punctuation;
    };
    // Each step down drops one more kind. Lenient gives up the formal finding, and Off gives up
    // the repeated word as well. The misplaced comma survives even Off, because it belongs to the
    // way the dialogue is written and not to the character's voice.
    const Case cases[] = {
        {DialogueStrictness::Strict, 1, 1, 1},
        {DialogueStrictness::Lenient, 0, 1, 1},
        {DialogueStrictness::Off, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Only used to name the setting in a failure message.
        const auto strictness = ToString(c.strictness);
        EXPECT_EQ(IssuesOf({formal}, OnlyRule("mechanics.could-of", c.strictness)).size(), c.formal) << strictness;
        EXPECT_EQ(IssuesOf({informal}, OnlyRule("mechanics.repeated-word", c.strictness)).size(), c.informal)
            << strictness;
        EXPECT_EQ(IssuesOf({punctuation}, OnlyRule("dialogue.comma-outside-quote", c.strictness)).size(), c.punctuation)
            << strictness;
    }
    // Outside the speech a formal finding is kept under every strictness.
    EXPECT_EQ(IssuesOf({u"He could of gone."}, OnlyRule("mechanics.could-of", DialogueStrictness::Off)).size(), 1u);
}

TEST(GrammarRules, VoicesWrittenWithoutCapitalsAreLeftAlone) {
    // One lowercase "i" in a paragraph is reported, as in "Then i saw the smoke." Two of them are
    // taken as the way the writer writes, so the whole paragraph is left alone.
    EXPECT_TRUE(IssuesOf({u"He wrote: i am here. i am waiting."}, OnlyRule("mechanics.lowercase-i")).empty());
    // The same holds for sentence starts: "He left. she stayed." has one lowercase start and is
    // reported, while this text has two.
    EXPECT_TRUE(IssuesOf({u"She wrote: no. not now. not ever."}, OnlyRule("mechanics.sentence-capital")).empty());
    // Here the paragraph's own first word counts towards the pattern. On its own, a single
    // sentence with a lowercase start is still reported, as the next test shows.
    EXPECT_TRUE(IssuesOf({u"it was late. we went home."}, OnlyRule("mechanics.sentence-capital")).empty());
}

TEST(GrammarRules, ParagraphStartIsCheckedUnlessThePreviousParagraphLeftItsSentenceOpen) {
    const auto options = OnlyRule("mechanics.sentence-capital");
    // With no paragraph before it, the first word must take a capital.
    EXPECT_EQ(IssuesOf({u"the door was open."}, options).size(), 1u);
    EXPECT_EQ(IssuesOf({u"He stopped.", u"the door was open."}, options).size(), 1u);
    // The previous paragraph has no closing punctuation, so its sentence runs on and "the" is no
    // sentence start. The rule needs both paragraphs in one call to see this; checking them one at
    // a time would give a false finding.
    EXPECT_TRUE(IssuesOf({u"He said that", u"the door was open."}, options).empty());
}

TEST(GrammarRules, NoGrammarFindingOnOrdinaryEnglish) {
    const char* texts[] = {
        "He waited an hour.",         "An FBI agent.",     "He had had enough.", "She would of course be late.",
        "If I were you, I would go.", "The news was bad.",
    };
    for (const char* text : texts) {
        // Called without options, so the defaults apply and all grammar rules run together.
        for (const auto& result : SharedChecker().CheckDocument({U(text)})) {
            for (const Issue& issue : result->Issues) {
                // Only grammar findings are ruled out. A spelling finding would not fail the test.
                EXPECT_NE(issue.Kind, IssueKind::Grammar) << text << " gave " << issue.ToString();
            }
        }
    }
}

TEST(GrammarRules, FindingsAreSortedWithSpellingByStart) {
    // The misspelling lies between the two grammar mistakes: "of" is at 9, "teh" at 20 and the
    // second "the" at 28. Appending one list of findings to the other without sorting would give a
    // different order.
    const auto results = SharedChecker().CheckDocument({u"He could of gone to teh the the door."});
    const auto& issues = results[0]->Issues;
    // Guards the three indexed reads below.
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].Rule->Id, "mechanics.could-of");
    EXPECT_EQ(issues[1].Rule->Id, "spelling.misspelling");
    EXPECT_EQ(issues[2].Rule->Id, "mechanics.repeated-word");
}

}  // namespace
}  // namespace nolt
