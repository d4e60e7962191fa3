// The world item rows on real world databases: kinds kept apart, names without ASCII case, parents of the same
// kind, backlinks from fields and map markers, and everything that goes with a deleted item.
#include "storage/repositories/WorldItemStore.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::FieldType;
using testing::ReferenceField;
using testing::WorldItemTestWorld;
using testing::WorldItemType;

// A missing name becomes "<null>", so it shows up in a failed comparison as a readable entry.
std::vector<std::string> Names(const std::vector<wire::ReferenceTarget>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.Name.value_or("<null>"));
    return names;
}

// "owner/label/inverse/marker" per backlink, so a whole list compares in one line.
std::vector<std::string> Describe(const std::vector<wire::Backlink>& links) {
    std::vector<std::string> text;
    for (const auto& link : links) {
        // A missing inverse label prints as "-" because fields may go without one, while a missing
        // owner or label prints as "<null>". A field without an inverse reads
        // "Aaron/Rival/-/field".
        text.push_back(link.OwnerName.value_or("<null>") + "/" + link.FieldLabel.value_or("<null>") + "/" +
                       link.InverseLabel.value_or("-") + "/" + (link.FromMapMarker ? "marker" : "field"));
    }
    return text;
}

class WorldItemStoreTest : public ::testing::Test {
protected:
    // The world must be declared before the store, which takes its manager from it. GoogleTest
    // builds a new fixture for each test, so rows never carry over from one test to the next.
    WorldItemTestWorld world_;
    const WorldItemStore items_{world_.Manager()};
};

TEST_F(WorldItemStoreTest, SummariesOfOneKindSortByNameWithoutAsciiCase) {
    world_.AddItem(WorldItemType::Character, "bob");
    const auto alice = world_.AddItem(WorldItemType::Character, "Alice");
    world_.AddItem(WorldItemType::Character, "carol");
    // "Aaronsburg" would sort ahead of the three characters, so a query that forgot the kind would
    // show it first.
    world_.AddItem(WorldItemType::Location, "Aaronsburg");

    auto work = items_.BeginWork(WorkKind::Read);
    const auto characters = items_.GetSummariesByType(work, WorldItemType::Character);
    EXPECT_EQ(Names(characters), (std::vector<std::string>{"Alice", "bob", "carol"}));
    EXPECT_EQ(characters[0].Id, alice);
    // A kind without items gives an empty list.
    EXPECT_TRUE(items_.GetSummariesByType(work, WorldItemType::MagicSystem).empty());
}

TEST_F(WorldItemStoreTest, AnIdOfAnotherKindOrNoItemCountsAsMissing) {
    const auto location = world_.AddItem(WorldItemType::Location, "Harbour");
    const auto character = world_.AddItem(WorldItemType::Character, "Mara");

    // The id is right or wrong only together with the kind. The first case uses an existing id
    // with the wrong kind, the second an id that no row has, and both must give the same answer.
    struct Case {
        const char* name;
        std::int32_t id;
        WorldItemType type;
        bool found;
    };
    const Case cases[] = {
        {"location id asked as character", location, WorldItemType::Character, false},
        {"missing id", 9999, WorldItemType::Location, false},
        {"right kind", character, WorldItemType::Character, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends this write unit before the next one begins, so that two write
            // units are never open at once.
            auto work = items_.BeginWork(WorkKind::Write);
            EXPECT_EQ(items_.UpdateName(work, c.id, c.type, "Renamed"), c.found);
            EXPECT_EQ(items_.UpdateParent(work, c.id, c.type, std::nullopt), c.found);
        }
        auto work = items_.BeginWork(WorkKind::Write);
        // This unit is committed, so a delete that ignored the kind would really remove the
        // location and the check after the loop would see it.
        EXPECT_EQ(items_.Delete(work, c.id, c.type), c.found);
        work.Commit();
    }
    // Harbour was renamed and deleted as a character in the first case. Its unchanged name shows
    // that neither call touched the row.
    EXPECT_EQ(world_.Scalar("SELECT name FROM world_item WHERE id = " + std::to_string(location)), "Harbour");
}

