// Form fields on real world databases: the reconciling save (order, new ids, dropped fields first, references kept
// in step with the field) and the reads with their targets.
#include "storage/repositories/FormFieldStore.h"

#include <gtest/gtest.h>

#include <map>

#include "storage/StorageError.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::Field;
using testing::FieldType;
using testing::ReferenceField;
using testing::WorldItemTestWorld;
using testing::WorldItemType;

// The list itself must be present, since it is dereferenced unchecked. A field without a label
// still yields an entry, so indexes keep matching the form.
std::vector<std::string> Labels(const wire::List<wire::FormField>& fields) {
    std::vector<std::string> labels;
    for (const auto& field : *fields) labels.push_back(field->Label.value_or("<null>"));
    return labels;
}

// Targets must be present. Fields that are not references have none, so tests check the type or
// has_value first. The ids come in the order the store returned them.
std::vector<std::int32_t> TargetIds(const wire::FormField& field) {
    std::vector<std::int32_t> ids;
    for (const auto& target : *field.Targets) ids.push_back(target->Id);
    return ids;
}

// Tests save through the world's SaveForm and then look from two sides: Read and ReadKind go
// through the store in a fresh unit of work, while Positions and Scalar look at the rows directly.
class FormFieldStoreTest : public ::testing::Test {
protected:
    wire::List<wire::FormField> Read(std::int32_t owner) {
        return Complete(fields_.BeginWork(WorkKind::Read),
                        [&](UnitOfWork& work) { return fields_.GetForOwner(work, owner); });
    }
    // The map is keyed by owner id. An owner without fields has no entry, so at() throws for it.
    std::map<std::int32_t, wire::List<wire::FormField>> ReadKind(WorldItemType type) {
        return Complete(fields_.BeginWork(WorkKind::Read),
                        [&](UnitOfWork& work) { return fields_.GetForType(work, type); });
    }
    // The inner query sorts first, so the joined text follows the positions. Positions are stored
    // as real numbers and print with a decimal, as in "C=1.0 D=2.0 A=3.0".
    std::string Positions(std::int32_t owner) {
        return world_.Scalar(
            "SELECT GROUP_CONCAT(label || '=' || position, ' ') FROM (SELECT label, position "
            "FROM field WHERE owner_item_id = " +
            std::to_string(owner) + " ORDER BY position)");
    }

    // Must stay above the two members below, whose initialisers use it.
    WorldItemTestWorld world_;
    const FieldStore fields_{world_.Manager()};
    std::int32_t owner_ = world_.AddItem(WorldItemType::Character, "Mara");
};

// Saving the same fields in another order must move the existing rows, not replace them. Positions
// are numbered anew from 1 in the submitted order.
TEST_F(FormFieldStoreTest, SavingInReverseOrderRenumbersAndChangesNothingElse) {
    auto saved = world_.SaveForm(
        owner_, {Field("Age", FieldType::TextInput, "31"), Field("Bio", FieldType::RichText, R"({"ops":[]})"),
                 Field("Brave", FieldType::Toggle, "true")});
    auto stored = Read(owner_);
    std::vector<wire::FormField> reversed;
    // Each copy keeps its id, which is how the second save recognises the stored field.
    for (auto it = stored->rbegin(); it != stored->rend(); ++it) reversed.push_back(**it);

    world_.SaveForm(owner_, reversed);

    const auto read = Read(owner_);
    EXPECT_EQ(Labels(read), (std::vector<std::string>{"Brave", "Bio", "Age"}));
    EXPECT_EQ(Positions(owner_), "Brave=1.0 Bio=2.0 Age=3.0");
    // Age was first in the first save and is last now, so index 0 of one list and index 2 of the
    // other name the same row.
    EXPECT_EQ((*read)[2]->Id, (*saved)[0]->Id);
    EXPECT_EQ((*read)[2]->Value, "31");
    EXPECT_EQ((*read)[1]->Type, static_cast<std::int32_t>(FieldType::RichText));
}

