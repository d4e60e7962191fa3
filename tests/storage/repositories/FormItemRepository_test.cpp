// The stores of characters, magic systems, locations and organizations on real world databases: one save of the
// item with its form, forms kept when an update sends none, lists with every form read in a few queries.
#include "storage/repositories/FormItemRepository.h"

#include <gtest/gtest.h>

#include "json/DateTime.h"
#include "storage/StorageError.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::Field;
using testing::FieldType;
using testing::WorldItemTestWorld;

// Checks the stores whose items carry a form of fields, each test on a database world of its own.
// Insert saves a record with its form in one write work and commits it, so a work begun later sees
// both; if the save throws, the work is dropped without a commit. The form is always made present
// there, even with no fields, because a missing form and an empty one mean different things to an
// update. The tests then read through the store in a new work, or count rows with plain SQL where
// the store itself would not show leftovers.
template <class Repository>
typename Repository::Record Insert(const Repository& items, const std::string& name,
                                   std::vector<wire::FormField> fields) {
    typename Repository::Record record;
    record.Name = name;
    record.Fields.emplace();
    for (auto& field : fields) record.Fields->emplace_back(std::move(field));
    record.CreatedOn = json::DateTime::UtcNow();
    auto work = items.BeginWork(WorkKind::Write);
    record = items.Insert(work, std::move(record));
    work.Commit();
    return record;
}

// Takes the labels in list order, so comparing the result also checks the order of the fields. The
// list and each label must be present; neither is checked here.
std::vector<std::string> Labels(const wire::List<wire::FormField>& fields) {
    std::vector<std::string> labels;
    for (const auto& field : *fields) labels.push_back(*field->Label);
    return labels;
}

TEST(FormItemRepository, AnUpdateWithoutAFormKeepsTheStoredFormAndAnEmptyOneClearsIt) {
    WorldItemTestWorld world;
    const CharacterRepository characters(world.Manager());
    auto mara = Insert(characters, "Mara", {Field("Age", FieldType::TextInput, "31")});

    auto renamed = mara;
    renamed.Name = "Mara Vell";
    // No value means that the caller sent no form. The new name must be saved while the stored
    // field "Age" stays, as the read below shows.
    renamed.Fields = std::nullopt;
    {
        auto work = characters.BeginWork(WorkKind::Write);
        EXPECT_TRUE(characters.Update(work, renamed));
        work.Commit();
    }
    {
        auto work = characters.BeginWork(WorkKind::Read);
        const auto read = characters.GetById(work, mara.Id);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Name, "Mara Vell");
        EXPECT_EQ(Labels(read->Fields), (std::vector<std::string>{"Age"}));
        EXPECT_TRUE(read->UpdatedOn.has_value());
    }

    // Now the form is present but has no fields, which asks for an empty form, so the update
    // removes the one stored field row.
    renamed.Fields.emplace();
    {
        auto work = characters.BeginWork(WorkKind::Write);
        EXPECT_TRUE(characters.Update(work, renamed));
        work.Commit();
    }
    EXPECT_EQ(world.Scalar("SELECT COUNT(*) FROM field"), "0");
}

TEST(FormItemRepository, AFailedFormSaveLeavesNoItemBehind) {
    WorldItemTestWorld world;
    // The two labels differ only in case and clash within one form. The exception leaves Insert
    // before its commit, so neither the shared item row nor the magic system row may remain.
    EXPECT_THROW(Insert(MagicSystemRepository(world.Manager()), "Tidecraft", {Field("Rules"), Field("RULES")}),
                 DatabaseError);
    EXPECT_EQ(world.Scalar("SELECT COUNT(*) FROM world_item"), "0");
    EXPECT_EQ(world.Scalar("SELECT COUNT(*) FROM magic_system"), "0");
}

TEST(FormItemRepository, ListsCarryEveryFormAndTreesComeByPositionOnly) {
    WorldItemTestWorld world;
    const CharacterRepository store(world.Manager());
    Insert(store, "zed", {Field("Age", FieldType::TextInput, "40")});
    Insert(store, "Ann", {});
    auto work = store.BeginWork(WorkKind::Read);
    const auto characters = store.GetSummaries(work);
    ASSERT_EQ(characters.size(), 2u);
    // "zed" was inserted first, so "Ann" in front shows that the summaries are sorted by name and
    // not by id.
    EXPECT_EQ(characters[0].Name, "Ann");
    // A character without fields still reads back with a present, empty form.
    EXPECT_TRUE(characters[0].Fields && characters[0].Fields->empty());
    EXPECT_EQ(Labels(characters[1].Fields), (std::vector<std::string>{"Age"}));
    work.Commit();

    // A child at position 1 comes before a top-level item at position 2.
    wire::Location top;
    top.Name = "Coast";
    top.Position = 2;
    wire::Location child;
    child.Name = "Harbour";
    child.Position = 1;
    const LocationRepository locations(world.Manager());
    auto write = locations.BeginWork(WorkKind::Write);
    top = locations.Insert(write, top);
    // The id of the parent exists only after its insert, so the top location has to be saved
    // first.
    child.ParentLocationId = top.Id;
    child = locations.Insert(write, child);
    // The maximum is taken among the children of one parent: 1 under "Coast", and 2 at the top
    // level, which is asked for with no parent.
    EXPECT_EQ(locations.GetMaxPosition(write, top.Id), 1.0);
    EXPECT_EQ(locations.GetMaxPosition(write, std::nullopt), 2.0);
    const auto all = locations.GetAll(write);
    write.Commit();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Id, child.Id);
    EXPECT_EQ(all[0].ParentLocationId, top.Id);
    // "Coast" was saved without any fields and still comes back with a present form.
    EXPECT_TRUE(all[1].Fields && all[1].Fields->empty());
}

TEST(FormItemRepository, CharactersAreFoundByNameOrAliasOnce) {
    WorldItemTestWorld world;
    auto aliases = Field("Aliases", FieldType::TextList, R"(["The Keeper"])");
    aliases.WellKnownKey = "character.aliases";
    const CharacterRepository characters(world.Manager());
    Insert(characters, "Keeper Ona", {aliases});
    Insert(characters, "Bram", {});
    auto work = characters.BeginWork(WorkKind::Read);
    const auto found = characters.SearchByNameOrAlias(work, "keep");
    // "Keeper Ona" matches "keep" by her name and by her alias "The Keeper", yet may be listed
    // only once.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Name, "Keeper Ona");
    // The underscore works as the one-character wildcard of SQL LIKE, so both characters match
    // although no name or alias holds one.
    EXPECT_EQ(characters.SearchByNameOrAlias(work, "_").size(), 2u);
    EXPECT_EQ(MagicSystemRepository(world.Manager()).SearchByName(work, "keep").size(), 0u);
    work.Commit();
}

}  // namespace
}  // namespace orv::storage
