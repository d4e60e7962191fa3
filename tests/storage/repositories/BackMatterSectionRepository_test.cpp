// The back matter sections of drafts on real world databases: seeding, the owned/following/customized states,
// hidden flags, moves with renumbering, and the transactions that write several rows.
#include "storage/repositories/BackMatterSectionRepository.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "storage/StorageError.h"
#include "storage/repositories/BackMatterTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::BackMatterTestWorld;

// A document that holds one line break. In the raw string the \n stays as a backslash and an n,
// which is the JSON escape and not a real newline.
constexpr const char* kEmpty = R"({"ops":[{"insert":"\n"}]})";

std::vector<std::string> Names(const std::vector<wire::BackMatterSection>& sections) {
    std::vector<std::string> names;
    // A null name gets a visible marker, so a list comparison can tell it apart from an empty
    // name.
    for (const auto& section : sections) names.push_back(section.Name.value_or("<null>"));
    return names;
}

// The positions are compared exactly by the callers, which works because the expected whole
// numbers have exact double values.
std::vector<double> Positions(const std::vector<wire::BackMatterSection>& sections) {
    std::vector<double> positions;
    for (const auto& section : sections) positions.push_back(section.Position);
    return positions;
}

// The two references are bound to repositories obtained from world_, so world_ has to be declared
// before them. Each test gets its own fixture, so nothing one test writes is seen by the next.
class BackMatterSectionRepositoryTest : public ::testing::Test {
protected:
    BackMatterTestWorld world_;
    BackMatterSectionRepository& sections_ = world_.Sections();
    SharedBackMatterSectionRepository& shared_ = world_.Shared();
};

TEST_F(BackMatterSectionRepositoryTest, SeedingWithoutSharedSectionsGivesOneOwnedDefault) {
    const auto draft = world_.AddDraft();
    // With no shared section to follow, the seeding writes a section that carries its own name and
    // text and starts at position 1.
    sections_.SeedNewDraft(Committed(sections_), draft);

    const auto seeded = sections_.GetByDraftId(Committed(sections_), draft);
    ASSERT_EQ(seeded.size(), 1u);
    EXPECT_EQ(seeded[0].Name, "About the Author");
    EXPECT_EQ(seeded[0].Content, kEmpty);
    EXPECT_EQ(seeded[0].Position, 1.0);
    EXPECT_FALSE(seeded[0].SharedSectionId.has_value());
    EXPECT_FALSE(seeded[0].Customized);
    EXPECT_FALSE(seeded[0].Hidden);
    // A fresh row has no update stamp; the stamp appears only with a later change.
    EXPECT_FALSE(seeded[0].UpdatedOn.has_value());
}

TEST_F(BackMatterSectionRepositoryTest, SeedingFollowsEverySharedSectionInSharedOrder) {
    // Inserted out of order: the seeding follows positions, not ids.
    auto later = world_.AddShared("Acknowledgements", R"({"ops":[{"insert":"Thanks\n"}]})");
    auto earlier = SharedBackMatterSectionRepository::CreateDefault();
    // 0.5 sorts ahead of the section added above, although this row is inserted second. An order
    // by id would give the reverse and fail the name check.
    earlier.Position = 0.5;
    earlier = shared_.Insert(Committed(shared_), earlier);

    const auto draft = world_.AddDraft();
    sections_.SeedNewDraft(Committed(sections_), draft);

    const auto seeded = sections_.GetByDraftId(Committed(sections_), draft);
    EXPECT_EQ(Names(seeded), (std::vector<std::string>{"About the Author", "Acknowledgements"}));
    // The draft gets its own numbering from 1 and does not copy the shared positions; otherwise
    // the first value would be 0.5.
    EXPECT_EQ(Positions(seeded), (std::vector<double>{1, 2}));
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_EQ(seeded[0].SharedSectionId, earlier.Id);
    EXPECT_EQ(seeded[0].Content, kEmpty);
    EXPECT_EQ(seeded[1].SharedSectionId, later.Id);
    // The text shown for a follower is that of the shared section, as the row count below confirms
    // that the follower's own columns are empty.
    EXPECT_EQ(seeded[1].Content, R"({"ops":[{"insert":"Thanks\n"}]})");
    for (const auto& section : seeded) EXPECT_FALSE(section.Customized);
    // The rows themselves hold no name or text of their own.
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM back_matter_section WHERE name = '' AND content IS NULL"), "2");
}