TEST_F(WorldItemStoreTest, RenamingToTheSameNameStillCountsAsChanged) {
    const auto id = world_.AddItem(WorldItemType::Character, "Mara");
    auto work = items_.BeginWork(WorkKind::Write);
    // True means that the item was found, not that the value differs. Callers can therefore read
    // false as a missing item even when they write the same value again.
    EXPECT_TRUE(items_.UpdateName(work, id, WorldItemType::Character, "Mara"));
    EXPECT_TRUE(items_.UpdateParent(work, id, WorldItemType::Character, std::nullopt));
}

TEST_F(WorldItemStoreTest, AParentMustBeAnExistingItemOfTheSameKind) {
    const auto region = world_.AddItem(WorldItemType::Location, "Region");
    const auto guild = world_.AddItem(WorldItemType::Organization, "Guild");
    const auto town = world_.AddItem(WorldItemType::Location, "Town", region);
    // The parent given to Insert is stored as it is, which gives the town a valid parent for the
    // failed updates below to leave alone.
    EXPECT_EQ(world_.Scalar("SELECT parent_item_id FROM world_item WHERE id = " + std::to_string(town)),
              std::to_string(region));

    struct Case {
        const char* name;
        std::optional<std::int32_t> parent;
    };
    // The guild exists but is an organization, and 9999 is no item at all. Both are refused with
    // the same error as a parent for a location.
    for (const auto& c : {Case{"parent of another kind", guild}, Case{"parent that does not exist", 9999}}) {
        SCOPED_TRACE(c.name);
        {
            // The failed insert gets its own unit, which the block ends before the failed update
            // starts in another.
            auto work = items_.BeginWork(WorkKind::Write);
            EXPECT_THROW(items_.Insert(work, WorldItemType::Location, "Orphan", c.parent), DatabaseError);
        }
        auto work = items_.BeginWork(WorkKind::Write);
        EXPECT_THROW(items_.UpdateParent(work, town, WorldItemType::Location, c.parent), DatabaseError);
    }
    // Neither kind of failure leaves a trace: no orphan row was written, and the town still lies
    // under its region.
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM world_item WHERE name = 'Orphan'"), "0");
    EXPECT_EQ(world_.Scalar("SELECT parent_item_id FROM world_item WHERE id = " + std::to_string(town)),
              std::to_string(region));

    auto work = items_.BeginWork(WorkKind::Write);
    // An empty parent moves the item to the top level, so there is no parent whose kind could be
    // wrong.
    EXPECT_TRUE(items_.UpdateParent(work, town, WorldItemType::Location, std::nullopt));
}

TEST_F(WorldItemStoreTest, GlossaryWordsAreUniqueWithoutCaseButOtherNamesMayRepeat) {
    world_.AddItem(WorldItemType::GlossaryEntry, "Ember");
    // AddItem throws before its commit, so the refused word leaves no row behind and does not
    // count in the total below.
    EXPECT_THROW(world_.AddItem(WorldItemType::GlossaryEntry, "ember"), DatabaseError);
    world_.AddItem(WorldItemType::Character, "Ember");
    world_.AddItem(WorldItemType::Character, "Ember");
    // The three rows are one glossary entry and two characters. The query spells the name 'EMBER'
    // and still matches them, so comparing the name column ignores case.
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM world_item WHERE name = 'EMBER'"), "3");
}

