// Non-finite positions on a real world database: every store that moves rows refuses ±infinity and NaN before it
// writes, inserts refuse them, and a sibling list that already holds one (written before they were refused) is
// renumbered when read, so that it can be listed again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "DraftTestWorld.h"
#include "storage/PositionNormalizer.h"
#include "storage/StorageError.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::DraftTestWorld;

// Runs the same checks over every table of rows sorted by position, by way of a table of kinds.
// Kinds describes how to create three siblings at 1, 2 and 3, list them through their store and
// move one, and the tests loop over it with a new world for each kind. New bad values are offered
// through the stores, which must refuse them, while bad values already stored are planted with
// plain SQL, because the stores would not take them. Listing through a store can itself write, so
// raw rows are compared before a list is read.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Both signs and NaN are needed: a comparison with a bound can catch an infinity, but each ordered
// comparison with NaN is false.
const double kNonFinite[] = {kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN()};

// One sibling kind: its table, how to make three siblings at 1, 2, 3 under one parent, how the store lists their
// positions, and how it moves one of them.
struct Kind {
    // Names the kind in a failure message, since two kinds share the table "scene".
    const char* name;
    // Put into the SQL text as it is, so it must be the exact name of the table.
    const char* table;
    // Returns the ids in order of position. The tests count on three of them and use the first,
    // the middle and the last by index.
    std::function<std::vector<std::int32_t>(DraftTestWorld&)> make;
    // Goes through the store and not through SQL, so calling it also sets off the repair of stored
    // infinities.
    std::function<std::vector<double>(DraftTestWorld&)> list;
    // Empty for a kind that has no move, so it must be tested before it is called; calling an
    // empty function throws.
    std::function<wire::MoveResult(DraftTestWorld&, std::int32_t, double)> move;
};

