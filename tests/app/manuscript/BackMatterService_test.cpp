// The back matter service on a real project database: the three section states, their transitions and refusals.
#include "app/manuscript/BackMatterService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/ConnectionPool.h"
#include "support/CommittedWork.h"
#include "support/TempFolder.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

// A document with a single newline is what a new section holds, and it counts as having no
// content.
constexpr const char* kEmpty = R"({"ops":[{"insert":"\n"}]})";
constexpr const char* kBio = R"({"ops":[{"insert":"She lives by the sea.\n"}]})";
constexpr const char* kOtherBio = R"({"ops":[{"insert":"He lives in the hills.\n"}]})";
// An image with no text beside the closing newline, used to show that content is more than
// letters.
constexpr const char* kImage = R"({"ops":[{"insert":{"image":"data:image/png;base64,AAAA"}},{"insert":"\n"}]})";

// A world as world creation leaves it (one shared "About the Author"), with three drafts that follow it.
class BackMatterServiceTest : public ::testing::Test {
protected:
    // The shared section has to exist before the drafts are seeded, because seeding is what gives
    // each draft its follower of it. The SQL names book 1, and the tests name drafts 1, 2 and 3
    // for A, B and C, relying on a new database numbering its rows from 1.
    void SetUp() override {
        const auto database = folder_ / "Realm" / "Realm.orrinvale";
        std::filesystem::create_directories(database.parent_path());
        worlds_->Create(database);
        aboutId_ = shared_->Insert(Committed(shared_), storage::SharedBackMatterSectionRepository::CreateDefault()).Id;
        worlds_->OpenConnection().Execute(
            "INSERT INTO book (title, created_on) VALUES ('Book', '2026-01-01T00:00:00.0000000Z');"
            "INSERT INTO draft (name, book_id, created_on) VALUES ('A', 1, '2026-01-01T00:00:00.0000000Z'),"
            " ('B', 1, '2026-01-01T00:00:00.0000000Z'), ('C', 1, '2026-01-01T00:00:00.0000000Z');");
        for (int draft = 1; draft <= 3; ++draft) sections_->SeedNewDraft(Committed(sections_), draft);
    }
    // Runs before the members are destroyed, so the world is closed while its folder still exists.
    void TearDown() override { worlds_->Close(); }

    // The one section of the draft linked to the shared section.
    wire::BackMatterSection Linked(std::int32_t draftId, std::int32_t sharedId) {
        // Matches on the link alone, so it finds a customized copy as well as a follower; tests
        // tell the two apart by Customized. The section returned carries the resolved name and
        // content, which for a follower are those of the shared section.
        for (auto& section : sections_->GetByDraftId(Committed(sections_), draftId)) {
            if (section.SharedSectionId == sharedId) return section;
        }
        // A fatal assertion can't be used in a function that returns a value, so the failure is
        // recorded and the test goes on with a default section.
        ADD_FAILURE() << "draft " << draftId << " has no section linked to " << sharedId;
        return {};
    }

    // Members are destroyed in reverse, so the folder outlasts the connections to the database
    // inside it, and the pool outlasts the manager that was built on it.
    orv::testing::TempFolder folder_;
    storage::ConnectionPool pool_;
    std::shared_ptr<storage::WorldConnectionManager> worlds_ = std::make_shared<storage::WorldConnectionManager>(pool_);
    std::shared_ptr<storage::BackMatterSectionRepository> sections_ =
        std::make_shared<storage::BackMatterSectionRepository>(worlds_);
    std::shared_ptr<storage::SharedBackMatterSectionRepository> shared_ =
        std::make_shared<storage::SharedBackMatterSectionRepository>(worlds_);
    // The service works on the same repositories as the tests, so what it writes can be read back
    // directly through sections_ and shared_.
    BackMatterService service_{sections_, shared_, std::make_shared<storage::DraftRepository>(worlds_)};
    std::int32_t aboutId_ = 0;
};