TEST_F(BackMatterSectionRepositoryTest, SeedingJoinsTheCallersUnit) {
    world_.AddShared("Afterword", std::nullopt);
    const auto draft = world_.AddDraft();
    {
        // The same unit is used for the seeding and the first read, so the read sees the
        // uncommitted row. If the seeding committed by itself, the row would survive the end of
        // this block and the last check would fail.
        auto work = world_.Manager().BeginWork(WorkKind::Write);
        sections_.SeedNewDraft(work, draft);
        EXPECT_EQ(sections_.GetByDraftId(work, draft).size(), 1u);
        // Not committed: rolled back when the unit ends.
    }
    EXPECT_TRUE(sections_.GetByDraftId(Committed(sections_), draft).empty());
}

TEST_F(BackMatterSectionRepositoryTest, InsertStoresEveryMemberAndANullNameAsEmptyText) {
    const auto draft = world_.AddDraft();
    auto section = BackMatterSectionRepository::CreateDefault(draft);
    // The insert turns a null name into empty text, while a null content stays null. The two are
    // checked apart, the name also directly in the table.
    section.Name = std::nullopt;
    section.Content = std::nullopt;
    // 7.25 has an exact binary form, so it can be compared for equality after the round trip
    // through the database.
    section.Position = 7.25;
    section.Hidden = true;
    const auto inserted = sections_.Insert(Committed(sections_), section);

    ASSERT_GT(inserted.Id, 0);
    EXPECT_EQ(world_.Scalar("SELECT name FROM back_matter_section WHERE id = " + std::to_string(inserted.Id)), "");
    const auto read = sections_.GetById(Committed(sections_), inserted.Id);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Name, "");
    EXPECT_FALSE(read->Content.has_value());
    EXPECT_EQ(read->Position, 7.25);
    EXPECT_TRUE(read->Hidden);
    EXPECT_EQ(read->DraftId, draft);
    EXPECT_EQ(read->CreatedOn, section.CreatedOn);
    EXPECT_EQ(sections_.GetMaxPosition(Committed(sections_), draft), 7.25);
    // A draft without sections has a maximum of 0, so adding one to it gives the first section
    // position 1.
    EXPECT_EQ(sections_.GetMaxPosition(Committed(sections_), draft + 100), 0.0);
}

TEST_F(BackMatterSectionRepositoryTest, MissingSectionsAreNoErrors) {
    // A draft exists, so the calls below miss only because of the section id and not because the
    // world is empty.
    world_.AddDraft();
    constexpr std::int32_t missing = 4242;
    EXPECT_FALSE(sections_.GetById(Committed(sections_), missing).has_value());
    EXPECT_FALSE(sections_.Share(Committed(sections_), missing).has_value());
    EXPECT_FALSE(sections_.Customize(Committed(sections_), missing));
    EXPECT_FALSE(sections_.ResetToShared(Committed(sections_), missing));
    EXPECT_FALSE(sections_.ApplyToShared(Committed(sections_), missing));
    EXPECT_FALSE(sections_.Delete(Committed(sections_), missing));
    EXPECT_FALSE(sections_.UpdateColumn(Committed(sections_), missing, BackMatterColumn::Name, "x"));
    // A move that finds no row reports failure but still returns a list, which is present and
    // empty. A caller can walk it without first testing whether it is there.
    const auto moved = sections_.UpdatePosition(Committed(sections_), missing, 3);
    EXPECT_FALSE(moved.Success);
    ASSERT_TRUE(moved.RenormalizedPositions.has_value());
    EXPECT_TRUE(moved.RenormalizedPositions->empty());
    EXPECT_TRUE(sections_.GetByDraftId(Committed(sections_), missing).empty());
}