// The list functions ask for parent id 1 and get no id passed in. They work only after make has
// run in a new world, where the first draft and the first chapter get that id.
std::vector<Kind> Kinds() {
    // Each kind's rows hang under the first draft (and its first chapter for scenes).
    return {
        {"Scenes", "scene",
         [](DraftTestWorld& world) {
             const auto draft = world.AddDraft(world.AddBook());
             const auto chapter = world.AddChapter(draft, "One", 1);
             // The elements of a braced list are evaluated from left to right, so the rows are
             // made, and their ids returned, in the order a, b, c.
             return std::vector<std::int32_t>{world.AddScene(chapter, "a", 1), world.AddScene(chapter, "b", 2),
                                              world.AddScene(chapter, "c", 3)};
         },
         [](DraftTestWorld& world) {
             std::vector<double> positions;
             for (const auto& scene : world.Scenes.GetByChapterId(Committed(world.Scenes), 1)) {
                 positions.push_back(scene.Position);
             }
             return positions;
         },
         [](DraftTestWorld& world, std::int32_t id, double position) {
             return world.Scenes.UpdatePosition(Committed(world.Scenes), id, position);
         }},
        {"ScenesMovedToAnotherChapter", "scene",
         [](DraftTestWorld& world) {
             const auto draft = world.AddDraft(world.AddBook());
             const auto chapter = world.AddChapter(draft, "One", 1);
             // Only there as the target of the move; being the second chapter, it gets id 2.
             world.AddChapter(draft, "Two", 2);
             return std::vector<std::int32_t>{world.AddScene(chapter, "a", 1), world.AddScene(chapter, "b", 2),
                                              world.AddScene(chapter, "c", 3)};
         },
         [](DraftTestWorld& world) {
             std::vector<double> positions;
             // Lists the first chapter, the one the scenes start in, so a refused move shows as
             // three scenes still in place.
             for (const auto& scene : world.Scenes.GetByChapterId(Committed(world.Scenes), 1)) {
                 positions.push_back(scene.Position);
             }
             return positions;
         },
         [](DraftTestWorld& world, std::int32_t id, double position) {
             // The 2 is the id of the second chapter, not a position.
             return world.Scenes.Move(Committed(world.Scenes), id, 2, position);
         }},
        {"Chapters", "chapter",
         [](DraftTestWorld& world) {
             const auto draft = world.AddDraft(world.AddBook());
             return std::vector<std::int32_t>{world.AddChapter(draft, "a", 1), world.AddChapter(draft, "b", 2),
                                              world.AddChapter(draft, "c", 3)};
         },
         [](DraftTestWorld& world) {
             std::vector<double> positions;
             for (const auto& chapter : world.Chapters.GetByDraftId(Committed(world.Chapters), 1)) {
                 positions.push_back(chapter.Position);
             }
             return positions;
         },
         [](DraftTestWorld& world, std::int32_t id, double position) {
             return world.Chapters.UpdatePosition(Committed(world.Chapters), id, position);
         }},
        {"BackMatterSections", "back_matter_section",
         [](DraftTestWorld& world) {
             const auto draft = world.AddDraft(world.AddBook());
             std::vector<std::int32_t> ids;
             for (double position : {1.0, 2.0, 3.0}) {
                 auto section = BackMatterSectionRepository::CreateDefault(draft);
                 // Replaces the position that the default section came with, so that the three are
                 // at 1, 2 and 3 like the other kinds.
                 section.Position = position;
                 ids.push_back(world.BackMatter.Insert(Committed(world.BackMatter), section).Id);
             }
             return ids;
         },
         [](DraftTestWorld& world) {
             std::vector<double> positions;
             for (const auto& section : world.BackMatter.GetByDraftId(Committed(world.BackMatter), 1)) {
                 positions.push_back(section.Position);
             }
             return positions;
         },
         [](DraftTestWorld& world, std::int32_t id, double position) {
             return world.BackMatter.UpdatePosition(Committed(world.BackMatter), id, position);
         }},
        {"SharedBackMatterSections", "shared_back_matter_section",
         [](DraftTestWorld& world) {
             // Shared sections hang under no draft, so neither a book nor a draft is made, and all
             // of them form one sibling list.
             std::vector<std::int32_t> ids;
             for (double position : {1.0, 2.0, 3.0}) {
                 auto section = SharedBackMatterSectionRepository::CreateDefault();
                 section.Position = position;
                 ids.push_back(world.SharedBackMatter.Insert(Committed(world.SharedBackMatter), section).Id);
             }
             return ids;
         },
         [](DraftTestWorld& world) {
             std::vector<double> positions;
             for (const auto& section : world.SharedBackMatter.GetAll(Committed(world.SharedBackMatter))) {
                 positions.push_back(section.Position);
             }
             return positions;
         },
         [](DraftTestWorld& world, std::int32_t id, double position) {
             return world.SharedBackMatter.UpdatePosition(Committed(world.SharedBackMatter), id, position);
         }},
        {"BookMaps", "map",
         [](DraftTestWorld& world) {
             const auto draft = world.AddDraft(world.AddBook());
             return std::vector<std::int32_t>{world.AddMap(draft, 1), world.AddMap(draft, 2), world.AddMap(draft, 3)};
         },
         [](DraftTestWorld& world) {
             std::vector<double> positions;
             for (const auto& map : world.Maps.GetByDraftId(Committed(world.Maps), 1))
                 positions.push_back(map.Position);
             return positions;
         },
         nullptr},
    };
}

// Gives each row as id, position and update time, in order of id, read past the store so that
// nothing is repaired on the way. A missing time becomes "-", because joining text with a null
// gives null and group_concat would then skip the whole row. The times are included so that a
// refused move that only stamped a row would show too.
std::string Stored(DraftTestWorld& world, const Kind& kind) {
    return world.Scalar(std::string("SELECT group_concat(id || ':' || position || ':' || ifnull(updated_on, '-'), ' ') "
                                    "FROM (SELECT * FROM ") +
                        kind.table + " ORDER BY id);");
}

TEST(NonFinitePositions, AMoveToANonFinitePositionIsRefusedBeforeAnythingIsWritten) {
    for (const Kind& kind : Kinds()) {
        // Book maps have no move; their positions are checked through insert and update in the
        // next test.
        if (!kind.move) continue;
        SCOPED_TRACE(kind.name);
        DraftTestWorld world;
        const auto ids = kind.make(world);
        const std::string before = Stored(world, kind);
        for (double position : kNonFinite) {
            // Moves the middle sibling, at position 2.
            const auto result = kind.move(world, ids[1], position);
            EXPECT_FALSE(result.Success) << position;
            // The list is present but empty, which tells the caller that no sibling was
            // renumbered.
            ASSERT_TRUE(result.RenormalizedPositions.has_value());
            EXPECT_TRUE(result.RenormalizedPositions->empty());
        }
        // Compared before the list is read, since listing may renumber rows and store the result.
        EXPECT_EQ(Stored(world, kind), before);
        EXPECT_EQ(kind.list(world), (std::vector<double>{1, 2, 3}));
        // 3.5 lies past the last sibling at 3. It shows that the refusals came from the value and
        // not from the row or the kind.
        EXPECT_TRUE(kind.move(world, ids[1], 3.5).Success) << "a finite move still works";
    }
}