TEST_F(BackMatterServiceTest, EditsOfAFollowerGoToTheSharedSection) {
    // Draft C customizes first, so it keeps its own copy through the shared edits below.
    const auto c = Linked(3, aboutId_);
    // Customizing takes the name and content as they are now. Done after the edits below, it would
    // copy "About Me" and the later checks on draft C would fail.
    ASSERT_TRUE(service_.CustomizeSection(c.Id).Success);

    const auto a = Linked(1, aboutId_);
    // The edit names draft A's row but lands in the shared section, which is why draft B shows it
    // too without having been touched.
    EXPECT_TRUE(service_.RenameSection(a.Id, "  About Me ").Success);
    EXPECT_TRUE(service_.UpdateContent(a.Id, kBio).Success);
    for (int draft : {1, 2}) {
        const auto section = Linked(draft, aboutId_);
        EXPECT_EQ(section.Name, "About Me");
        EXPECT_EQ(section.Content, kBio);
        EXPECT_FALSE(section.Customized);
    }
    EXPECT_EQ(Linked(3, aboutId_).Name, "About the Author");
    EXPECT_EQ(Linked(3, aboutId_).Content, kEmpty);

    // A customized section's edits stay in its own row.
    EXPECT_TRUE(service_.RenameSection(c.Id, "Mine").Success);
    EXPECT_TRUE(service_.UpdateContent(c.Id, kOtherBio).Success);
    // The reverse direction: renaming the customized copy in C must not reach the shared name that
    // A still shows.
    EXPECT_EQ(Linked(1, aboutId_).Name, "About Me");
    EXPECT_EQ(Linked(3, aboutId_).Content, kOtherBio);

    // The name is trimmed before it is tested, so spaces alone are refused like an empty name.
    const auto blank = service_.RenameSection(a.Id, "   ");
    EXPECT_FALSE(blank.Success);
    EXPECT_EQ(blank.Message, "Name cannot be null or empty");
    EXPECT_FALSE(service_.RenameSection(999, "x").Success);
    EXPECT_FALSE(service_.UpdateContent(999, kBio).Success);
}

// A section is owned (no link), following (linked) or customized (linked, with its own text). The
// table takes one section of each kind through the actions allowed and refused in its state.
TEST_F(BackMatterServiceTest, StateTransitionsAndTheirRefusals) {
    const auto owned = service_.CreateSection(1, "  Acknowledgements  ");
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->Name, "Acknowledgements");
    EXPECT_EQ(owned->Content, kEmpty);
    const auto follower = Linked(1, aboutId_);

    // The five-argument-free actions share one signature, so a member pointer lets a single loop
    // run them all.
    struct Step {
        const char* Name;
        wire::FunctionResult (BackMatterService::*Action)(std::int32_t) const;
        std::int32_t Id;
        bool Success;
        std::optional<std::string> Message;
    };
    // The steps build on each other. The follower first refuses apply and reset, since it has no
    // text of its own. Once customized it refuses a second customization and also sharing, because
    // it is still linked. The reset returns it to following. The owned section refuses customize
    // and reset, is then shared, and can't be shared twice. Moving a step changes the state the
    // next one meets.
    const std::vector<Step> steps = {
        {"customize an owned section", &BackMatterService::CustomizeSection, owned->Id, false,
         "Section is not following a shared section"},
        {"reset an owned section", &BackMatterService::ResetSectionToShared, owned->Id, false,
         "Section is not customized"},
        {"apply a follower", &BackMatterService::ApplySectionToShared, follower.Id, false, "Section is not customized"},
        {"reset a follower", &BackMatterService::ResetSectionToShared, follower.Id, false, "Section is not customized"},
        {"customize a follower", &BackMatterService::CustomizeSection, follower.Id, true, std::nullopt},
        {"customize it twice", &BackMatterService::CustomizeSection, follower.Id, false,
         "Section is not following a shared section"},
        {"share a linked section", &BackMatterService::ShareSection, follower.Id, false,
         "Section not found or already shared"},
        {"reset the customized copy", &BackMatterService::ResetSectionToShared, follower.Id, true, std::nullopt},
        {"share an owned section", &BackMatterService::ShareSection, owned->Id, true, std::nullopt},
        {"share it again", &BackMatterService::ShareSection, owned->Id, false, "Section not found or already shared"},
        {"share a missing section", &BackMatterService::ShareSection, 999, false,
         "Section not found or already shared"},
        {"customize a missing section", &BackMatterService::CustomizeSection, 999, false,
         "Section is not following a shared section"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        const auto result = (service_.*step.Action)(step.Id);
        // Message is compared as an optional, so a success must carry no message at all, not an
        // empty one.
        EXPECT_EQ(result.Success, step.Success);
        EXPECT_EQ(result.Message, step.Message);
    }

    // The shared acknowledgements now stand at the end of every draft.
    const auto all = shared_->GetAll(Committed(shared_));
    // "About the Author" from the setup comes first and the newly shared section second.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Name, "Acknowledgements");
    // Sharing from draft 1 must reach drafts 2 and 3 as well, though they never had the section.
    for (int draft : {1, 2, 3}) {
        const auto sections = sections_->GetByDraftId(Committed(sections_), draft);
        EXPECT_EQ(sections.back().SharedSectionId, all[1].Id);
        EXPECT_EQ(sections.back().Name, "Acknowledgements");
    }
}

