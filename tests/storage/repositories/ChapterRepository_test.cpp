// The chapter store on real project databases: positions and renumbering, edits that keep kind and place, cascades.
#include "storage/repositories/ChapterRepository.h"

#include <gtest/gtest.h>

#include "storage/repositories/DraftTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::DraftTestWorld;
using testing::kEmptyDocument;

using Positions = std::vector<std::pair<std::int32_t, double>>;

// Tests chapter positions, edits, inserts and deletes against one book with two drafts, which the
// fixture sets up anew for every test. The second draft shows that work on one draft leaves the
// other alone. Tests act through the chapter store and check its answer, then often read the
// stored rows back, by SQL where only a position matters. This helper turns the renumbering part
// of a move result into plain id and position pairs, in the order given, so that one comparison
// covers ids, positions and order. The optional list must be present.
Positions Renumbered(const wire::MoveResult& result) {
    Positions positions;
    for (const auto& item : *result.RenormalizedPositions) positions.emplace_back(item->Id, item->Position);
    return positions;
}

class ChapterRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        book_ = world_.AddBook();
        draft_ = world_.AddDraft(book_);
        other_ = world_.AddDraft(book_, "Other");
    }
    // Reads the stored position by SQL, so a check does not depend on the repository under test.
    // The id must belong to an existing chapter.
    double PositionOf(std::int32_t id) {
        auto connection = world_.Worlds()->OpenConnection();
        auto select = connection.Prepare("SELECT position FROM chapter WHERE id = @id;");
        select.Bind("@id", id).Step();
        return select.GetDouble(0);
    }

    DraftTestWorld world_;
    std::int32_t book_ = 0, draft_ = 0, other_ = 0;
};

TEST_F(ChapterRepositoryTest, MaxPositionOfAnEmptyDraftIsZero) {
    EXPECT_EQ(world_.Chapters.GetMaxPosition(Committed(world_.Chapters), draft_), 0);
    world_.AddChapter(draft_, "A", 3.5);
    // The higher position in the other draft must not leak in: the answer stays 3.5, not 10.
    world_.AddChapter(other_, "B", 10);
    EXPECT_EQ(world_.Chapters.GetMaxPosition(Committed(world_.Chapters), draft_), 3.5);
}

TEST_F(ChapterRepositoryTest, ReorderRenumbersTheDraftWhenNeighboursCollapse) {
    // One move of the third chapter, with the state before it and whether it should trigger
    // renumbering.
    struct Case {
        const char* Name;
        double Neighbour;  // position of the second chapter; the first stands at 1
        double Moved;      // new position of the third chapter
        bool Renumbers;
    };
    // The first gap is 5e-10, below the limit of 1e-9, and the second is 0, so both renumber. The
    // third adds 1e-12 so that rounding in a double cannot pull the gap below the limit; it ends
    // up near 1.001e-9 and is left alone.
    const Case cases[] = {
        {"closer than 1e-9", 2, 1.0000000005, true},
        {"equal positions", 2, 1, true},
        {"exactly 1e-9 apart stays", 2, 1 + 1e-9 + 1e-12, false},
        {"ordinary move", 2, 1.5, false},
    };
    for (const Case& c : cases) {
        // Clears both drafts, so chapters from an earlier case cannot take part in the next one.
        world_.Execute("DELETE FROM chapter;");
        const auto first = world_.AddChapter(draft_, "A", 1);
        const auto second = world_.AddChapter(draft_, "B", c.Neighbour);
        const auto third = world_.AddChapter(draft_, "C", 3);
        const auto elsewhere = world_.AddChapter(other_, "X", 1);
        world_.AddChapter(other_, "Y", 1);  // degenerate too, but another draft

        // In the first case the draft then stands at 1, 1.0000000005 and 2, which becomes 1, 2 and
        // 3 in that same order.
        const auto result = world_.Chapters.UpdatePosition(Committed(world_.Chapters), third, c.Moved);
        EXPECT_TRUE(result.Success) << c.Name;
        if (c.Renumbers) {
            // Ties are broken by id, so the moved chapter follows the first one it equals.
            EXPECT_EQ(Renumbered(result), (Positions{{first, 1}, {third, 2}, {second, 3}})) << c.Name;
            // The new number must also be in the database, not just in the answer.
            EXPECT_EQ(PositionOf(third), 2) << c.Name;
        } else {
            EXPECT_TRUE(result.RenormalizedPositions->empty()) << c.Name;
            // Without renumbering, the position is stored exactly as requested.
            EXPECT_EQ(PositionOf(third), c.Moved) << c.Name;
        }
        // The other draft has two chapters at 1 and would be renumbered if the check looked beyond
        // the moved chapter's draft.
        EXPECT_EQ(PositionOf(elsewhere), 1) << c.Name;
    }
}

// Both chapters stand at 1, so a renumbering would be due if the missing id did not stop the move
// first.
TEST_F(ChapterRepositoryTest, ReorderOfAMissingChapterWritesNothing) {
    world_.AddChapter(draft_, "A", 1);
    world_.AddChapter(draft_, "B", 1);
    const auto result = world_.Chapters.UpdatePosition(Committed(world_.Chapters), 999, 1);
    EXPECT_FALSE(result.Success);
    // The list is present but empty even on failure, so a caller can tell "nothing renumbered"
    // from an absent field.
    ASSERT_TRUE(result.RenormalizedPositions.has_value());
    EXPECT_TRUE(result.RenormalizedPositions->empty());
    // Both values are equal, so the order in which they are joined does not matter.
    EXPECT_EQ(world_.Scalar("SELECT GROUP_CONCAT(position) FROM chapter"), "1.0,1.0");
}