enum class State { Owned, Following, Customized };

// One row of the transition table. The to field is also filled in when changed is false, and then
// repeats the starting state. The act field wraps the operation so that calls with different
// results fit one signature.
struct TransitionCase {
    const char* name;
    State from;
    std::function<bool(BackMatterSectionRepository&, std::int32_t)> act;
    bool changed;
    State to;
};

class BackMatterTransitionTest : public ::testing::TestWithParam<TransitionCase> {};

State StateOf(const wire::BackMatterSection& section) {
    // The shared id is tested first, so a section without one counts as owned whatever its
    // customized flag says.
    if (!section.SharedSectionId) return State::Owned;
    return section.Customized ? State::Customized : State::Following;
}

TEST_P(BackMatterTransitionTest, ChangesOnlyFromTheRightState) {
    const auto& param = GetParam();
    BackMatterTestWorld world;
    const auto draft = world.AddDraft();
    std::int32_t id = 0;
    if (param.from == State::Owned) {
        id = world.AddOwned(draft, "Notes", R"({"ops":[{"insert":"Mine\n"}]})").Id;
    } else {
        const auto shared = world.AddShared("Shared", R"({"ops":[{"insert":"Ours\n"}]})");
        // The reference is inserted directly instead of through seeding, so the test controls the
        // shared section and gets the new row's id back.
        id = world.Sections()
                 .Insert(Committed(world.Sections()), BackMatterSectionRepository::CreateReference(draft, shared.Id, 1))
                 .Id;
        // The customized state is reached by customizing a follower, the same path the repository
        // offers its callers. The assertion stops the test if this setup step fails, before it
        // could blame the operation under test.
        if (param.from == State::Customized) {
            ASSERT_TRUE(world.Sections().Customize(Committed(world.Sections()), id));
        }
    }
    // Taken after the setup, so the comparison below covers only what the tested operation did.
    const auto before = world.Sections().GetById(Committed(world.Sections()), id);

    bool changed = param.act(world.Sections(), id);

    EXPECT_EQ(changed, param.changed);
    const auto after = world.Sections().GetById(Committed(world.Sections()), id);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(StateOf(*after), param.to);
    // A refused operation must leave the row as it was. For the stamp only its presence is
    // compared, since a customized row may already carry one from the setup.
    if (!param.changed) {
        EXPECT_EQ(after->Name, before->Name);
        EXPECT_EQ(after->Content, before->Content);
        EXPECT_EQ(after->UpdatedOn.has_value(), before->UpdatedOn.has_value());
    } else {
        EXPECT_TRUE(after->UpdatedOn.has_value());
    }
}

bool DoCustomize(BackMatterSectionRepository& r, std::int32_t id) {
    return r.Customize(Committed(r), id);
}
bool DoReset(BackMatterSectionRepository& r, std::int32_t id) {
    return r.ResetToShared(Committed(r), id);
}
bool DoApply(BackMatterSectionRepository& r, std::int32_t id) {
    return r.ApplyToShared(Committed(r), id);
}
// Share returns the new shared section or nothing, so having a value is what counts as a change
// here.
bool DoShare(BackMatterSectionRepository& r, std::int32_t id) {
    return r.Share(Committed(r), id).has_value();
}