TEST_F(BackMatterServiceTest, ApplyPushesACustomizedTextToEveryFollower) {
    const auto a = Linked(1, aboutId_);
    const auto c = Linked(3, aboutId_);
    ASSERT_TRUE(service_.CustomizeSection(c.Id).Success);
    ASSERT_TRUE(service_.UpdateContent(c.Id, kOtherBio).Success);
    ASSERT_TRUE(service_.CustomizeSection(a.Id).Success);
    ASSERT_TRUE(service_.UpdateContent(a.Id, kBio).Success);
    // A and C are customized, so B is the one follower left.
    EXPECT_EQ(shared_->Count(Committed(shared_), aboutId_, storage::SharedSectionCount::Followers), 1);

    // A's text becomes the shared text and A goes back to following, so B shows it at once.
    EXPECT_TRUE(service_.ApplySectionToShared(a.Id).Success);
    EXPECT_EQ(Linked(1, aboutId_).Content, kBio);
    EXPECT_FALSE(Linked(1, aboutId_).Customized);
    EXPECT_EQ(Linked(2, aboutId_).Content, kBio);
    EXPECT_EQ(Linked(3, aboutId_).Content, kOtherBio);  // a customized copy elsewhere keeps its own
    // Followers counts A and B; Usage also counts the customized copy in C, which gives 3.
    EXPECT_EQ(shared_->Count(Committed(shared_), aboutId_, storage::SharedSectionCount::Followers), 2);
    EXPECT_EQ(shared_->Count(Committed(shared_), aboutId_, storage::SharedSectionCount::Usage), 3);
}

TEST_F(BackMatterServiceTest, DeletingASharedSectionKeepsCustomizedCopiesAsOwned) {
    const auto c = Linked(3, aboutId_);
    ASSERT_TRUE(service_.CustomizeSection(c.Id).Success);
    ASSERT_TRUE(service_.UpdateContent(c.Id, kOtherBio).Success);

    // Deleting treats the links by state: the following rows in A and B disappear with their
    // source, while C's row loses its link and becomes an owned section.
    EXPECT_TRUE(service_.DeleteSharedSection(aboutId_).Success);
    EXPECT_TRUE(sections_->GetByDraftId(Committed(sections_), 1).empty());
    EXPECT_TRUE(sections_->GetByDraftId(Committed(sections_), 2).empty());
    const auto kept = sections_->GetByDraftId(Committed(sections_), 3);
    ASSERT_EQ(kept.size(), 1u);
    // The same row is kept, not a new one made from it. With the shared row gone, its name and
    // text have to come from the row itself, and Customized is cleared because there is no longer
    // anything to differ from.
    EXPECT_EQ(kept[0].Id, c.Id);
    EXPECT_FALSE(kept[0].SharedSectionId);
    EXPECT_FALSE(kept[0].Customized);
    EXPECT_EQ(kept[0].Name, "About the Author");
    EXPECT_EQ(kept[0].Content, kOtherBio);

    const auto again = service_.DeleteSharedSection(aboutId_);
    EXPECT_FALSE(again.Success);
    EXPECT_EQ(again.Message, "Section not found");
}

// Only owned sections can be deleted through a draft; following and customized ones are both
// refused, since each is still linked.
TEST_F(BackMatterServiceTest, DeleteRefusesLinkedSections) {
    const auto follower = Linked(1, aboutId_);
    const auto customized = Linked(2, aboutId_);
    ASSERT_TRUE(service_.CustomizeSection(customized.Id).Success);
    const auto owned = service_.CreateSection(1, "Notes");

    struct Case {
        const char* Name;
        std::int32_t Id;
        bool Success;
        std::optional<std::string> Message;
    };
    // The owned id appears twice on purpose: the first delete succeeds and the second must get the
    // same answer as an id that never existed.
    const std::vector<Case> cases = {
        {"following", follower.Id, false, "Shared sections are managed in Shared Back Matter"},
        {"customized", customized.Id, false, "Shared sections are managed in Shared Back Matter"},
        {"owned", owned->Id, true, std::nullopt},
        {"owned, already gone", owned->Id, false, "Section not found"},
        {"missing", 999, false, "Section not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto result = service_.DeleteSection(c.Id);
        EXPECT_EQ(result.Success, c.Success);
        EXPECT_EQ(result.Message, c.Message);
    }
    // One section remains in each draft, the linked one, so the refusals removed nothing.
    EXPECT_EQ(sections_->GetByDraftId(Committed(sections_), 1).size(), 1u);
    EXPECT_EQ(sections_->GetByDraftId(Committed(sections_), 2).size(), 1u);
}

TEST_F(BackMatterServiceTest, SharedSectionsJoinEveryDraft) {
    // A blank name gives an empty result, not a section with an empty name.
    EXPECT_FALSE(service_.CreateSharedSection("  "));
    const auto created = service_.CreateSharedSection(" Also by the Author ");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->Name, "Also by the Author");
    EXPECT_EQ(created->Content, kEmpty);
    // The new section comes second in the shared list and second in each draft, after "About the
    // Author", so both positions are 2.
    EXPECT_EQ(created->Position, 2.0);
    for (int draft : {1, 2, 3}) {
        const auto sections = sections_->GetByDraftId(Committed(sections_), draft);
        ASSERT_EQ(sections.size(), 2u);
        EXPECT_EQ(sections[1].SharedSectionId, created->Id);
        EXPECT_EQ(sections[1].Position, 2.0);
        EXPECT_EQ(sections[1].Name, "Also by the Author");
    }
    EXPECT_TRUE(service_.RenameSharedSection(created->Id, " Books ").Success);
    // The new name is read through draft 2's follower, which shows that a rename reaches the
    // drafts without a change to their rows.
    EXPECT_EQ(Linked(2, created->Id).Name, "Books");
    EXPECT_EQ(service_.RenameSharedSection(created->Id, "").Message, "Name cannot be null or empty");
    EXPECT_TRUE(service_.UpdateSharedContent(created->Id, kBio).Success);
    EXPECT_EQ(Linked(3, created->Id).Content, kBio);
    // An unknown id fails with no message, unlike the refusal of a blank name, which explains
    // itself.
    EXPECT_FALSE(service_.UpdateSharedContent(999, kBio).Success);
    EXPECT_FALSE(service_.UpdateSharedContent(999, kBio).Message);
}

