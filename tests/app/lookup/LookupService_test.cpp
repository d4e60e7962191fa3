// A word lookup on a hand-made lexical database and a real open world: the word as looked up, the database's
// answers, the world's matching items, and the failures of a missing database and of no open world.
#include "app/lookup/LookupService.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/worlditems/CharacterService.h"
#include "app/worlditems/GlossaryService.h"
#include "app/worlditems/LocationService.h"
#include "app/worlditems/MagicSystemService.h"
#include "app/worlditems/OrganizationService.h"
#include "app/worlditems/WorldItemsTestWorld.h"
#include "json/Codec.h"
#include "storage/repositories/WordNetRepository.h"
#include "support/WordNetFixture.h"

namespace orv::app {
namespace {

using Strings = std::vector<std::string>;

Strings Texts(const wire::List<std::string>& list) {
    Strings texts;
    for (const auto& text : list.value()) texts.push_back(text.value());
    return texts;
}

// An item without a name gives an empty string instead of being skipped, so it would still show up
// as a difference in the comparison.
template <class T>
Strings Names(const wire::List<T>& items) {
    Strings names;
    for (const auto& item : items.value()) names.push_back(item->Name.value_or(""));
    return names;
}

Strings Words(const wire::List<wire::GlossaryEntry>& entries) {
    Strings words;
    for (const auto& entry : entries.value()) words.push_back(entry->Word.value_or(""));
    return words;
}

// The glossary repository works on the test world's own connection manager, so a test can take the
// world away from a finished lookup by closing world.worlds. The database path is a parameter so
// that tests can point at a file that is absent.
LookupService MakeLookup(const testing::WorldItemsTestWorld& world, const std::filesystem::path& database) {
    return LookupService(std::make_shared<WordNetService>(database),
                         std::make_shared<storage::GlossaryRepository>(world.worlds),
                         world.Store<storage::CharacterRepository>(), world.Store<storage::LocationRepository>(),
                         world.Store<storage::MagicSystemRepository>(), world.Store<storage::OrganizationRepository>());
}

class LookupServiceTest : public ::testing::Test {
protected:
    // The constructor body runs after the members are initialized, so databasePath is already set
    // here, and the lookup service was built while the file did not exist yet. Building the
    // service must therefore not need the file.
    LookupServiceTest() { testing::WriteWordNetFixture(databasePath); }

    // The order of these three is needed: the path lies in the world's temporary folder, and the
    // lookup takes both.
    testing::WorldItemsTestWorld world;
    std::filesystem::path databasePath = world.temp.Path() / "wordnet.31.min.sqlite";
    LookupService lookup = MakeLookup(world, databasePath);
};

TEST_F(LookupServiceTest, AWordGetsTheDatabaseAnswersAndTheWorldItemsThatMatchIt) {
    world.Make<CharacterService>().Create("Goodwin");
    // Mara is the counterexample: the character search must leave her out.
    world.Make<CharacterService>().Create("Mara");
    world.Make<LocationService>().Create("Goodhaven");
    world.Make<OrganizationService>().Create("The Good Company");
    world.Make<MagicSystemService>().Create("Goodcraft");
    GlossaryService glossary(std::make_shared<storage::GlossaryRepository>(world.worlds));
    glossary.CreateGlossaryEntry("good");
    glossary.CreateGlossaryEntry("goodness");

    // Trimming comes first and leaves "good's", then the possessive goes and leaves "good".
    const auto result = lookup.LookupWord("  good's ");
    EXPECT_EQ(result.Word, "good");
    EXPECT_EQ(Texts(result.Lemmas), Strings{"good"});
    // The counts of 5, 3 and 1 belong to the rows of the hand-made fixture, so a change to the
    // fixture has to be matched here.
    ASSERT_EQ(result.Definitions->size(), 5u);
    ASSERT_EQ(result.Synonyms->size(), 3u);
    ASSERT_EQ(result.Antonyms->size(), 1u);
    EXPECT_EQ(Texts((*result.Antonyms)[0]->Lemmas), Strings{"bad"});
    // World items match when the term occurs anywhere in the name, whatever its case: "good" is
    // found at the start of Goodwin and in the middle of The Good Company. The glossary is
    // stricter, so "goodness" does not appear below.
    EXPECT_EQ(Names(result.Characters), Strings{"Goodwin"});
    EXPECT_EQ(Names(result.Locations), Strings{"Goodhaven"});
    EXPECT_EQ(Names(result.Organizations), Strings{"The Good Company"});
    EXPECT_EQ(Names(result.MagicSystems), Strings{"Goodcraft"});
    EXPECT_EQ(Words(result.GlossaryEntries), Strings{"good"}) << "glossary words must equal one of the forms";
}

TEST_F(LookupServiceTest, TheLemmatizerFormsReachTheDatabaseAndTheGlossary) {
    GlossaryService glossary(std::make_shared<storage::GlossaryRepository>(world.worlds));
    glossary.CreateGlossaryEntry("good");
    glossary.CreateGlossaryEntry("goods");

    // "goods" is looked up as typed and also without its plural s, giving the forms "goods" and
    // "good" in that order. The antonym and the second glossary entry show that the added form is
    // used as well.
    const auto result = lookup.LookupWord("goods");
    EXPECT_EQ(Texts(result.Lemmas), (Strings{"goods", "good"}));
    EXPECT_EQ(result.Antonyms->size(), 1u);
    // Sorting keeps the check independent of the order in which the glossary returns its entries.
    auto words = Words(result.GlossaryEntries);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (Strings{"good", "goods"}));

