// The glossary store on real world databases: words unique without regard to case, the order of the summaries and
// the search by a list of words.
#include "storage/repositories/GlossaryRepository.h"

#include <gtest/gtest.h>

#include "json/DateTime.h"
#include "storage/StorageError.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::WorldItemTestWorld;

// Checks the glossary store: how it compares and sorts words, and that it keeps to its own kind of
// item. Entry builds an unsaved entry whose definition is derived from its word, so a test can
// tell which entry it got back. The first test commits three words, reads them in a second work
// and then tries clashing words in further works that are never committed. The second hands the
// store the id of a character and expects every call to find nothing.
wire::GlossaryEntry Entry(const std::string& word) {
    wire::GlossaryEntry entry;
    entry.Word = word;
    entry.Definition = "meaning of " + word;
    entry.CreatedOn = json::DateTime::UtcNow();
    return entry;
}

TEST(GlossaryRepository, WordsAreUniqueIgnoringCaseAndSortedIgnoringCase) {
    WorldItemTestWorld world;
    const GlossaryRepository glossary(world.Manager());
    auto work = glossary.BeginWork(WorkKind::Write);
    const auto aether = glossary.Insert(work, Entry("aether"));
    glossary.Insert(work, Entry("Zephyr"));
    glossary.Insert(work, Entry("brume"));
    work.Commit();

    auto read = glossary.BeginWork(WorkKind::Read);
    std::vector<std::string> words;
    for (const auto& entry : glossary.GetSummaries(read)) words.push_back(*entry.Word);
    // Plain byte order would put "Zephyr" first, since "Z" is 90 and "a" is 97.
    EXPECT_EQ(words, (std::vector<std::string>{"aether", "brume", "Zephyr"}));
    const auto found = glossary.SearchByWords(read, std::vector<std::optional<std::string>>{"AETHER"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Id, aether.Id);
    EXPECT_EQ(found[0].Definition, "meaning of aether");
    // A missing word list finds no entries, rather than all of them.
    EXPECT_TRUE(glossary.SearchByWords(read, std::nullopt).empty());
    read.Commit();

    {
        auto clash = glossary.BeginWork(WorkKind::Write);
        EXPECT_THROW(glossary.Insert(clash, Entry("Aether")), DatabaseError);
    }
    auto rename = glossary.BeginWork(WorkKind::Write);
    // An entry does not clash with itself, so changing only the case of its word is allowed, while
    // "zephyr" below belongs to another entry.
    EXPECT_TRUE(glossary.UpdateWord(rename, aether.Id, "AETHER"));
    EXPECT_THROW(glossary.UpdateWord(rename, aether.Id, "zephyr"), DatabaseError);
}

TEST(GlossaryRepository, AnIdOfAnotherKindIsNoEntry) {
    WorldItemTestWorld world;
    const auto character = world.AddItem(testing::WorldItemType::Character, "Mara");
    const GlossaryRepository glossary(world.Manager());
    auto work = glossary.BeginWork(WorkKind::Write);
    auto entry = Entry("Mara");
    entry.Id = character;
    EXPECT_FALSE(glossary.Update(work, entry));
    EXPECT_FALSE(glossary.UpdateWord(work, character, "x"));
    EXPECT_FALSE(glossary.GetById(work, character));
    EXPECT_FALSE(glossary.Delete(work, character));
    // Committed so that a stray write by one of the refused calls would last and show in the name
    // read below.
    work.Commit();
    EXPECT_EQ(world.Scalar("SELECT name FROM world_item WHERE id = " + std::to_string(character)), "Mara");
}

}  // namespace
}  // namespace orv::storage
