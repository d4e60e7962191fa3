// The shared back matter sections on real world databases: order, followers in every draft, counts, moves and the
// delete that keeps customized copies.
#include "storage/repositories/SharedBackMatterSectionRepository.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/BackMatterTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::BackMatterTestWorld;

// Tests the shared back matter sections together with the sections of single drafts, because a
// change to one shows up in the other. A draft's entry can be its own, follow a shared section, or
// be a customized copy that still links to one. Tests usually add shared sections and drafts
// through the world, link them with SeedNewDraft or AddReferencesToAllDrafts, and turn a follower
// into a copy with Customize. They then act on shared_ and read the effect through sections_.
constexpr const char* kEmpty = R"({"ops":[{"insert":"\n"}]})";

class SharedBackMatterSectionRepositoryTest : public ::testing::Test {
protected:
    // Must stay the first member: the two references below are bound to repositories taken from
    // it.
    BackMatterTestWorld world_;
    BackMatterSectionRepository& sections_ = world_.Sections();
    SharedBackMatterSectionRepository& shared_ = world_.Shared();
};

TEST_F(SharedBackMatterSectionRepositoryTest, DefaultIsAboutTheAuthorAndReadsBackInPositionOrder) {
    // The default comes with a name, an empty document and position 1, so it can be inserted as it
    // is.
    const auto first = shared_.Insert(Committed(shared_), SharedBackMatterSectionRepository::CreateDefault());
    auto tied = SharedBackMatterSectionRepository::CreateDefault();
    tied.Name = "Tied";
    // A shared section may have no content at all, and that must read back as absent, not as an
    // empty document.
    tied.Content = std::nullopt;
    tied = shared_.Insert(Committed(shared_), tied);  // same position 1: the smaller id comes first
    auto before = SharedBackMatterSectionRepository::CreateDefault();
    before.Name = "Before";
    before.Position = 0.5;
    before = shared_.Insert(Committed(shared_), before);

    // The positions are 0.5, 1 and 1. "Before" leads although it was inserted last, and the tie
    // falls to the earlier id.
    const auto all = shared_.GetAll(Committed(shared_));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Id, before.Id);
    EXPECT_EQ(all[1].Id, first.Id);
    EXPECT_EQ(all[2].Id, tied.Id);
    EXPECT_EQ(all[1].Name, "About the Author");
    EXPECT_EQ(all[1].Content, kEmpty);
    EXPECT_EQ(all[1].Position, 1.0);
    EXPECT_FALSE(all[2].Content.has_value());
    EXPECT_FALSE(all[1].UpdatedOn.has_value());
    EXPECT_EQ(shared_.GetMaxPosition(Committed(shared_)), 1.0);
}

// Zero for an empty table lets a caller add 1 to get the first position.
TEST_F(SharedBackMatterSectionRepositoryTest, MaxPositionOfNoSectionsIsZero) {
    EXPECT_EQ(shared_.GetMaxPosition(Committed(shared_)), 0.0);
    EXPECT_TRUE(shared_.GetAll(Committed(shared_)).empty());
}

TEST_F(SharedBackMatterSectionRepositoryTest, AddingToAllDraftsAppendsOnceToEachDraft) {
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    world_.AddOwned(a, "One", kEmpty);
    world_.AddOwned(a, "Two", kEmpty);
    const auto shared = world_.AddShared("Credits", kEmpty);

    // The result counts the drafts that received a reference. Draft A holds two sections, so its
    // new entry goes to position 3; the empty draft B gets it at 1. The name is read through the
    // link.
    EXPECT_EQ(sections_.AddReferencesToAllDrafts(Committed(sections_), shared.Id), 2);
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), a).back().Position, 3.0);
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), a).back().SharedSectionId, shared.Id);
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), b).at(0).Position, 1.0);
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), b).at(0).Name, "Credits");
    // Drafts that already have it are skipped, customized copies included.
    ASSERT_TRUE(sections_.Customize(Committed(sections_), sections_.GetByDraftId(Committed(sections_), b).at(0).Id));
    EXPECT_EQ(sections_.AddReferencesToAllDrafts(Committed(sections_), shared.Id), 0);
}

TEST_F(SharedBackMatterSectionRepositoryTest, CountsUsageAndFollowers) {
    const auto shared = world_.AddShared("Credits", kEmpty);
    std::vector<std::int32_t> drafts{world_.AddDraft("A"), world_.AddDraft("B"), world_.AddDraft("C")};
    // Seeding gives a draft a reference to the shared section, so the section has to exist by now.
    for (const auto draft : drafts) sections_.SeedNewDraft(Committed(sections_), draft);
    ASSERT_TRUE(
        sections_.Customize(Committed(sections_), sections_.GetByDraftId(Committed(sections_), drafts[0])[0].Id));

    struct Case {
        std::int32_t id;
        SharedSectionCount condition;
        int expected;
    };
    // A customized copy still counts as usage but no longer as a follower: three drafts use the
    // section and two follow it. An unknown id counts as 0 and does not throw.
    for (const auto& c :
         {Case{shared.Id, SharedSectionCount::Usage, 3}, Case{shared.Id, SharedSectionCount::Followers, 2},
          Case{shared.Id + 99, SharedSectionCount::Usage, 0}}) {
        EXPECT_EQ(shared_.Count(Committed(shared_), c.id, c.condition), c.expected);
    }
}