// Three states times four operations give twelve cases, and each operation succeeds from exactly
// one state: customize from following, reset and apply from customized, share from owned. The case
// names become the test names, so they must be unique and use only characters GoogleTest accepts.
// A new operation needs a row for each state.
INSTANTIATE_TEST_SUITE_P(
    States, BackMatterTransitionTest,
    ::testing::Values(TransitionCase{"CustomizeOwned", State::Owned, DoCustomize, false, State::Owned},
                      TransitionCase{"CustomizeFollowing", State::Following, DoCustomize, true, State::Customized},
                      TransitionCase{"CustomizeCustomized", State::Customized, DoCustomize, false, State::Customized},
                      TransitionCase{"ResetOwned", State::Owned, DoReset, false, State::Owned},
                      TransitionCase{"ResetFollowing", State::Following, DoReset, false, State::Following},
                      TransitionCase{"ResetCustomized", State::Customized, DoReset, true, State::Following},
                      TransitionCase{"ApplyOwned", State::Owned, DoApply, false, State::Owned},
                      TransitionCase{"ApplyFollowing", State::Following, DoApply, false, State::Following},
                      TransitionCase{"ApplyCustomized", State::Customized, DoApply, true, State::Following},
                      TransitionCase{"ShareOwned", State::Owned, DoShare, true, State::Following},
                      TransitionCase{"ShareFollowing", State::Following, DoShare, false, State::Following},
                      TransitionCase{"ShareCustomized", State::Customized, DoShare, false, State::Customized}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackMatterSectionRepositoryTest, CustomizingAFollowerOfAnEmptySharedSectionStoresTheEmptyDocument) {
    const auto draft = world_.AddDraft();
    // The shared section has a null text on purpose, the one case where customizing has no text to
    // copy.
    const auto shared = world_.AddShared("Glossary", std::nullopt);
    const auto id =
        sections_.Insert(Committed(sections_), BackMatterSectionRepository::CreateReference(draft, shared.Id, 1)).Id;

    ASSERT_TRUE(sections_.Customize(Committed(sections_), id));
    const auto read = sections_.GetById(Committed(sections_), id);
    EXPECT_EQ(read->Name, "Glossary");
    // Customizing fills in the empty document instead of storing the null. The name is copied from
    // the shared section.
    EXPECT_EQ(read->Content, kEmpty);
    EXPECT_TRUE(read->Customized);
}

TEST_F(BackMatterSectionRepositoryTest, SharingAddsAFollowerAtTheEndOfEveryOtherDraft) {
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    const auto c = world_.AddDraft("C");
    // B starts with sections at 1 and 2 and C with none, so the follower's place differs: 3 at the
    // end of B, but 1 in C.
    world_.AddOwned(b, "One", kEmpty);
    world_.AddOwned(b, "Two", kEmpty);
    const auto own = world_.AddOwned(a, "Author's Note", std::nullopt);

    const auto shared = sections_.Share(Committed(sections_), own.Id);

    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->Name, "Author's Note");
    EXPECT_EQ(shared->Content, kEmpty);  // a NULL text is shared as the empty document
    // It is the first shared section in this world, so its position is 1 regardless of where the
    // original sits in its draft.
    EXPECT_EQ(shared->Position, 1.0);
    EXPECT_EQ(shared_.GetAll(Committed(shared_)).size(), 1u);

    // The original row is turned into a follower in place and keeps its id, so references to it
    // stay valid.
    const auto inA = sections_.GetById(Committed(sections_), own.Id);
    EXPECT_EQ(inA->SharedSectionId, shared->Id);
    EXPECT_EQ(inA->Name, "Author's Note");
    EXPECT_FALSE(inA->Customized);
    // The draft that shared the section must not also receive a new follower, or it would show the
    // section twice.
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM back_matter_section WHERE draft_id = " + std::to_string(a)), "1");

    const auto inB = sections_.GetByDraftId(Committed(sections_), b);
    EXPECT_EQ(Names(inB), (std::vector<std::string>{"One", "Two", "Author's Note"}));
    // One past B's highest position, 2.
    EXPECT_EQ(inB.back().Position, 3.0);
    EXPECT_EQ(inB.back().SharedSectionId, shared->Id);
    const auto inC = sections_.GetByDraftId(Committed(sections_), c);
    ASSERT_EQ(inC.size(), 1u);
    EXPECT_EQ(inC[0].Position, 1.0);

    // The section already follows a shared one, so a second share is refused and must not add a
    // duplicate shared section.
    EXPECT_FALSE(sections_.Share(Committed(sections_), own.Id).has_value());
    EXPECT_EQ(shared_.GetAll(Committed(shared_)).size(), 1u);
}

