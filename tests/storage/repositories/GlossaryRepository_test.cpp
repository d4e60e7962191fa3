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

wire::GlossaryEntry Entry(const std::string& word) {
    wire::GlossaryEntry entry;
    entry.Word = word;
    entry.Definition = "meaning of " + word;
    entry.CreatedOn = json::DateTime::UtcNow();
    return entry;
}

TEST(GlossaryRepository, WordsAreUniqueIgnoringCaseAndSortedIgnoringCase) {
    WorldItemTestWorld world;
    auto work = world.Manager()->BeginWork(WorkKind::Write);
    const auto aether = GlossaryRepository::Insert(work, Entry("aether"));
    GlossaryRepository::Insert(work, Entry("Zephyr"));
    GlossaryRepository::Insert(work, Entry("brume"));
    work.Commit();

    auto read = world.Manager()->BeginWork(WorkKind::Read);
    std::vector<std::string> words;
    for (const auto& entry : GlossaryRepository::GetSummaries(read)) words.push_back(*entry.Word);
    EXPECT_EQ(words, (std::vector<std::string>{"aether", "brume", "Zephyr"}));
    const auto found = GlossaryRepository::SearchByWords(read, std::vector<std::optional<std::string>>{"AETHER"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Id, aether.Id);
    EXPECT_EQ(found[0].Definition, "meaning of aether");
    EXPECT_TRUE(GlossaryRepository::SearchByWords(read, std::nullopt).empty());
    read.Commit();

    {
        auto clash = world.Manager()->BeginWork(WorkKind::Write);
        EXPECT_THROW(GlossaryRepository::Insert(clash, Entry("Aether")), DatabaseError);
    }
    auto rename = world.Manager()->BeginWork(WorkKind::Write);
    EXPECT_TRUE(GlossaryRepository::UpdateWord(rename, aether.Id, "AETHER"));
    EXPECT_THROW(GlossaryRepository::UpdateWord(rename, aether.Id, "zephyr"), DatabaseError);
}

TEST(GlossaryRepository, AnIdOfAnotherKindIsNoEntry) {
    WorldItemTestWorld world;
    const auto character = world.AddItem(testing::WorldItemType::Character, "Mara");
    auto work = world.Manager()->BeginWork(WorkKind::Write);
    auto entry = Entry("Mara");
    entry.Id = character;
    EXPECT_FALSE(GlossaryRepository::Update(work, entry));
    EXPECT_FALSE(GlossaryRepository::UpdateWord(work, character, "x"));
    EXPECT_FALSE(GlossaryRepository::GetById(work, character));
    EXPECT_FALSE(GlossaryRepository::Delete(work, character));
    work.Commit();
    EXPECT_EQ(world.Scalar("SELECT name FROM world_item WHERE id = " + std::to_string(character)), "Mara");
}

}  // namespace
}  // namespace orv::storage