TEST_F(SharedBackMatterSectionRepositoryTest, DeletingKeepsCustomizedCopiesAsOwnedSections) {
    const auto shared = world_.AddShared("About the Author", kEmpty);
    const auto other = world_.AddShared("Kept", kEmpty);
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    const auto c = world_.AddDraft("C");
    // Each draft receives both shared sections in position order, so index 0 is the one about to
    // be deleted and "Kept" comes second.
    for (const auto draft : {a, b, c}) sections_.SeedNewDraft(Committed(sections_), draft);
    const auto copy = sections_.GetByDraftId(Committed(sections_), c)[0].Id;
    ASSERT_TRUE(sections_.Customize(Committed(sections_), copy));
    ASSERT_TRUE(sections_.UpdateColumn(Committed(sections_), copy, BackMatterColumn::Content,
                                       R"({"ops":[{"insert":"Mine\n"}]})"));

    EXPECT_TRUE(shared_.Delete(Committed(shared_), shared.Id));

    // In drafts that only followed, the entry disappears with its section, leaving one of two.
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), a).size(), 1u);
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), a)[0].SharedSectionId, other.Id);
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), b).size(), 1u);
    const auto kept = sections_.GetById(Committed(sections_), copy);
    ASSERT_TRUE(kept.has_value());
    // The copy stays under its old id but loses both the link and the customized flag, which makes
    // it an ordinary section of the draft. Name and text must be on its own row by then, as there
    // is no shared row left to take them from.
    EXPECT_FALSE(kept->SharedSectionId.has_value());
    EXPECT_FALSE(kept->Customized);
    EXPECT_EQ(kept->Name, "About the Author");
    EXPECT_EQ(kept->Content, R"({"ops":[{"insert":"Mine\n"}]})");
    EXPECT_EQ(shared_.GetAll(Committed(shared_)).size(), 1u);

    // A second delete finds no row and returns false.
    EXPECT_FALSE(shared_.Delete(Committed(shared_), shared.Id));
}

TEST_F(SharedBackMatterSectionRepositoryTest, AFailingDeleteKeepsTheLinks) {
    const auto shared = world_.AddShared("About the Author", kEmpty);
    const auto draft = world_.AddDraft();
    sections_.SeedNewDraft(Committed(sections_), draft);
    const auto copy = sections_.GetByDraftId(Committed(sections_), draft)[0].Id;
    ASSERT_TRUE(sections_.Customize(Committed(sections_), copy));
    // ABORT undoes only the statement that fails and keeps earlier ones of the same transaction.
    // Links cut before the refused delete would therefore stay cut unless the whole unit of work
    // is rolled back.
    world_.Execute(
        "CREATE TRIGGER refuse BEFORE DELETE ON shared_back_matter_section BEGIN SELECT RAISE(ABORT, 'no'); END;");

    EXPECT_THROW(shared_.Delete(Committed(shared_), shared.Id), DatabaseError);
    EXPECT_EQ(sections_.GetById(Committed(sections_), copy)->SharedSectionId, shared.Id);
}

TEST_F(SharedBackMatterSectionRepositoryTest, MovesRenumberAllSharedSectionsWhenNeighboursCollapse) {
    const auto one = world_.AddShared("One", kEmpty).Id;  // 1
    const auto two = world_.AddShared("Two", kEmpty).Id;  // 2

    // At 0.5 the section stands half a unit before One, which is room enough, so it takes the lead
    // and no other position changes.
    const auto plain = shared_.UpdatePosition(Committed(shared_), two, 0.5);
    EXPECT_TRUE(plain.Success);
    EXPECT_TRUE(plain.RenormalizedPositions->empty());
    EXPECT_EQ(shared_.GetAll(Committed(shared_))[0].Id, two);

    const auto tie =
        shared_.UpdatePosition(Committed(shared_), two, 1.0);  // equal to One: One keeps the lead by its smaller id
    EXPECT_TRUE(tie.Success);
    // The tie renumbers the whole list: One gets 1 and Two gets 2, and both are reported.
    ASSERT_EQ(tie.RenormalizedPositions->size(), 2u);
    EXPECT_EQ((*tie.RenormalizedPositions)[0]->Id, one);
    EXPECT_EQ((*tie.RenormalizedPositions)[1]->Position, 2.0);

    // An unknown id gives Success false together with a list that is present but empty, so a
    // caller can read it either way.
    const auto missing = shared_.UpdatePosition(Committed(shared_), 9999, 1);
    EXPECT_FALSE(missing.Success);
    EXPECT_TRUE(missing.RenormalizedPositions->empty());
}

TEST_F(SharedBackMatterSectionRepositoryTest, ColumnUpdatesReachEveryFollower) {
    const auto shared = world_.AddShared("About the Author", kEmpty);
    const auto draft = world_.AddDraft();
    sections_.SeedNewDraft(Committed(sections_), draft);

    EXPECT_TRUE(shared_.UpdateColumn(Committed(shared_), shared.Id, BackMatterColumn::Name, "About Us"));
    // Clearing the content is a valid update, and followers must then show no content instead of
    // the earlier text.
    EXPECT_TRUE(shared_.UpdateColumn(Committed(shared_), shared.Id, BackMatterColumn::Content, std::nullopt));
    // Only one shared section exists, so the next id matches no row and the update returns false.
    EXPECT_FALSE(shared_.UpdateColumn(Committed(shared_), shared.Id + 1, BackMatterColumn::Name, "x"));

    // The draft's entry was not touched after seeding. The new name and the missing content can
    // reach it only through its link to the shared section.
    const auto follower = sections_.GetByDraftId(Committed(sections_), draft)[0];
    EXPECT_EQ(follower.Name, "About Us");
    EXPECT_FALSE(follower.Content.has_value());
    EXPECT_TRUE(shared_.GetAll(Committed(shared_))[0].UpdatedOn.has_value());
}

}  // namespace
}  // namespace orv::storage