    // Only a lower-case possessive s goes.
    EXPECT_EQ(lookup.LookupWord("GOOD'S").Word, "GOOD'S");
}

TEST_F(LookupServiceTest, ABlankWordAnswersEmptyListsWithoutAnyQuery) {
    // With the world closed and the database absent, a query to either would throw, so a normal
    // answer proves that a blank word returns before both.
    world.worlds->Close();
    LookupService withoutDatabase = MakeLookup(world, world.temp.Path() / "absent.sqlite");
    // A missing word and one made only of whitespace both count as blank.
    for (const auto& word : {std::optional<std::string>{}, std::optional<std::string>{" \t "}}) {
        const auto result = withoutDatabase.LookupWord(word);
        EXPECT_EQ(result.Word, "");
        EXPECT_TRUE(result.Lemmas->empty() && result.Definitions->empty() && result.Synonyms->empty() &&
                    result.Antonyms->empty() && result.Characters->empty() && result.Locations->empty() &&
                    result.GlossaryEntries->empty() && result.MagicSystems->empty() && result.Organizations->empty());
        // Empty lists must be serialized as [] and the missing word as "", never as null.
        EXPECT_EQ(json::Serialize(result).find("null"), std::string::npos);
    }
}

TEST_F(LookupServiceTest, AMissingDatabaseFailsWithItsPathAndALaterLookupWorksOnceItIsThere) {
    // The folder "later" is missing too, not just the file, which is why it is created before the
    // fixture is written.
    const auto path = world.temp.Path() / "later" / "wordnet.31.min.sqlite";
    LookupService later = MakeLookup(world, path);
    try {
        later.LookupWord("good");
        // FAIL covers a lookup that returns normally. An exception of another type passes the
        // handler below and is reported by the test framework as a failure.
        FAIL() << "a missing database must not answer";
    } catch (const storage::WordNetMissingError& error) {
        EXPECT_EQ(std::string(error.what()), "WordNet database not found at '" + path.string() + "'.");
    }
    std::filesystem::create_directories(path.parent_path());
    testing::WriteWordNetFixture(path);
    // The same service object that failed above must now answer, so it has to try the path again
    // on each lookup until the file is there.
    EXPECT_EQ(later.LookupWord("good").Antonyms->size(), 1u);
}

TEST_F(LookupServiceTest, ATermPastTheLikePatternLimitFindsNothingInsteadOfFailing) {
    world.Make<CharacterService>().Create("Goodwin");
    world.Make<LocationService>().Create("Goodhaven");
    // SQLite's default limit on a LIKE pattern is 50,000 bytes; the search wraps the term in two wildcards.
    for (const std::size_t length :
         {std::size_t{49'990}, std::size_t{49'999}, std::size_t{50'000}, std::size_t{200'000}}) {
        // With two wildcards added, 49,990 gives a pattern of 49,992 bytes, still under the limit,
        // while 49,999 gives 50,001, just over it. The two larger lengths are past the limit even
        // without the wildcards. No item contains such a run of g, so empty lists are right on
        // both sides of the limit.
        SCOPED_TRACE(length);
        const auto result = lookup.LookupWord(std::string(length, 'g'));
        EXPECT_TRUE(result.Characters->empty() && result.Locations->empty() && result.MagicSystems->empty() &&
                    result.Organizations->empty() && result.GlossaryEntries->empty());
    }
    // An ordinary search on the same service must still work after the overlong ones.
    EXPECT_EQ(Names(lookup.LookupWord("good").Characters), Strings{"Goodwin"});
}

TEST_F(LookupServiceTest, WithNoWorldOpenTheLookupFails) {
    // The lexical database exists in this fixture, so the closed world is the one reason left for
    // the lookup to fail.
    world.worlds->Close();
    EXPECT_ANY_THROW(lookup.LookupWord("good"));
}

}  // namespace
}  // namespace orv::app