TEST_F(FormFieldStoreTest, NewFieldsGetTheirIdsAndDroppedFieldsGo) {
    const auto saved = world_.SaveForm(owner_, {Field("A"), Field("B"), Field("C")});
    const auto a = *(*saved)[0];
    const auto b = *(*saved)[1];
    const auto c = *(*saved)[2];

    // One save covers all three outcomes: C and A carry ids and are moved, D has no id and is
    // inserted, and B is left out and therefore deleted.
    const auto again = world_.SaveForm(owner_, {c, Field("D"), a});

    // D was submitted without an id, so the returned list is where the caller learns it.
    ASSERT_TRUE((*again)[1]->Id.has_value());
    const auto d = *(*again)[1]->Id;
    EXPECT_EQ(Labels(Read(owner_)), (std::vector<std::string>{"C", "D", "A"}));
    EXPECT_EQ((*Read(owner_))[1]->Id, d);
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM field WHERE id = " + std::to_string(*b.Id)), "0");
    EXPECT_EQ(Positions(owner_), "C=1.0 D=2.0 A=3.0");
}

// The field type decides what becomes of the submitted targets. The owner is taken out before a
// single reference picks its first target: owner, Ben, cy stores Ben. A multiple reference given
// cy, ann, cy stores two rows and reads them back by name as ann, cy.
TEST_F(FormFieldStoreTest, TargetsAreFilteredByFieldType) {
    const auto ann = world_.AddItem(WorldItemType::Character, "ann");
    const auto Ben = world_.AddItem(WorldItemType::Character, "Ben");
    const auto cy = world_.AddItem(WorldItemType::Character, "cy");

    struct Case {
        const char* name;
        FieldType type;
        std::vector<std::int32_t> submitted;
        std::vector<std::int32_t> stored;  // ordered by the target's name
    };
    const Case cases[] = {
        {"single reference keeps only the first", FieldType::Reference, {cy, ann, Ben}, {cy}},
        {"multiple reference stores a repeat once", FieldType::ReferenceMultiple, {cy, ann, cy}, {ann, cy}},
        {"the owner never points at itself", FieldType::ReferenceMultiple, {owner_, Ben}, {Ben}},
        {"owner first does not take the single slot", FieldType::Reference, {owner_, Ben, cy}, {Ben}},
        {"a text field stores no references", FieldType::TextInput, {ann}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A label of its own per case: a new field may not take the label of the field that the save drops.
        world_.SaveForm(owner_, {ReferenceField(c.name, c.type, WorldItemType::Character, c.submitted)});
        const auto read = Read(owner_);
        ASSERT_EQ(read->size(), 1u);
        // Only these two types read back with a target list; for the text field it must be absent,
        // not empty.
        const bool isReference = c.type == FieldType::Reference || c.type == FieldType::ReferenceMultiple;
        ASSERT_EQ((*read)[0]->Targets.has_value(), isReference);
        if (isReference) {
            EXPECT_EQ(TargetIds(*(*read)[0]), c.stored);
        }
        // The count covers the whole table. It matches one case at a time because each save drops
        // the previous case's field along with its references.
        EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM reference"), std::to_string(c.stored.size()));
    }
}

TEST_F(FormFieldStoreTest, ReferencesFollowTheSavedTargetsAndTheFieldType) {
    const auto ann = world_.AddItem(WorldItemType::Character, "Ann");
    const auto ben = world_.AddItem(WorldItemType::Character, "Ben");
    auto saved = world_.SaveForm(
        owner_, {ReferenceField("Friends", FieldType::ReferenceMultiple, WorldItemType::Character, {ann, ben})});
    auto friends = *(*saved)[0];

    // emplace replaces the list with an empty one, so both old targets are gone before ben is
    // added again. The save then has to remove the stored reference to ann.
    friends.Targets.emplace();
    friends.Targets->emplace_back(testing::Target(ben));
    world_.SaveForm(owner_, {friends});
    EXPECT_EQ(TargetIds(*(*Read(owner_))[0]), (std::vector<std::int32_t>{ben}));

    // Targets still holds ben here. The new type overrules it: the reference row is removed, while
    // the field keeps its id.
    friends.Type = static_cast<std::int32_t>(FieldType::TextInput);
    world_.SaveForm(owner_, {friends});
    const auto read = Read(owner_);
    EXPECT_FALSE((*read)[0]->Targets.has_value());
    EXPECT_EQ((*read)[0]->Id, friends.Id);
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM reference"), "0");
}

// A reference field with nothing chosen still reads a present, empty list and keeps its target
// kind. A text field has neither, so callers can tell the two apart.
TEST_F(FormFieldStoreTest, AReferenceFieldWithoutReferencesReadsAnEmptyList) {
    world_.SaveForm(owner_, {ReferenceField("Friends", FieldType::ReferenceMultiple, WorldItemType::Character, {}),
                             Field("Notes", FieldType::TextArea, "line\nline")});
    const auto read = Read(owner_);
    ASSERT_TRUE((*read)[0]->Targets.has_value());
    EXPECT_TRUE((*read)[0]->Targets->empty());
    EXPECT_FALSE((*read)[1]->Targets.has_value());
    EXPECT_EQ((*read)[0]->TargetTypeId, static_cast<std::int32_t>(WorldItemType::Character));
    EXPECT_FALSE((*read)[1]->TargetTypeId.has_value());
}

TEST_F(FormFieldStoreTest, AFieldIdOfAnotherItemBecomesANewFieldHere) {
    const auto other = world_.AddItem(WorldItemType::Character, "Other");
    const auto theirs = *(*world_.SaveForm(other, {Field("Age", FieldType::TextInput, "90")}))[0];

    // The copy still carries the id of the other item's field. The store accepts an id only among
    // the owner's own fields, so it inserts a new row here and leaves the other value at 90.
    auto copy = theirs;
    copy.Value = "12";
    const auto mine = world_.SaveForm(owner_, {copy});

    EXPECT_NE((*mine)[0]->Id, theirs.Id);
    EXPECT_EQ((*Read(other))[0]->Value, "90");
    EXPECT_EQ((*Read(owner_))[0]->Value, "12");
}

TEST_F(FormFieldStoreTest, AnEmptyOrAbsentFormDeletesEveryFieldWithItsReferences) {
    const auto ann = world_.AddItem(WorldItemType::Character, "Ann");
    // Both rounds save a filled form first, so each has a field and a reference to delete.
    for (const bool absent : {false, true}) {
        SCOPED_TRACE(absent ? "absent" : "empty");
        world_.SaveForm(
            owner_,
            {ReferenceField("Friends", FieldType::ReferenceMultiple, WorldItemType::Character, {ann}), Field("Age")});
        // A default list is absent; emplace below turns it into a present, empty one.
        wire::List<wire::FormField> list;
        if (!absent) list.emplace();
        // Reconcile is called directly so that an absent list can be passed. It works inside the
        // caller's unit of work, and the caller has to commit.
        auto work = fields_.BeginWork(WorkKind::Write);
        fields_.Reconcile(work, owner_, list);
        work.Commit();
        EXPECT_TRUE(Read(owner_)->empty());
        EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM reference"), "0");
    }
}

TEST_F(FormFieldStoreTest, DeletingATargetLeavesTheFieldInPlace) {
    const auto ann = world_.AddItem(WorldItemType::Character, "Ann");
    const auto ben = world_.AddItem(WorldItemType::Character, "Ben");
    world_.SaveForm(owner_,
                    {ReferenceField("Friends", FieldType::ReferenceMultiple, WorldItemType::Character, {ann, ben})});

    auto connection = world_.Open();
    // Removing the item also removes references that point at it. The field belongs to another
    // item and stays, with ben as its one target.
    ASSERT_TRUE(WorldItemStore::Delete(connection, ann, WorldItemType::Character));
    EXPECT_EQ(TargetIds(*(*Read(owner_))[0]), (std::vector<std::int32_t>{ben}));
}

// Each case submits the valid Age field and leaves out Bio, so a save that kept part of its work
// would lose Bio or add a field. Finding both labels afterwards shows that the whole save was
// undone.
TEST_F(FormFieldStoreTest, SavesThatBreakTheSchemaLeaveTheFormAsItWas) {
    const auto ann = world_.AddItem(WorldItemType::Character, "Ann");
    const auto place = world_.AddItem(WorldItemType::Location, "Harbour");
    const auto stored = world_.SaveForm(owner_, {Field("Age", FieldType::TextInput, "31"), Field("Bio")});
    const auto age = *(*stored)[0];

    // Built with a valid target and then stripped of its kind, so the missing kind is the one
    // thing wrong with it.
    auto noKind = ReferenceField("Friends", FieldType::ReferenceMultiple, WorldItemType::Character, {ann});
    noKind.TargetTypeId = std::nullopt;
    auto unlabelled = Field("x");
    unlabelled.Label = std::nullopt;
    struct Case {
        const char* name;
        std::vector<wire::FormField> fields;
    };
    // Labels are compared without case, so "AGE" clashes with "Age". In the second case the field
    // accepts characters but points at a location.
    const Case cases[] = {
        {"labels differing only in case", {age, Field("AGE")}},
        {"a target of another kind",
         {age, ReferenceField("Home", FieldType::Reference, WorldItemType::Character, {place})}},
        {"a target that does not exist",
         {age, ReferenceField("Home", FieldType::Reference, WorldItemType::Character, {9999})}},
        {"targets without a target kind", {age, noKind}},
        {"no label", {age, unlabelled}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These saves are refused with a DatabaseError. Since nothing of them remains, every case
        // starts from the same stored form.
        EXPECT_THROW(world_.SaveForm(owner_, c.fields), DatabaseError);
        EXPECT_EQ(Labels(Read(owner_)), (std::vector<std::string>{"Age", "Bio"}));
        EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM reference"), "0");
    }
}

// Every valid form can be saved in one go: labels may move between fields, and a dropped label may be taken again.
TEST_F(FormFieldStoreTest, LabelsMayChangeHandsWithinOneSave) {
    const auto stored =
        world_.SaveForm(owner_, {Field("A", FieldType::TextInput, "a"), Field("B", FieldType::TextInput, "b"),
                                 Field("C", FieldType::TextInput, "c"), Field("X", FieldType::TextInput, "x")});
    auto a = *(*stored)[0];
    auto b = *(*stored)[1];
    auto c = *(*stored)[2];

    // Swap A and B.
    std::swap(a.Label, b.Label);
    // Writing the rows one by one would give field a the label "B" while b still holds it, and two
    // fields of a form may not share a label. The save must get past that moment.
    world_.SaveForm(owner_, {a, b, c});
    EXPECT_EQ(Labels(Read(owner_)), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ((*Read(owner_))[0]->Value, "a");

    // Rotate the three labels.
    a.Label = "C";
    b.Label = "B";
    c.Label = "A";
    // Before this save the labels are a=B, b=A, c=C; after it they are a=C, b=B, c=A. Each field
    // wants a label another one holds, so no order of single updates avoids a clash.
    world_.SaveForm(owner_, {a, b, c});
    EXPECT_EQ(Labels(Read(owner_)), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ((*Read(owner_))[2]->Id, c.Id);

    // Drop "C" (field a) and add a new "c" in the same save.
    const auto saved = world_.SaveForm(owner_, {b, c, Field("c", FieldType::TextArea, "new")});
    EXPECT_EQ(Labels(Read(owner_)), (std::vector<std::string>{"B", "A", "c"}));
    // The new field gets its own id and does not take over the dropped field's row.
    EXPECT_NE((*saved)[2]->Id, a.Id);
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM field WHERE id = " + std::to_string(*a.Id)), "0");
    // No stored label may contain "renaming" once the saves are done.
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM field WHERE label LIKE '%renaming%'"), "0");

    // Two submitted labels equal but for case still break the form, and nothing of the save remains.
    b.Label = "a";
    EXPECT_THROW(world_.SaveForm(owner_, {b, c}), DatabaseError);
    EXPECT_EQ(Labels(Read(owner_)), (std::vector<std::string>{"B", "A", "c"}));
}

TEST_F(FormFieldStoreTest, FieldsOfAKindComeGroupedByOwnerWithTheirTargets) {
    const auto ann = world_.AddItem(WorldItemType::Character, "ann");
    const auto bob = world_.AddItem(WorldItemType::Character, "Bob");
    // Has no fields, and neither does Bob, so the map below holds two owners: Mara and ann. The
    // guild is of another kind and is read separately.
    world_.AddItem(WorldItemType::Character, "Fieldless");
    const auto guild = world_.AddItem(WorldItemType::Organization, "Guild");
    world_.SaveForm(owner_, {Field("Age"), ReferenceField("Friends", FieldType::ReferenceMultiple,
                                                          WorldItemType::Character, {bob, ann})});
    world_.SaveForm(ann, {Field("Title")});
    world_.SaveForm(guild, {ReferenceField("Members", FieldType::ReferenceMultiple, WorldItemType::Character, {ann})});

    const auto byOwner = ReadKind(WorldItemType::Character);
    ASSERT_EQ(byOwner.size(), 2u);
    EXPECT_EQ(Labels(byOwner.at(owner_)), (std::vector<std::string>{"Age", "Friends"}));
    // Submitted as bob, ann and read as ann, Bob: targets are sorted by name without regard to
    // case. A plain byte order would put the capital B first.
    EXPECT_EQ(TargetIds(*(*byOwner.at(owner_))[1]), (std::vector<std::int32_t>{ann, bob}));
    EXPECT_EQ((*(*byOwner.at(owner_))[1]->Targets)[0]->Name, "ann");
    EXPECT_EQ(Labels(byOwner.at(ann)), (std::vector<std::string>{"Title"}));
    EXPECT_EQ(ReadKind(WorldItemType::Organization).at(guild)->size(), 1u);
}

TEST_F(FormFieldStoreTest, FormsOfDifferentLengthsKeepTheirOrderAndALateReferenceGetsItsTargets) {
    // Forms longer and shorter than the one read before them, an item of another kind between them, and the only
    // reference field on the last owner of the kind.
    const auto a = world_.AddItem(WorldItemType::Character, "A");
    world_.AddItem(WorldItemType::Location, "Between");
    const auto b = world_.AddItem(WorldItemType::Character, "B");
    const auto c = world_.AddItem(WorldItemType::Character, "C");
    // The forms have three, one and five fields, so a read that carried a length or position over
    // from the previous owner would mix them up.
    world_.SaveForm(a, {Field("a1"), Field("a2"), Field("a3")});
    world_.SaveForm(b, {Field("b1")});
    world_.SaveForm(c, {Field("c1"), Field("c2"), Field("c3"), Field("c4"),
                        ReferenceField("Kin", FieldType::Reference, WorldItemType::Character, {a})});

    const auto byOwner = ReadKind(WorldItemType::Character);
    EXPECT_EQ(Labels(byOwner.at(a)), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(Labels(byOwner.at(b)), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(Labels(byOwner.at(c)), (std::vector<std::string>{"c1", "c2", "c3", "c4", "Kin"}));
    // Kin is the fifth field of the last form, so its target has to be attached at index 4 of that
    // owner and nowhere else. The check below confirms that the first owner's first field got
    // none.
    EXPECT_EQ(TargetIds(*(*byOwner.at(c))[4]), (std::vector<std::int32_t>{a}));
    EXPECT_FALSE((*byOwner.at(a))[0]->Targets);
}

}  // namespace
}  // namespace orv::storage
