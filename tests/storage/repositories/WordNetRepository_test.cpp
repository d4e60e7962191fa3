// Lexical database queries on a small hand-made WordNet file: base forms, grouped and ordered definitions,
// synonyms and antonyms, and a missing file that recovers once it appears.
#include "storage/repositories/WordNetRepository.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/TempFolder.h"
#include "support/WordNetFixture.h"

namespace orv::storage {
namespace {

// The order of the members matters: path is built from folder, and the constructor body then
// writes the database to path. A repository made after the fixture therefore finds the file in
// place.
struct Fixture {
    testing::TempFolder folder;
    std::filesystem::path path = folder.Path() / "wordnet.31.min.sqlite";
    Fixture() { testing::WriteWordNetFixture(path); }
};

// Unwraps the list and the entries in it, so that a wire list can be compared with a plain vector
// of strings.
std::vector<std::string> Texts(const wire::List<std::string>& list) {
    std::vector<std::string> texts;
    for (const auto& text : list.value()) texts.push_back(text.value());
    return texts;
}

using Strings = std::vector<std::string>;

TEST(WordNetRepository, LemmasStartWithTheWordAndKeepTheFirstSpellingOfEachForm) {
    Fixture fixture;
    WordNetRepository repository(fixture.path);

    // The looked-up word comes back even when the database does not know it, while the unknown
    // candidate "zorbla" is dropped. "Good" keeps the caller's spelling, and the form "good" is
    // not added a second time.
    EXPECT_EQ(repository.GetLemmas("zorblat", {"zorblat", "zorbla"}), Strings{"zorblat"});
    EXPECT_EQ(repository.GetLemmas("Good", {"Good"}), Strings{"Good"});

    // Four candidates go in and four forms come out, but not the same ones: BETTE and BETT are
    // unknown and vanish, the irregular forms "good" and "well" join, and BET takes the database's
    // spelling "bet".
    const auto better = repository.GetLemmas("BETTER", {"BETTER", "BETTE", "BETT", "BET"});
    ASSERT_EQ(better.size(), 4u);
    EXPECT_EQ(better[0], "BETTER");
    // The set accepts "good" and "well" in either order. The places of the word itself and of
    // "bet" are fixed.
    EXPECT_EQ((std::set<std::string>{better[1], better[2]}), (std::set<std::string>{"good", "well"}));
    EXPECT_EQ(better[3], "bet");
}

TEST(WordNetRepository, DefinitionsAreGroupedByPartOfSpeechAndOrderedByTagCount) {
    Fixture fixture;
    WordNetRepository repository(fixture.path);

    // A second group for the same part of speech would overwrite its entry in the map but still
    // add to names, so the two sizes would differ.
    std::map<std::string, Strings> groups;
    std::vector<std::string> names;
    for (const auto& group : repository.GetDefinitions({"GOOD"})) {
        names.push_back(group.PartOfSpeech.value());
        groups[group.PartOfSpeech.value()] = Texts(group.Definitions);
    }
    EXPECT_EQ(names.size(), groups.size()) << "one group per part of speech";
    // The map compares the order of definitions within a group but not the order of the groups.
    // The adverb group stays, with an empty list, although its one definition was dropped.
    const std::map<std::string, Strings> expected{
        {"noun", {"benefit"}},  // "Benefit" differs only in case and comes later
        {"adjective", {"having desirable qualities", "morally admirable"}},  // a and s; NULL tag count is 0
        {"adverb", {}},                                                      // a blank definition is dropped
        {"x", {"odd letter"}},                                               // unknown letters stay as they are
        {"unknown", {"no part of speech"}},
    };
    EXPECT_EQ(groups, expected);

    // No words means no groups, not an error.
    EXPECT_TRUE(repository.GetDefinitions({}).empty());
}

TEST(WordNetRepository, SynonymsAreTheOtherWordsOfEachSenseWithSpacesForUnderscores) {
    Fixture fixture;
    WordNetRepository repository(fixture.path);

    const auto groups = repository.GetSynonyms({"good"});
    // A sense in which the word stands alone has no synonyms to offer and gives no group, so
    // callers do not get a group with an empty list here.
    ASSERT_EQ(groups.size(), 3u);  // sense 101 holds only "good" itself
    EXPECT_EQ(groups[0].Definition, "benefit");
    EXPECT_EQ(groups[0].PartOfSpeech, "noun");
    EXPECT_EQ(Texts(groups[0].Lemmas), Strings{"goodness"});
    EXPECT_EQ(groups[1].Definition, "morally admirable");
    EXPECT_EQ(groups[1].PartOfSpeech, "adjective");
    // "well" comes before "full of life", so the words of a sense are not sorted alphabetically.
    EXPECT_EQ(Texts(groups[1].Lemmas), (Strings{"well", "full of life"}));
    EXPECT_EQ(groups[2].PartOfSpeech, "unknown");
    EXPECT_EQ(Texts(groups[2].Lemmas), Strings{"oddity"});
}

TEST(WordNetRepository, AntonymsFollowOnlyAntonymLinksAndCarryTheLookedUpSense) {
    Fixture fixture;
    WordNetRepository repository(fixture.path);

    // "goodness" adds no group of its own. The group that comes back describes the sense of
    // "good", the word asked for, and just its Lemmas name the opposite.
    const auto groups = repository.GetAntonyms({"good", "goodness"});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Definition, "having desirable qualities");
    EXPECT_EQ(groups[0].PartOfSpeech, "adjective");
    EXPECT_EQ(Texts(groups[0].Lemmas), Strings{"bad"});
    // The link from "good" to "bad" is not followed backwards, so asking for "bad" finds nothing.
    EXPECT_TRUE(repository.GetAntonyms({"bad"}).empty());
}

TEST(WordNetRepository, LookedUpTextIsBoundAsAValueNeverAsSql) {
    Fixture fixture;
    WordNetRepository repository(fixture.path);

    // Pasted into the SQL, the apostrophe in the first text would end the literal early, and the
    // second would make the condition true for every row. A single group shows that both were
    // compared as plain text.
    const auto groups = repository.GetDefinitions({"o'clock", "x') OR 1=1 --"});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(Texts(groups[0].Definitions), Strings{}) << "a NULL definition reads as empty and is dropped";
    EXPECT_EQ(repository.GetLemmas("x' OR '1'='1", {"x' OR '1'='1", "y"}), Strings{"x' OR '1'='1"});
}

TEST(WordNetRepository, AMissingFileFailsEveryUseWithItsPathAndRecoversOnceItIsThere) {
    testing::TempFolder folder;
    const auto path = folder.Path() / "wordnet.31.min.sqlite";
    // Building the repository on a missing file does not throw. The error comes with the first
    // query.
    WordNetRepository repository(path);
    const std::string message = "WordNet database not found at '" + path.string() + "'.";

    // The second round shows that a failed attempt leaves nothing behind that changes the next
    // one: the same error comes again with the same message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            repository.GetLemmas("good", {"good"});
            FAIL() << "a missing database must not answer";
        } catch (const WordNetMissingError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path)) << "opening read-only never creates the file";

    testing::WriteWordNetFixture(path);
    // The same repository object now works, so the file is looked for again after a failure. The
    // three forms are "better", "good" and "well"; "bet" is missing because it was not among the
    // candidates.
    EXPECT_EQ(repository.GetLemmas("better", {"better"}).size(), 3u);
}

}  // namespace
}  // namespace orv::storage