TEST_F(WorldItemStoreTest, WritesRefuseAConnectionWithoutTheCallersTransaction) {
    {
        // This is the form of Insert that takes a connection and a transaction. A transaction that
        // has already ended is refused even though the connection is still open.
        auto connection = world_.Open();
        Transaction finished(connection);
        finished.Commit();
        EXPECT_THROW(WorldItemStore::Insert(connection, finished, WorldItemType::Character, "Mara", std::nullopt),
                     InvalidOperationError);
    }
    // The same rule holds for a unit of work: once committed, it takes no more writes.
    auto committed = items_.BeginWork(WorkKind::Write);
    committed.Commit();
    EXPECT_THROW(items_.Insert(committed, WorldItemType::Character, "Mara", std::nullopt), InvalidOperationError);
    // Item 1 does not exist, yet the call throws instead of answering false, so the state of the
    // unit is checked before the item is looked up.
    EXPECT_THROW(items_.UpdateName(committed, 1, WorldItemType::Character, "Mara"), InvalidOperationError);
    EXPECT_THROW(items_.UpdateParent(committed, 1, WorldItemType::Character, std::nullopt), InvalidOperationError);
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM world_item"), "0");
}

TEST_F(WorldItemStoreTest, BacklinksListFieldsByOwnerAndLabelThenMapMarkers) {
    // The owners are added as guild, then Aaron, and the guild's form lists Members before Leader.
    // The expected result reverses both, so neither ids nor the order within the form can produce
    // it.
    const auto mara = world_.AddItem(WorldItemType::Character, "Mara");
    const auto guild = world_.AddItem(WorldItemType::Organization, "guild");
    const auto aaron = world_.AddItem(WorldItemType::Character, "Aaron");
    world_.SaveForm(
        guild, {ReferenceField("Members", FieldType::ReferenceMultiple, WorldItemType::Character, {mara}, "Member of"),
                ReferenceField("Leader", FieldType::Reference, WorldItemType::Character, {mara}, "Leads")});
    // This field has no inverse label, which shows as "-" in the description.
    world_.SaveForm(aaron, {ReferenceField("Rival", FieldType::Reference, WorldItemType::Character, {mara})});

    auto work = items_.BeginWork(WorkKind::Read);
    const auto links = items_.GetBacklinks(work, mara);
    EXPECT_EQ(Describe(links), (std::vector<std::string>{"Aaron/Rival/-/field", "guild/Leader/Leads/field",
                                                         "guild/Members/Member of/field"}));
    // A backlink carries the owner's id and kind as well as its name, which is enough to find the
    // owner again.
    EXPECT_EQ(links[1].OwnerId, guild);
    EXPECT_EQ(links[1].OwnerTypeId, static_cast<std::int32_t>(WorldItemType::Organization));
    // Aaron points at Mara but nothing points at Aaron. Backlinks are the incoming references, not
    // the outgoing ones.
    EXPECT_TRUE(items_.GetBacklinks(work, aaron).empty());
}

TEST_F(WorldItemStoreTest, LocationsAlsoGetOneBacklinkPerMapThatMarksThem) {
    const auto harbour = world_.AddItem(WorldItemType::Location, "Harbour");
    const auto zed = world_.AddItem(WorldItemType::Location, "Zed");
    const auto bay = world_.AddItem(WorldItemType::Location, "Bay");
    const auto zora = world_.AddItem(WorldItemType::Character, "Zora");
    // Zed's map is marked before Bay's, so the expected Bay, Zed comes from the owners' names and
    // not from the order of the markers.
    world_.AddMarker(world_.AddLocationMap(zed), harbour);
    world_.AddMarker(world_.AddLocationMap(bay), harbour);
    world_.SaveForm(zora,
                    {ReferenceField("Home", FieldType::Reference, WorldItemType::Location, {harbour}, "Home of")});

    auto work = items_.BeginWork(WorkKind::Read);
    const auto links = items_.GetBacklinks(work, harbour);
    // Zora sorts last by name but comes first here, because the fields are listed ahead of the
    // markers. A marker has the fixed label "Map marker" and no inverse label.
    EXPECT_EQ(Describe(links), (std::vector<std::string>{"Zora/Home/Home of/field", "Bay/Map marker/-/marker",
                                                         "Zed/Map marker/-/marker"}));
    // The owner of a marker's backlink is the location that the map belongs to, not the map or the
    // marker.
    EXPECT_EQ(links[1].OwnerId, bay);
    EXPECT_EQ(links[1].OwnerTypeId, static_cast<std::int32_t>(WorldItemType::Location));
}

