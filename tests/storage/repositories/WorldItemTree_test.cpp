// Moves in the trees of notes, locations and organizations on real world databases: positions at the end of the
// siblings, renumbering, and moves under the item itself or its descendants refused, also on a damaged tree.
#include "storage/repositories/WorldItemTree.h"

#include <gtest/gtest.h>

#include <limits>

#include "storage/StorageError.h"
#include "storage/repositories/FormItemRepository.h"
#include "storage/repositories/NoteRepository.h"
#include "storage/repositories/WorldItemTestWorld.h"

namespace orv::storage {
namespace {

using testing::WorldItemTestWorld;
using testing::WorldItemType;

using MoveCall = wire::MoveResult (*)(const std::shared_ptr<WorldConnectionManager>&, UnitOfWork&, std::int32_t,
                                      std::optional<std::int32_t>, double);

// A kind's move as its store makes it, the store built from the world's manager.
template <class Store>
wire::MoveResult MoveThrough(const std::shared_ptr<WorldConnectionManager>& worlds, UnitOfWork& work, std::int32_t id,
                             std::optional<std::int32_t> parent, double position) {
    // The store is a temporary built for this one call. What the move writes belongs to the
    // caller's unit of work, so the caller decides whether it is committed.
    return Store(worlds).Move(work, id, parent, position);
}

struct TreeCase {
    const char* Name;
    WorldItemType Type;
    MoveCall Move;
};

// The three instantiations share one signature, so they fit the same function pointer and the
// tests below can run unchanged for each tree.
const TreeCase kTrees[] = {
    {"notes", WorldItemType::Note, &MoveThrough<NoteRepository>},
    {"locations", WorldItemType::Location, &MoveThrough<LocationRepository>},
    {"organizations", WorldItemType::Organization, &MoveThrough<OrganizationRepository>},
};

class WorldItemTreeTest : public ::testing::TestWithParam<TreeCase> {
protected:
    // The unit is committed even when the move was refused. A refusal that had already written
    // something would therefore reach the database and be seen. When the store throws, the commit
    // is skipped.
    wire::MoveResult Move(std::int32_t id, std::optional<std::int32_t> parent, double position) {
        auto work = world_.Manager()->BeginWork(WorkKind::Write);
        auto result = GetParam().Move(world_.Manager(), work, id, parent, position);
        work.Commit();
        return result;
    }
    // Gives "NULL" for an item at the top level.
    std::string ParentOf(std::int32_t id) {
        return world_.Scalar("SELECT parent_item_id FROM world_item WHERE id = " + std::to_string(id));
    }
    // The parent is kept in world_item but the position in the kind's own table, so the table name
    // depends on the test parameter.
    std::string PositionOf(std::int32_t id) {
        return world_.Scalar(std::string("SELECT position FROM ") + WorldItemTestWorld::TableOf(GetParam().Type) +
                             " WHERE id = " + std::to_string(id));
    }