TEST_F(ChapterRepositoryTest, UpdateNeverMovesOrRetypesAChapter) {
    const auto id = world_.AddChapter(draft_, "Part One", 4, 1);
    // Gives the chapter some content first, so the update below can be seen to clear it.
    world_.Execute("UPDATE chapter SET content = 'text' WHERE id = " + std::to_string(id));
    wire::Chapter change;
    change.Id = id;
    change.Title = "Part I";
    change.Subtitle = "Arrivals";
    change.HeaderImagePath = "4.png";
    change.HeaderImagePlacement = 1;
    // Draft, position and type all differ from the stored values, so writing any of them would
    // show in the checks below.
    change.DraftId = other_;
    change.Position = 99;
    change.Type = 0;
    change.Content = std::nullopt;
    ASSERT_TRUE(world_.Chapters.Update(Committed(world_.Chapters), change));

    // Reading through the original draft also proves the chapter was not moved: at(0) would throw
    // if the draft were empty.
    const auto read = world_.Chapters.GetByDraftId(Committed(world_.Chapters), draft_).at(0);
    EXPECT_EQ(read.Title, "Part I");
    EXPECT_EQ(read.Subtitle, "Arrivals");
    EXPECT_EQ(read.HeaderImagePlacement, 1);
    EXPECT_EQ(read.Position, 4);
    EXPECT_EQ(read.Type, 1);
    EXPECT_EQ(read.DraftId, draft_);
    // Content is part of the update, and an absent value overwrites the stored text.
    EXPECT_FALSE(read.Content.has_value());
    EXPECT_TRUE(read.UpdatedOn.has_value());

    // An absent path removes the image reference.
    ASSERT_TRUE(world_.Chapters.UpdateHeaderImagePath(Committed(world_.Chapters), id, std::nullopt));
    EXPECT_FALSE(world_.Chapters.GetByDraftId(Committed(world_.Chapters), draft_).at(0).HeaderImagePath.has_value());
    change.Id = 999;
    EXPECT_FALSE(world_.Chapters.Update(Committed(world_.Chapters), change));
    EXPECT_FALSE(world_.Chapters.UpdateTitle(Committed(world_.Chapters), 999, "x"));
    EXPECT_FALSE(world_.Chapters.UpdateHeaderImagePath(Committed(world_.Chapters), 999, "x"));
}

// Fields that Insert does not write are filled in on purpose, so a column that is stored by
// mistake shows up when the row is read back.
TEST_F(ChapterRepositoryTest, InsertStoresOnlyItsOwnColumns) {
    wire::Chapter chapter;
    chapter.Title = "One";
    chapter.Subtitle = "ignored";
    chapter.HeaderImagePath = "ignored.png";
    chapter.DraftId = draft_;
    chapter.Position = 1;
    // The type is stored as given: 7 comes back as 7.
    chapter.Type = 7;
    chapter.CreatedOn = json::DateTime::UtcNow();
    const auto id = world_.Chapters.Insert(Committed(world_.Chapters), chapter).Id;
    const auto read = world_.Chapters.GetByDraftId(Committed(world_.Chapters), draft_).at(0);
    EXPECT_EQ(read.Id, id);
    EXPECT_EQ(read.Type, 7);
    EXPECT_FALSE(read.Subtitle.has_value());
    EXPECT_FALSE(read.HeaderImagePath.has_value());
    EXPECT_FALSE(read.HeaderImagePlacement.has_value());
    EXPECT_FALSE(read.Content.has_value());
}

TEST_F(ChapterRepositoryTest, DeleteTakesScenesAndSnapshotsAndLeavesAGap) {
    const auto first = world_.AddChapter(draft_, "A", 1);
    const auto second = world_.AddChapter(draft_, "B", 2);
    const auto third = world_.AddChapter(draft_, "C", 3);
    // The scene with a snapshot sits under the chapter to be deleted, so the delete has to reach
    // two levels down.
    world_.Scenes.InsertSnapshot(Committed(world_.Scenes), world_.AddScene(second, "S", 1), kEmptyDocument);
    world_.AddScene(first, "Kept", 1);

    ASSERT_TRUE(world_.Chapters.Delete(Committed(world_.Chapters), second));
    // A second delete finds no row and answers false.
    EXPECT_FALSE(world_.Chapters.Delete(Committed(world_.Chapters), second));
    // The remaining scene belongs to the first chapter, which the delete must not touch.
    EXPECT_EQ(world_.Count("scene"), 1);
    EXPECT_EQ(world_.Count("scene_snapshot"), 0);
    // The others keep positions 1 and 3; a delete does not renumber, so gaps are normal and
    // positions cannot serve as indexes.
    EXPECT_EQ(PositionOf(first), 1);
    EXPECT_EQ(PositionOf(third), 3);
}

}  // namespace
}  // namespace orv::storage