TEST_F(BackMatterSectionRepositoryTest, AFailingShareLeavesNothingBehind) {
    // The trigger below fires only for inserts into B. The shared section and the change to A's
    // own row are therefore let through, and the failure comes when part of the work is already
    // written.
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    const auto own = world_.AddOwned(a, "Epilogue", R"({"ops":[{"insert":"End\n"}]})");
    // The follower for B is the last row the share writes; make it fail.
    world_.Execute("CREATE TRIGGER refuse BEFORE INSERT ON back_matter_section WHEN NEW.draft_id = " +
                   std::to_string(b) + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    EXPECT_THROW(sections_.Share(Committed(sections_), own.Id), DatabaseError);

    // All the writes stand or fall together: the new shared section is gone, and A's section is
    // owned again with its old name and text.
    EXPECT_TRUE(shared_.GetAll(Committed(shared_)).empty());
    const auto read = sections_.GetById(Committed(sections_), own.Id);
    EXPECT_FALSE(read->SharedSectionId.has_value());
    EXPECT_EQ(read->Name, "Epilogue");
    EXPECT_EQ(read->Content, R"({"ops":[{"insert":"End\n"}]})");
}

TEST_F(BackMatterSectionRepositoryTest, ApplyingPushesTheTextToEveryFollowerButNotToOtherCopies) {
    const auto shared = world_.AddShared("About the Author", kEmpty);
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    const auto c = world_.AddDraft("C");
    // Every draft starts as a follower of the same shared section. A and C are then customized,
    // which leaves B as the only follower.
    for (const auto draft : {a, b, c}) sections_.SeedNewDraft(Committed(sections_), draft);
    const auto inA = sections_.GetByDraftId(Committed(sections_), a)[0].Id;
    const auto inC = sections_.GetByDraftId(Committed(sections_), c)[0].Id;
    ASSERT_TRUE(sections_.Customize(Committed(sections_), inA));
    ASSERT_TRUE(sections_.Customize(Committed(sections_), inC));
    // The edits come after customizing, so they go to the draft's own copy and leave the shared
    // section alone.
    ASSERT_TRUE(sections_.UpdateColumn(Committed(sections_), inA, BackMatterColumn::Name, "About Me"));
    ASSERT_TRUE(sections_.UpdateColumn(Committed(sections_), inA, BackMatterColumn::Content,
                                       R"({"ops":[{"insert":"Bio\n"}]})"));
    ASSERT_TRUE(sections_.UpdateColumn(Committed(sections_), inC, BackMatterColumn::Content,
                                       R"({"ops":[{"insert":"Other\n"}]})"));
    // Customized copies don't count as followers, so of the three drafts only B is counted.
    EXPECT_EQ(shared_.Count(Committed(shared_), shared.Id, SharedSectionCount::Followers), 1);

    // Name and content of A's copy go to the shared section, and A then becomes a plain follower
    // again.
    ASSERT_TRUE(sections_.ApplyToShared(Committed(sections_), inA));

    EXPECT_EQ(shared_.GetAll(Committed(shared_))[0].Name, "About Me");
    EXPECT_EQ(shared_.GetAll(Committed(shared_))[0].Content, R"({"ops":[{"insert":"Bio\n"}]})");
    EXPECT_TRUE(shared_.GetAll(Committed(shared_))[0].UpdatedOn.has_value());
    const auto afterA = sections_.GetById(Committed(sections_), inA);
    EXPECT_FALSE(afterA->Customized);
    EXPECT_EQ(afterA->Name, "About Me");
    // B was never edited itself, yet it reads the new text because it follows the shared section.
    EXPECT_EQ(sections_.GetByDraftId(Committed(sections_), b)[0].Content, R"({"ops":[{"insert":"Bio\n"}]})");
    // C is customized and keeps its own text until it is reset or applied itself.
    EXPECT_EQ(sections_.GetById(Committed(sections_), inC)->Content, R"({"ops":[{"insert":"Other\n"}]})");
    // A has rejoined B, so there are 2 followers. Usage also counts the customized copy in C,
    // which makes 3.
    EXPECT_EQ(shared_.Count(Committed(shared_), shared.Id, SharedSectionCount::Followers), 2);
    EXPECT_EQ(shared_.Count(Committed(shared_), shared.Id, SharedSectionCount::Usage), 3);
}

TEST_F(BackMatterSectionRepositoryTest, HiddenFlagsAreSetPerDraftWithoutStampingUpdates) {
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    const auto a1 = world_.AddOwned(a, "One", kEmpty).Id;
    const auto a2 = world_.AddOwned(a, "Two", kEmpty).Id;
    const auto b1 = world_.AddOwned(b, "Other", kEmpty).Id;

    // The list is the full set of hidden sections for draft A, not an addition to it: a2 is hidden
    // because it is listed, and a1 is shown because it is not. The id b1 is ignored since it
    // belongs to draft B.
    EXPECT_TRUE(sections_.UpdateHidden(Committed(sections_), a, {a2, b1}));
    EXPECT_FALSE(sections_.GetById(Committed(sections_), a1)->Hidden);
    EXPECT_TRUE(sections_.GetById(Committed(sections_), a2)->Hidden);
    EXPECT_FALSE(sections_.GetById(Committed(sections_), b1)->Hidden);  // another draft's id hides nothing there

    // An empty list therefore shows every section of the draft again.
    EXPECT_TRUE(sections_.UpdateHidden(Committed(sections_), a, {}));
    EXPECT_FALSE(sections_.GetById(Committed(sections_), a2)->Hidden);
    // The count covers both drafts, so neither hiding nor showing may leave an update stamp on a
    // row.
    EXPECT_EQ(world_.Scalar("SELECT COUNT(*) FROM back_matter_section WHERE updated_on IS NOT NULL"), "0");
}

TEST_F(BackMatterSectionRepositoryTest, MovesRenumberTheDraftOnlyWhenNeighboursCollapse) {
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    const auto first = world_.AddOwned(a, "First", kEmpty).Id;    // 1
    const auto second = world_.AddOwned(a, "Second", kEmpty).Id;  // 2
    const auto third = world_.AddOwned(a, "Third", kEmpty).Id;    // 3
    const auto elsewhere = world_.AddOwned(b, "Elsewhere", kEmpty).Id;
    // Gives B's section the same position as First in A. If the check for close neighbours looked
    // across drafts, this pair would trigger a renumbering on the very next move.
    world_.Execute("UPDATE back_matter_section SET position = 1 WHERE id = " + std::to_string(elsewhere));

    // Third lands halfway between First at 1 and Second at 2. Both gaps are 0.5, far wider than
    // the limit, so no other row is touched and the returned list is empty.
    auto plain = sections_.UpdatePosition(Committed(sections_), third, 1.5);
    EXPECT_TRUE(plain.Success);
    EXPECT_TRUE(plain.RenormalizedPositions->empty());
    EXPECT_EQ(Names(sections_.GetByDraftId(Committed(sections_), a)),
              (std::vector<std::string>{"First", "Third", "Second"}));
    EXPECT_TRUE(sections_.GetById(Committed(sections_), third)->UpdatedOn.has_value());

    // Between First (1) and Third (1.5) but closer than 1e-9 to First.
    auto squeezed = sections_.UpdatePosition(Committed(sections_), second, 1.0000000005);
    EXPECT_TRUE(squeezed.Success);
    // The list names every section of the draft, including First, whose position was 1 before and
    // after.
    ASSERT_EQ(squeezed.RenormalizedPositions->size(), 3u);
    const std::vector<std::pair<std::int32_t, double>> expected{{first, 1}, {second, 2}, {third, 3}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*squeezed.RenormalizedPositions)[i]->Id, expected[i].first);
        EXPECT_EQ((*squeezed.RenormalizedPositions)[i]->Position, expected[i].second);
    }
    // Read back from the database, so the reported positions are shown to be the stored ones.
    EXPECT_EQ(Positions(sections_.GetByDraftId(Committed(sections_), a)), (std::vector<double>{1, 2, 3}));
    // The renumbering must stay inside the moved section's draft.
    EXPECT_EQ(sections_.GetById(Committed(sections_), elsewhere)->Position, 1.0);
    // The renumbering writes positions only.
    EXPECT_FALSE(sections_.GetById(Committed(sections_), first)->UpdatedOn.has_value());
}