    WorldItemTestWorld world_;
};

TEST_P(WorldItemTreeTest, AMoveUnderItselfOrItsDescendantsIsRefusedAndWritesNothing) {
    const auto type = GetParam().Type;
    const auto root = world_.AddItem(type, "Root");
    const auto child = world_.AddItem(type, "Child", root);
    const auto grandchild = world_.AddItem(type, "Grandchild", child);
    const auto before = PositionOf(root);

    // The targets are the item itself, its child and its grandchild, so a check that looked at the
    // direct parent alone would miss the last one.
    for (const auto target : {root, child, grandchild}) {
        SCOPED_TRACE(target);
        const auto result = Move(root, target, 7);
        EXPECT_FALSE(result.Success);
        // A refusal carries a list of renumbered positions that is present but empty. The first
        // half of the condition keeps an absent list from being read.
        EXPECT_TRUE(result.RenormalizedPositions && result.RenormalizedPositions->empty());
        EXPECT_EQ(ParentOf(root), "NULL");
        EXPECT_EQ(PositionOf(root), before);
    }
    // Moving a descendant up, or a subtree elsewhere, is still a move.
    EXPECT_TRUE(Move(grandchild, root, 9).Success);
    // Root is an ancestor of the grandchild and not below it, so this move closes no circle.
    EXPECT_EQ(ParentOf(grandchild), std::to_string(root));
    EXPECT_TRUE(Move(child, std::nullopt, 3).Success);
    EXPECT_EQ(ParentOf(child), "NULL");
}

TEST_P(WorldItemTreeTest, TheAncestorWalkEndsOnATreeThatAlreadyHoldsACycle) {
    const auto type = GetParam().Type;
    const auto a = world_.AddItem(type, "A");
    const auto b = world_.AddItem(type, "B", a);
    const auto outside = world_.AddItem(type, "Outside");
    // Damage written by an older release: A and B are each other's parent.
    world_.Insert("UPDATE world_item SET parent_item_id = " + std::to_string(b) + " WHERE id = " + std::to_string(a));

    // The walk up from B meets A, the item being moved, and the move is refused. The next line
    // finds the same from the other side.
    EXPECT_FALSE(Move(a, b, 1).Success);
    EXPECT_FALSE(Move(b, a, 1).Success);
    // Here the walk goes from A to B and back to A. It meets neither Outside nor a top-level item,
    // so it has to notice the repeat to end at all, and the move is then allowed.
    EXPECT_TRUE(Move(outside, a, 1).Success);
    // Moving one of the pair to the top level mends the tree.
    EXPECT_TRUE(Move(a, std::nullopt, 1).Success);
    // A is now at the top level with Outside below it, so the ordinary rule applies again and
    // refuses to put A under its own child.
    EXPECT_FALSE(Move(a, outside, 2).Success);
}

TEST_P(WorldItemTreeTest, CollapsedSiblingsUnderTheNewParentAreRenumberedAndTheOldOnesKeepTheirGap) {
    const auto type = GetParam().Type;
    const auto left = world_.AddItem(type, "Left");
    const auto right = world_.AddItem(type, "Right");
    const auto first = world_.AddItem(type, "First", right);
    const auto second = world_.AddItem(type, "Second", right);
    const auto leaving = world_.AddItem(type, "Leaving", left);
    const auto staying = world_.AddItem(type, "Staying", left);
    // Taken before the move, so that the later comparison shows whether the old siblings were
    // touched.
    const auto stayingBefore = PositionOf(staying);

    // Positions start out equal to the ids, so First is at 3 and Second at 4. The target of 3 plus
    // 1e-12 lies between them but too close to First to leave room, which forces the renumbering.
    const auto result = Move(leaving, right, std::stod(PositionOf(first)) + 1e-12);
    ASSERT_TRUE(result.Success);
    ASSERT_EQ(result.RenormalizedPositions->size(), 3u);
    EXPECT_EQ((*result.RenormalizedPositions)[0]->Id, first);
    EXPECT_EQ((*result.RenormalizedPositions)[1]->Id, leaving);
    EXPECT_EQ((*result.RenormalizedPositions)[2]->Id, second);
    // The new siblings are numbered from 1 in their order: First 1, Leaving 2, Second 3. Second
    // moves from 4 to 3 although it was not the item being moved.
    EXPECT_EQ((*result.RenormalizedPositions)[2]->Position, 3.0);
    EXPECT_EQ(PositionOf(staying), stayingBefore);
}

TEST_P(WorldItemTreeTest, MovesThatTheSchemaOrTheNumbersRefuseChangeNothing) {
    const auto type = GetParam().Type;
    const auto item = world_.AddItem(type, "Item");
    const auto character = world_.AddItem(WorldItemType::Character, "Someone");

    // An item of another kind and an id without an item are both answered with a failed result,
    // not an exception.
    EXPECT_FALSE(Move(character, std::nullopt, 1).Success);
    EXPECT_FALSE(Move(9999, std::nullopt, 1).Success);
    // The item is valid here but the new parent is of another kind. That is refused by the
    // database, so it comes as an exception.
    EXPECT_THROW(Move(item, character, 1), DatabaseError);
    // NaN compares false with every number, so it has no place among the siblings and is refused
    // as an argument.
    EXPECT_THROW(Move(item, std::nullopt, std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_EQ(ParentOf(item), "NULL");
}

// The kind becomes the end of the test name, so a failure shows which tree it concerns. GoogleTest
// needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, WorldItemTreeTest, ::testing::ValuesIn(kTrees),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orv::storage