TEST_F(WorldItemStoreTest, DeletingALocationTakesItsSubtreeAndEverythingThatHangsOnIt) {
    // Region holds Town and Town holds Street, so deleting Region must reach two levels down.
    // Elsewhere stands outside the subtree and shows what has to stay.
    const auto region = world_.AddItem(WorldItemType::Location, "Region");
    const auto town = world_.AddItem(WorldItemType::Location, "Town", region);
    const auto street = world_.AddItem(WorldItemType::Location, "Street", town);
    const auto elsewhere = world_.AddItem(WorldItemType::Location, "Elsewhere");
    const auto mara = world_.AddItem(WorldItemType::Character, "Mara");
    world_.SaveForm(town, {ReferenceField("Ruler", FieldType::Reference, WorldItemType::Character, {mara}),
                           testing::Field("Climate", FieldType::TextInput, "Damp")});
    // One field points both into the subtree and out of it, so the delete must remove a single
    // target and keep the field with the other.
    world_.SaveForm(
        mara, {ReferenceField("Homes", FieldType::ReferenceMultiple, WorldItemType::Location, {street, elsewhere})});
    world_.AddLocationMap(town);
    const auto otherMap = world_.AddLocationMap(elsewhere);
    world_.AddMarker(otherMap, street);
    // Both markers sit on the map of Elsewhere, which stays. The one that points at Street must
    // go, and this one must not.
    const auto kept = world_.AddMarker(otherMap, elsewhere);
    // In a fresh database the book and the draft each get id 1, which the SQL below relies on.
    // They exist because the map row needs a draft.
    world_.Insert("INSERT INTO book (title, created_on) VALUES ('Book', 'x');");
    world_.Insert("INSERT INTO draft (name, book_id, created_on) VALUES ('Draft', 1, 'x');");
    const auto bookMap =
        world_.Insert("INSERT INTO map (draft_id, position, created_on, location_id) VALUES (1, 1, 'x', " +
                      std::to_string(street) + ");");

    {
        // The commit must come before the counts, because Scalar reads through a connection of its
        // own and would not see uncommitted changes.
        auto work = items_.BeginWork(WorkKind::Write);
        ASSERT_TRUE(items_.Delete(work, region, WorldItemType::Location));
        work.Commit();
    }

    const auto count = [&](const std::string& sql) { return world_.Scalar("SELECT COUNT(*) FROM " + sql); };
    EXPECT_EQ(count("world_item WHERE type_id = 2"), "1");
    EXPECT_EQ(count("location"), "1");
    EXPECT_EQ(count("field WHERE owner_item_id = " + std::to_string(town)), "0");
    // Three references existed: Town to Mara, Mara to Street and Mara to Elsewhere. The first goes
    // with its owner and the second with its target.
    EXPECT_EQ(count("reference"), "1");  // Mara -> Elsewhere stays
    EXPECT_EQ(count("field WHERE owner_item_id = " + std::to_string(mara)), "1");
    EXPECT_EQ(count("location_map"), "1");
    // GROUP_CONCAT joins all ids that are left, so comparing with one id checks both that a single
    // marker remains and that it is the right one.
    EXPECT_EQ(world_.Scalar("SELECT GROUP_CONCAT(id) FROM map_marker"), std::to_string(kept));
    // A draft's map outlives the location it was linked to: the row stays and just its link
    // becomes NULL.
    EXPECT_EQ(world_.Scalar("SELECT location_id FROM map WHERE id = " + std::to_string(bookMap)), "NULL");
    auto work = items_.BeginWork(WorkKind::Write);
    // Region is gone, so a second delete finds nothing and answers false.
    EXPECT_FALSE(items_.Delete(work, region, WorldItemType::Location));
}

}  // namespace
}  // namespace orv::storage