TEST_F(BackMatterSectionRepositoryTest, ColumnUpdatesWriteTheFixedColumnAndNulls) {
    const auto draft = world_.AddDraft();
    const auto id = world_.AddOwned(draft, "Notes", kEmpty).Id;

    EXPECT_TRUE(sections_.UpdateColumn(Committed(sections_), id, BackMatterColumn::Name, "Afterword"));
    // Null is a valid content and clears the column. For the name, an update passes the null on to
    // the database, which rejects it, unlike an insert, which stores empty text in its place.
    EXPECT_TRUE(sections_.UpdateColumn(Committed(sections_), id, BackMatterColumn::Content, std::nullopt));
    const auto read = sections_.GetById(Committed(sections_), id);
    EXPECT_EQ(read->Name, "Afterword");
    EXPECT_FALSE(read->Content.has_value());
    EXPECT_TRUE(read->UpdatedOn.has_value());
    // The name column refuses NULL; the database's error reaches the caller.
    EXPECT_THROW(sections_.UpdateColumn(Committed(sections_), id, BackMatterColumn::Name, std::nullopt), DatabaseError);
}

TEST_F(BackMatterSectionRepositoryTest, DeletingRemovesOneRowAndDraftsTakeTheirSectionsAlong) {
    const auto a = world_.AddDraft("A");
    const auto b = world_.AddDraft("B");
    const auto one = world_.AddOwned(a, "One", kEmpty).Id;
    world_.AddOwned(a, "Two", kEmpty);
    world_.AddOwned(b, "Kept", kEmpty);

    EXPECT_TRUE(sections_.Delete(Committed(sections_), one));
    // The second delete finds no row and reports false, so a repeated delete is not an error.
    EXPECT_FALSE(sections_.Delete(Committed(sections_), one));
    EXPECT_EQ(Names(sections_.GetByDraftId(Committed(sections_), a)), (std::vector<std::string>{"Two"}));

    // The draft is removed with plain SQL and not through the repository, so its sections must be
    // taken along by the database itself.
    world_.Execute("DELETE FROM draft WHERE id = " + std::to_string(a));
    EXPECT_TRUE(sections_.GetByDraftId(Committed(sections_), a).empty());
    // Draft B's section is the control: only the deleted draft's rows may go.
    EXPECT_EQ(Names(sections_.GetByDraftId(Committed(sections_), b)), (std::vector<std::string>{"Kept"}));
}

TEST(BackMatterSectionRepositoryWithoutWorld, RaisesAnError) {
    // This manager never opened a world. The repository can still be built on it, and the error
    // comes only when it is used.
    auto manager = std::make_shared<WorldConnectionManager>();
    BackMatterSectionRepository sections(manager);
    EXPECT_THROW(sections.GetByDraftId(Committed(sections), 1), InvalidOperationError);
    // A write must raise the same error as the read above, and must not return false as it does
    // for a missing section.
    EXPECT_THROW(sections.Delete(Committed(sections), 1), InvalidOperationError);
}

}  // namespace
}  // namespace orv::storage
