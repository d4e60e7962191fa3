// The facade end to end: messages in every dialect, rule switches, scene breaks, open sentences and word sets.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "checker/CheckCache.h"
#include "checker/Checker.h"
#include "checker/Errors.h"
#include "checker/RuleCatalog.h"
#include "support/RealData.h"

namespace nolt {
namespace {

using testing::S;
using testing::U;

// Runs the checker on short paragraphs with the real lexicon and lists, and compares the issues,
// messages and flags that come back. Most of the work goes through CheckDocument, which takes
// paragraphs, options, a stop token and a cache, and returns one result per paragraph; null
// options mean the defaults. Tests build their own checker, because custom words change the state
// of the checker they are given to. Later tests cover that state under concurrent updates, the tie
// between a cache and its checker, and the resolving of options.
std::unique_ptr<Checker> MakeChecker() {
    return std::make_unique<Checker>(testing::RealLexicon(), testing::RealLists());
}

std::vector<std::u16string> Paragraphs(std::initializer_list<const char*> texts) {
    std::vector<std::u16string> out;
    for (const char* t : texts) out.push_back(U(t));
    return out;
}

CheckerOptionsPtr ForDialect(Dialect d) {
    CheckerOptions::Values v;
    v.Dialect = d;
    return CheckerOptions::Create(v);
}

TEST(Checker, MessagesInEveryDialect) {
    const auto checker = MakeChecker();
    struct Case {
        Dialect dialect;
        const char* text;
        const char* rule;
        const char* message;
    };
    // The dialect decides which spelling is foreign: realise is reported for BritishIze and
    // Canadian, and realize for Australian.
    const Case cases[] = {
        {Dialect::American, "The colour had faded.", "spelling.other-dialect",
         "\u201Ccolour\u201D is spelled \u201Ccolor\u201D in American English."},
        {Dialect::British, "The color had faded.", "spelling.other-dialect",
         "\u201Ccolor\u201D is spelled \u201Ccolour\u201D in British English."},
        {Dialect::BritishIze, "They realise it.", "spelling.other-dialect",
         "\u201Crealise\u201D is spelled \u201Crealize\u201D in British English with -ize spellings."},
        {Dialect::Canadian, "They realise it.", "spelling.other-dialect",
         "\u201Crealise\u201D is spelled \u201Crealize\u201D in Canadian English."},
        {Dialect::Australian, "They realize the color.", "spelling.other-dialect",
         "\u201Crealize\u201D is spelled \u201Crealise\u201D in Australian English."},
        {Dialect::American, "He opened teh door.", "spelling.misspelling", "\u201Cteh\u201D is not a known word."},
        {Dialect::British, "They rode north to Vaelmoor.", "spelling.unknown-name",
         "\u201CVaelmoor\u201D is not a known word. It looks like a name."},
        {Dialect::Canadian, "She sailed for london.", "spelling.capitalization",
         "\u201Clondon\u201D should be written \u201CLondon\u201D."},
    };
    for (const Case& c : cases) {
        const auto results = checker->CheckDocument({U(c.text)}, ForDialect(c.dialect));
        ASSERT_EQ(results.size(), 1u);
        ASSERT_FALSE(results[0]->Issues.empty()) << c.text << " " << ToString(c.dialect);
        // Just the first issue is compared, so a row's text may hold more than one finding as long
        // as the expected one comes first.
        const Issue& issue = results[0]->Issues[0];
        EXPECT_EQ(issue.Rule->Id, c.rule) << c.text;
        EXPECT_EQ(S(issue.Message), c.message) << c.text;
        // Kind doubles as an index into the catalogue, so the enum and the list from All() must
        // stay in the same order.
        EXPECT_EQ(RuleCatalog::All()[static_cast<size_t>(issue.Kind)], issue.Rule) << c.text;
    }
    // Canadian accepts both spellings of colour.
    EXPECT_TRUE(
        checker->CheckDocument({u"The colour and the color."}, ForDialect(Dialect::Canadian))[0]->Issues.empty());
}

// The message and the one suggestion name the word's own twin in the checking dialect, for every class of pair
// and in both directions; never an edit-distance neighbour (grey once offered "get", gray "grab").
TEST(Checker, OtherDialectNamesTheTwinSpelling) {
    const auto checker = MakeChecker();
    struct Case {
        Dialect dialect;
        const char* word;
        const char* twin;
    };
    // The twin is the whole word as written, with its ending and case: colour's gives color's, and
    // COLOUR gives COLOR.
    const Case cases[] = {
        // -our / -or
        {Dialect::American, "favour", "favor"},
        {Dialect::British, "favor", "favour"},
        {Dialect::American, "colour's", "color's"},
        // -re / -er
        {Dialect::American, "centre", "center"},
        {Dialect::Australian, "theater", "theatre"},
        // -ise / -ize, each -ize dialect and back
        {Dialect::American, "organise", "organize"},
        {Dialect::BritishIze, "realise", "realize"},
        {Dialect::British, "organize", "organise"},
        // -ll- / -l-
        {Dialect::American, "travelled", "traveled"},
        {Dialect::British, "traveled", "travelled"},
        {Dialect::American, "jewellery", "jewelry"},
        // ae, oe / e
        {Dialect::American, "anaemia", "anemia"},
        {Dialect::British, "maneuver", "manoeuvre"},
        // -ogue / -og
        {Dialect::British, "catalog", "catalogue"},
        // single words
        {Dialect::American, "grey", "gray"},
        {Dialect::British, "gray", "grey"},
        {Dialect::American, "mould", "mold"},
        {Dialect::British, "mold", "mould"},
        {Dialect::American, "tyre", "tire"},
        {Dialect::American, "axe", "ax"},
        {Dialect::American, "ploughed", "plowed"},
        // the case of the word as written
        {Dialect::American, "Colour", "Color"},
        {Dialect::American, "COLOUR", "COLOR"},
    };
    for (const Case& c : cases) {
        // The words around the tested one must be clean in all the dialects used, since the test
        // demands exactly one issue.
        const std::string text = std::string("They saw the ") + c.word + " there.";
        const auto results = checker->CheckDocument({U(text.c_str())}, ForDialect(c.dialect));
        ASSERT_EQ(results[0]->Issues.size(), 1u) << text << " " << ToString(c.dialect);
        const Issue& issue = results[0]->Issues[0];
        EXPECT_EQ(issue.Rule->Id, "spelling.other-dialect") << c.word;
        ASSERT_EQ(issue.Suggestions.size(), 1u) << c.word;
        EXPECT_EQ(S(issue.Suggestions[0].Text), c.twin) << c.word;
        // The comparison stops before the dialect's name, so one prefix serves all rows: “favour”
        // is spelled “favor” in, and so on.
        const std::string spelled = std::string("\u201C") + c.word + "\u201D is spelled \u201C" + c.twin + "\u201D in ";
        EXPECT_TRUE(S(issue.Message).starts_with(spelled)) << S(issue.Message);
    }
}

// A spelling the lists keep for one dialect but whose twin the variant data lacks (kerb) is left alone rather
// than answered with whatever word is nearest.
TEST(Checker, OtherDialectWithoutATwinIsNotAFinding) {
    const auto checker = MakeChecker();
    const Lexicon& lexicon = *testing::RealLexicon();
    const auto kerb = lexicon.Get(u"kerb");
    // These two checks pin down the data the test rests on: kerb is known, is not American, and
    // has no variant entry. If the lists change, the test stops here instead of failing, or
    // passing, for another reason.
    ASSERT_TRUE(kerb && !kerb->IsInDialect(Dialect::American));
    ASSERT_FALSE(testing::RealLists()->Variants().contains(u"kerb"));
    EXPECT_TRUE(
        checker->CheckDocument({u"She stepped off the kerb."}, ForDialect(Dialect::American))[0]->Issues.empty());
}

TEST(Checker, OtherDialectWithoutSameSpanSuggestionNamesTheDialect) {
    const auto checker = MakeChecker();
    CheckerOptions::Values v;
    // With no suggestions allowed there is no twin to quote, so the message falls back to naming
    // the dialect. The issue itself is still reported.
    v.MaxSuggestions = 0;
    const auto results = checker->CheckDocument({u"The colour had faded."}, CheckerOptions::Create(v));
    ASSERT_EQ(results[0]->Issues.size(), 1u);
    EXPECT_EQ(S(results[0]->Issues[0].Message), "\u201Ccolour\u201D is not the American English spelling.");
    EXPECT_EQ(S(results[0]->Issues[0].Explanation), "The word is spelled correctly for another dialect of English.");
}

TEST(Checker, RuleSwitches) {
    const auto checker = MakeChecker();
    // One sentence sets off the four spelling rules once each, in text order: Teh, colour,
    // Vaelmoor, london.
    const auto text = Paragraphs({"Teh colour of Vaelmoor and london."});
    // Joins the rule ids in the order the issues arrive, so a single string comparison checks
    // which rules fired, how often and in what order.
    auto rules = [&](const CheckerOptionsPtr& options) {
        std::string out;
        const auto results = checker->CheckDocument(text, options);
        for (const Issue& i : results[0]->Issues) out += i.Rule->Id + " ";
        return out;
    };
    EXPECT_EQ(rules(nullptr),
              "spelling.misspelling spelling.other-dialect spelling.unknown-name spelling.capitalization ");
    // Switching off one rule removes its finding alone; the word is not passed on to another rule.
    EXPECT_EQ(rules(CheckerOptions::Default()->WithRule("spelling.misspelling", false)),
              "spelling.other-dialect spelling.unknown-name spelling.capitalization ");
    EXPECT_EQ(rules(CheckerOptions::Default()->WithRule("spelling.other-dialect", false)),
              "spelling.misspelling spelling.unknown-name spelling.capitalization ");
    EXPECT_EQ(rules(CheckerOptions::Default()->WithCategory(RuleCategory::Spelling, false)), "");
}

TEST(Checker, SceneBreaksAndOpenSentences) {
    struct Case {
        const char* text;
        bool open;
    };
    // Quotation marks, brackets and emphasis marks at the end are looked through. "(and so*)" is
    // open because a letter comes before them, while the quoted "She left." is closed by its full
    // stop. A paragraph with no words, such as a scene break or a lone quotation mark, leaves
    // nothing open.
    const Case cases[] = {
        {"", false},
        {"* * *", false},
        {"~", false},
        {"She went on,", true},
        {"And then \u2014", true},
        {"It was over and", true},
        {"(and so*)", true},
        {"She left.", false},
        {"\"She left.\"", false},
        {"Did she?", false},
        {"Wait\u2026", false},
        {"  \"  ", false},
        {"_It was,_", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Checker::LeavesSentenceOpen(U(c.text)), c.open) << c.text;

    const auto checker = MakeChecker();
    // Speech opened in the first paragraph is still open after the scene break, so the mark after
    // "end," closes it and the last result is outside dialogue. The break carries the speech on
    // but not an unfinished sentence.
    const auto results = checker->CheckDocument(Paragraphs({"\"It began with teh", "* * *", "end,\" she said."}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0]->Issues.size(), 1u);
    EXPECT_TRUE(results[0]->EndsInDialogue);
    EXPECT_TRUE(results[1]->Issues.empty());
    EXPECT_TRUE(results[1]->EndsInDialogue);
    EXPECT_FALSE(results[1]->LeavesSentenceOpen);
    EXPECT_FALSE(results[2]->EndsInDialogue);
}

TEST(Checker, EveryRuleOffStillReportsDialogueAndNothingIsCached) {
    const auto checker = MakeChecker();
    CheckCache cache(checker.get(), 10);
    auto off = CheckerOptions::Default();
    // WithCategory leaves its object unchanged, so the result has to be assigned back for the
    // switches to add up.
    for (RuleCategory c : {RuleCategory::Spelling, RuleCategory::Mechanics, RuleCategory::ConfusableWords,
                           RuleCategory::Agreement, RuleCategory::DialoguePunctuation}) {
        off = off->WithCategory(c, false);
    }
    const auto results =
        checker->CheckDocument(Paragraphs({"\"Teh end and", "it goes on,\" she said"}), off, {}, &cache);
    EXPECT_TRUE(results[0]->Issues.empty());
    EXPECT_TRUE(results[0]->EndsInDialogue);
    EXPECT_TRUE(results[0]->LeavesSentenceOpen);
    // With no rule enabled nothing is stored, although the dialogue and open sentence flags above
    // were still worked out.
    EXPECT_EQ(cache.Count(), 0u);
}

TEST(Checker, CustomWordsAndWordSetViews) {
    auto checker = MakeChecker();
    const auto text = Paragraphs({"Kael met Ophelia in Vaelmoor."});
    auto flagged = [&](const CheckerOptionsPtr& options) {
        std::string out;
        const auto results = checker->CheckDocument(text, options);
        for (const Issue& i : results[0]->Issues) out += S(i.Text) + " ";
        return out;
    };
    // Ophelia is not reported, so the lexicon already knows her; the other two names need custom
    // words.
    EXPECT_EQ(flagged(nullptr), "Kael Vaelmoor ");
    checker->SetWords("world-items", {u"Kael", u"Vaelmoor"}, WordScope::Everywhere);
    // Vaelmoor now stands in both sets, which lets the steps below tell a view of one set from the
    // full state.
    checker->AddWords("ignored", {u"Vaelmoor"});
    EXPECT_EQ(flagged(nullptr), "");

    CheckerOptions::Values onlyIgnored;
    // A name that matches no set is passed over without an error. The view then holds Vaelmoor
    // alone, so Kael is reported again.
    onlyIgnored.WordSets = std::vector<std::string>{"ignored", "no-such-set"};
    EXPECT_EQ(flagged(CheckerOptions::Create(onlyIgnored)), "Kael ");

    // Naming every set checks with the full state.
    CheckerOptions::Values all;
    all.WordSets = std::vector<std::string>{"world-items", "ignored"};
    // Taken before the check, so that equal ids afterwards show that no extra state was made for a
    // list that names all the sets.
    const auto before = checker->LiveStates();
    EXPECT_EQ(flagged(CheckerOptions::Create(all)), "");
    EXPECT_EQ(checker->LiveStates().Ids, before.Ids);

    // The word has to leave both sets before it is reported, since one set holding it is enough.
    // Kael stays in world-items and remains accepted.
    checker->RemoveWords("ignored", {u"Vaelmoor"});
    checker->RemoveWords("world-items", {u"Vaelmoor"});
    EXPECT_EQ(flagged(nullptr), "Vaelmoor ");
}

TEST(Checker, UnchangedWordUpdateKeepsTheState) {
    auto checker = MakeChecker();
    checker->SetWords("world-items", {u"Kael", u"Ophelia"}, WordScope::Everywhere);
    const WordStatePtr state = checker->CurrentWordState();
    // The same words in another order and with a repeat are no change, nor is removing a word that
    // is not there or naming a set that does not exist. Keeping the state matters because cached
    // results are tied to its id.
    checker->SetWords("world-items", {u"Ophelia", u"Kael", u"Kael"}, WordScope::Everywhere);
    checker->RemoveWords("world-items", {u"Nobody"});
    checker->RemoveWords("missing", {u"Kael"});
    EXPECT_EQ(checker->CurrentWordState(), state);
    checker->AddWords("world-items", {u"Vaelmoor"});
    EXPECT_NE(checker->CurrentWordState(), state);
}

TEST(Checker, ConcurrentChecksSeeOneWordStateEach) {
    auto checker = MakeChecker();
    CheckCache cache(checker.get(), 1000);
    std::vector<std::u16string> doc;
    // Kael is in each paragraph, so under a single word state either all of them are flagged or
    // none. The changing letter gives 26 distinct texts; the last four repeat the first four.
    for (int i = 0; i < 30; ++i)
        doc.push_back(u"Kael went home " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u".");
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::atomic<int> checks{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&, t] {
            while (!done) {
                // The first reader works without a cache and the other two share one, so both
                // paths run against the updates.
                const auto results = checker->CheckDocument(doc, nullptr, {}, t == 0 ? nullptr : &cache);
                size_t flagged = 0;
                for (const auto& r : results) flagged += r->Issues.empty() ? 0 : 1;
                // A count between zero and all means that one document was checked against two
                // word states. Readers just count this; the expectation waits until they have been
                // joined.
                if (flagged != 0 && flagged != results.size()) ++mixed;
                ++checks;
            }
        });
    }
    // The number of checks ends this loop, not i: words are set and removed in turn until the
    // readers together have finished 60 documents.
    for (int i = 0; checks < 60; ++i) {
        if (i % 2 == 0) {
            checker->SetWords("world-items", {u"Kael"}, WordScope::Everywhere);
        } else {
            checker->RemoveWords("world-items", {u"Kael"});
        }
    }
    // Must come before the joins, because the readers loop until they see it.
    done = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(mixed, 0);
}

TEST(Checker, CancellationAndForeignCache) {
    const auto checker = MakeChecker();
    std::stop_source stop;
    // Stopped before the call, so the exception does not depend on timing.
    stop.request_stop();
    EXPECT_THROW((void)checker->CheckDocument(Paragraphs({"One."}), nullptr, stop.get_token()), OperationCanceledError);
    // With no paragraphs there is nothing to cancel, and the call returns an empty result even
    // though a stop was requested.
    EXPECT_TRUE(checker->CheckDocument({}, nullptr, stop.get_token()).empty());

    const auto other = MakeChecker();
    CheckCache foreign(other.get(), 10);
    // A cache belongs to the checker it was built with. Another checker refuses it, even one made
    // from the same lexicon and lists.
    EXPECT_THROW((void)checker->CheckDocument(Paragraphs({"One."}), nullptr, {}, &foreign), ArgumentError);
}

TEST(Checker, ResolutionsBelongToLiveOptionsOnly) {
    const auto checker = MakeChecker();
    const auto kept = ForDialect(Dialect::Canadian);
    // While the options object lives, asking again gives the same resolution.
    EXPECT_EQ(checker->Resolve(kept), checker->Resolve(kept));
    // Options die and new ones are made, often at the same address; each must get its own resolution.
    for (int i = 0; i < 200; ++i) {
        // Neighbouring rounds use different dialects, so a resolution left over from the options
        // just destroyed would show up as the wrong dialect.
        const Dialect d = static_cast<Dialect>(i % 5);
        EXPECT_EQ(checker->Resolve(ForDialect(d))->Spelling.Dialect, d) << i;
    }
    // The 200 short-lived options in between must not have pushed out or replaced the entry of the
    // one still held.
    EXPECT_EQ(checker->Resolve(kept)->Spelling.Dialect, Dialect::Canadian);
}

TEST(Checker, CacheOfADeadCheckerIsRefusedByItsSuccessor) {
    auto first = MakeChecker();
    CheckCache cache(first.get(), 10);
    (void)first->CheckDocument(Paragraphs({"One."}), nullptr, {}, &cache);
    // Destroyed before the second checker is made, so the new one may get the same address. An
    // address is therefore not enough to tell whose cache this is.
    first.reset();
    const auto second = MakeChecker();
    EXPECT_THROW((void)second->CheckDocument(Paragraphs({"One."}), nullptr, {}, &cache), ArgumentError);
}

TEST(Checker, RuleListStartsWithTheSpellingRulesAndDefaultFingerprint) {
    const auto checker = MakeChecker();
    // ASSERT, because the lines below index up to 3.
    ASSERT_GE(checker->Rules().size(), 4u);
    EXPECT_EQ(checker->Rules()[0]->Id, "spelling.misspelling");
    EXPECT_EQ(checker->Rules()[3]->Id, "spelling.capitalization");
    const auto resolved = checker->Resolve(nullptr);
    // The fingerprint ends in one digit per rule, all 1 by default. Building the tail from the
    // size of the rule list keeps the test valid when rules are added.
    EXPECT_EQ(resolved->Fingerprint, "0.0.1.5." + std::string(checker->Rules().size(), '1'));
    CheckerOptions::Values negative;
    // Create accepts a negative limit; resolving raises it to 0.
    negative.MaxSuggestions = -3;
    EXPECT_EQ(checker->Resolve(CheckerOptions::Create(negative))->Spelling.MaxSuggestions, 0);
}

TEST(Checker, CustomWordsMatchWhicheverWayTheirAccentsWereTyped) {
    const auto checker = MakeChecker();
    // One name is stored with a combining mark (e then U+0308) and the other with a single
    // character (U+00EF). The texts use both forms of each, so matching is tried in both
    // directions.
    checker->SetWords("names", {u"Zoe\u0308", u"Ma\u00EFra"}, WordScope::Everywhere);
    const auto results =
        checker->CheckDocument({u"Zo\u00EB sang.", u"Zoe\u0308 sang.", u"Ma\u00EFra left.", u"Mai\u0308ra left."});
    // The streamed part runs only if the expectation fails, so Issues[0] is not read from an empty
    // list.
    for (const auto& result : results) EXPECT_TRUE(result->Issues.empty()) << S(result->Issues[0].Text);
    // Removal matches across forms as well: the name was added with a combining mark and is
    // removed by its single-character spelling.
    checker->RemoveWords("names", {u"Zo\u00EB"});
    EXPECT_FALSE(checker->CheckDocument({u"Zoe\u0308 sang."})[0]->Issues.empty());
}

}  // namespace
}  // namespace nolt
