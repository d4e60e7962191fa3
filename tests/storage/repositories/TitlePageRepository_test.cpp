// The title page store on real project databases: one page per draft, found and replaced through the draft.
#include "storage/repositories/TitlePageRepository.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/DraftTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::DraftTestWorld;

// Gives every text field a value and ImagePlacement a non-default 2, so an update that leaves
// fields unset shows up as lost values and not as values that were never there. Id and UpdatedOn
// are left for the store.
wire::TitlePage FullPage(std::int32_t draftId) {
    wire::TitlePage page;
    page.DraftId = draftId;
    page.Title = "The Salt Road";
    page.Subtitle = "A Novel";
    page.Series = "Tides, Book 2";
    page.Author = "M. Vale";
    page.ImagePath = "3.png";
    page.ImagePlacement = 2;
    page.ImageSize = 0;
    page.Footnote = "First edition";
    page.CreatedOn = json::DateTime::UtcNow();
    return page;
}

TEST(TitlePageRepositoryTest, InsertAndReadEveryField) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    // Insert answers the stored page. Its Id is compared with the one read back, so the returned
    // id must be that of the row.
    const auto stored = world.TitlePages.Insert(Committed(world.TitlePages), FullPage(draft));
    const auto read = world.TitlePages.GetByDraftId(Committed(world.TitlePages), draft);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Id, stored.Id);
    EXPECT_EQ(read->Series, "Tides, Book 2");
    EXPECT_EQ(read->ImagePlacement, 2);
    EXPECT_EQ(read->ImageSize, 0);
    EXPECT_EQ(read->Footnote, "First edition");
    EXPECT_FALSE(read->UpdatedOn.has_value());
    // The world holds a single draft, so draft + 1 names none. A lookup that finds nothing answers
    // an empty optional and does not throw.
    EXPECT_FALSE(world.TitlePages.GetByDraftId(Committed(world.TitlePages), draft + 1).has_value());
}

TEST(TitlePageRepositoryTest, UpdateFindsThePageByDraftAndReplacesEveryField) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    world.TitlePages.Insert(Committed(world.TitlePages), FullPage(draft));

    // Subtitle, Footnote and ImagePath stay unset and ImagePlacement keeps its default. Update
    // writes the whole page, not just the fields that were set: the stored texts become null and
    // the placement goes from 2 back to 0.
    wire::TitlePage change;
    change.Id = 12345;  // not used to find the row
    change.DraftId = draft;
    change.Title = "Renamed";
    change.ImageSize = 2;
    ASSERT_TRUE(world.TitlePages.Update(Committed(world.TitlePages), change));

    const auto read = world.TitlePages.GetByDraftId(Committed(world.TitlePages), draft);
    EXPECT_EQ(read->Title, "Renamed");
    EXPECT_FALSE(read->Subtitle.has_value());
    EXPECT_FALSE(read->Footnote.has_value());
    EXPECT_FALSE(read->ImagePath.has_value());
    EXPECT_EQ(read->ImagePlacement, 0);
    EXPECT_EQ(read->ImageSize, 2);
    EXPECT_TRUE(read->UpdatedOn.has_value());
}

TEST(TitlePageRepositoryTest, MissingPagesAndSecondPagesAreRefused) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    // Update is not an upsert: for a draft without a page it answers false and the table stays
    // empty.
    EXPECT_FALSE(world.TitlePages.Update(Committed(world.TitlePages), FullPage(draft)));
    EXPECT_EQ(world.Count("title_page"), 0);

    world.TitlePages.Insert(Committed(world.TitlePages), FullPage(draft));
    // A draft can hold one page. The second insert throws, and the count of 1 shows that the first
    // page is still there.
    EXPECT_THROW(world.TitlePages.Insert(Committed(world.TitlePages), FullPage(draft)), DatabaseError);
    EXPECT_EQ(world.Count("title_page"), 1);

    // The page belongs to its draft: deleting the draft takes the row along without a call to the
    // title page store.
    world.Drafts.Delete(Committed(world.Drafts), draft);
    EXPECT_EQ(world.Count("title_page"), 0);
}

}  // namespace
}  // namespace orv::storage