TEST(NonFinitePositions, InsertsRefuseANonFinitePosition) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    const auto chapter = world.AddChapter(draft, "One", 1);
    for (double position : kNonFinite) {
        EXPECT_THROW(world.AddChapter(draft, "Bad", position), ArgumentError);
        EXPECT_THROW(world.AddScene(chapter, "Bad", position), ArgumentError);
        EXPECT_THROW(world.AddMap(draft, position), ArgumentError);
        auto section = BackMatterSectionRepository::CreateDefault(draft);
        section.Position = position;
        // The default section is complete apart from the position put into it, so only that can be
        // the reason for the refusal.
        EXPECT_THROW(world.BackMatter.Insert(Committed(world.BackMatter), section), ArgumentError);
        auto shared = SharedBackMatterSectionRepository::CreateDefault();
        shared.Position = position;
        EXPECT_THROW(world.SharedBackMatter.Insert(Committed(world.SharedBackMatter), shared), ArgumentError);
        // No map with id 1 exists here. An update would normally report false for it, so the
        // exception shows that the position is checked before the row is looked for.
        wire::Map map;
        map.Id = 1;
        map.Position = position;
        EXPECT_THROW(world.Maps.Update(Committed(world.Maps), map), ArgumentError);
    }
    // The one chapter is the valid one made at the start; every other table must still be empty.
    EXPECT_EQ(world.Count("chapter"), 1);
    EXPECT_EQ(world.Count("scene"), 0);
    EXPECT_EQ(world.Count("map"), 0);
    EXPECT_EQ(world.Count("back_matter_section"), 0);
    EXPECT_EQ(world.Count("shared_back_matter_section"), 0);
}

// A world written before the refusal may hold ±infinity (SQLite stores both as given). Listing renumbers the set in
// its order, the infinite ones at their ends, and stores the repair.
TEST(NonFinitePositions, AListHoldingAStoredInfinityIsRenumberedWhenRead) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        DraftTestWorld world;
        const auto ids = kind.make(world);
        // 9e999 is beyond the largest double, about 1.8e308, so SQLite reads it as infinity. The
        // first row goes to the far end and the last to the front: the order becomes third,
        // second, first.
        world.Execute(std::string("UPDATE ") + kind.table +
                      " SET position = 9e999 WHERE id = " + std::to_string(ids[0]) + "; UPDATE " + kind.table +
                      " SET position = -9e999 WHERE id = " + std::to_string(ids[2]) + ";");
        EXPECT_EQ(kind.list(world), (std::vector<double>{1, 2, 3}));
        // Read straight from the table after the list, so it shows that the new numbers were
        // stored and that the order by infinity was kept: rows 1, 2, 3 come out as "3,2,1".
        EXPECT_EQ(world.Scalar(std::string("SELECT group_concat(id, ',') FROM (SELECT id FROM ") + kind.table +
                               " ORDER BY position)"),
                  std::to_string(ids[2]) + "," + std::to_string(ids[1]) + "," + std::to_string(ids[0]));
    }
}

TEST(NonFinitePositions, AStoredInfinityIsRepairedBeforeANewSceneOrChapterIsPlacedAfterIt) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    const auto chapter = world.AddChapter(draft, "One", 1);
    world.AddScene(chapter, "a", 1);
    const auto scene = world.AddScene(chapter, "b", 2);
    // Scene "b" and the only chapter are put at infinity; the second update needs no condition.
    world.Execute("UPDATE scene SET position = 9e999 WHERE id = " + std::to_string(scene) +
                  "; UPDATE chapter SET position = 9e999;");
    // An infinite maximum would leave no room behind it, as infinity plus one is still infinity.
    // The scenes are renumbered first, "a" to 1 and "b" to 2, so the maximum is 2; the single
    // chapter becomes 1.
    EXPECT_EQ(world.Scenes.GetMaxPosition(Committed(world.Scenes), chapter), 2);
    EXPECT_EQ(world.Chapters.GetMaxPosition(Committed(world.Chapters), draft), 1);
    const auto read = world.Scenes.GetById(Committed(world.Scenes), scene);
    ASSERT_TRUE(read.has_value());
    // Asking for the maximum stored the repair, so a later read of the scene alone gets the finite
    // position.
    EXPECT_EQ(read->Position, 2);
}

}  // namespace
}  // namespace orv::storage