TEST_F(BackMatterServiceTest, StatusTestsTheResolvedText) {
    const auto owned = service_.CreateSection(1, "Notes");
    auto status = service_.GetStatus(1);
    ASSERT_EQ(status.Sections->size(), 2u);
    // Both sections hold just the newline document here, so neither counts as having content.
    EXPECT_FALSE((*status.Sections)[0]->HasContent);
    EXPECT_FALSE((*status.Sections)[1]->HasContent);

    // Only the shared row is written. The follower's status turns true only if it is computed from
    // the text the draft shows, not from what its own row stores.
    ASSERT_TRUE(service_.UpdateSharedContent(aboutId_, kBio).Success);  // the follower shows the shared text
    ASSERT_TRUE(service_.UpdateContent(owned->Id, kImage).Success);
    // The status is a snapshot, so it has to be fetched again after the two updates.
    status = service_.GetStatus(1);
    EXPECT_EQ((*status.Sections)[0]->Id, Linked(1, aboutId_).Id);
    EXPECT_TRUE((*status.Sections)[0]->HasContent);
    EXPECT_EQ((*status.Sections)[1]->Id, owned->Id);
    EXPECT_TRUE((*status.Sections)[1]->HasContent);
    // An unknown draft gives an empty list here, whereas UpdateHidden refuses it.
    EXPECT_TRUE(service_.GetStatus(999).Sections->empty());
}

TEST_F(BackMatterServiceTest, HiddenFlagsOfOneExistingDraft) {
    const auto one = service_.CreateSection(1, "One");
    const auto two = service_.CreateSection(1, "Two");
    const auto other = service_.CreateSection(2, "Other");
    // Collects ids in the repository's section order, not in the order they were sent.
    const auto hiddenIds = [&](std::int32_t draftId) {
        std::vector<std::int32_t> ids;
        for (const auto& s : sections_->GetByDraftId(Committed(sections_), draftId)) {
            if (s.Hidden) ids.push_back(s.Id);
        }
        return ids;
    };

    // One request mixes a repeated id, ids out of order and an id from draft 2. The result is
    // still just sections One and Two, in section order.
    EXPECT_TRUE(service_.UpdateHidden(1, std::vector<std::int32_t>{two->Id, two->Id, one->Id, other->Id}).Success);
    EXPECT_EQ(hiddenIds(1), (std::vector<std::int32_t>{one->Id, two->Id}));
    EXPECT_TRUE(hiddenIds(2).empty());  // an id of another draft hides nothing there

    // The list replaces the hidden set instead of adding to it, so an absent list means nothing is
    // hidden and both flags are cleared.
    EXPECT_TRUE(service_.UpdateHidden(1, std::nullopt).Success);
    EXPECT_TRUE(hiddenIds(1).empty());

    // The draft is checked first: an existing section id does not help when the draft is unknown.
    const auto missing = service_.UpdateHidden(999, std::vector<std::int32_t>{one->Id});
    EXPECT_FALSE(missing.Success);
    EXPECT_EQ(missing.Message, "Draft not found");
}

}  // namespace
}  // namespace orv::app
