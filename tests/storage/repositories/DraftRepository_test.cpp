// The draft store on real project databases: the hidden front-matter text, the one-transaction copy, columns,
// cascades.
#include "storage/repositories/DraftRepository.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/DraftTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::DraftTestWorld;
using testing::kEmptyDocument;
using Ints = std::vector<std::int32_t>;

// ParseHiddenFrontMatter is static, so this table needs no database. The text is cut at commas,
// each piece is trimmed, and pieces that are not a whole 32-bit number are dropped without an
// error. A repeat keeps its first place: ",3, 1,word,3," gives 3, then 1, and the second 3 adds
// nothing.
TEST(DraftRepositoryTest, HiddenTextReadsAsDistinctNumbersInFirstSeenOrder) {
    struct Case {
        const char* Name;
        std::optional<std::string> Text;
        Ints Expected;
    };
    // The two large values sit on either side of the 32-bit range: 2147483648 is one above the
    // maximum and is skipped rather than wrapped, while -2147483648 is the minimum and is kept.
    // Range here means the integer type only, so 9 and 42 pass through untouched.
    const Case cases[] = {
        {"absent", std::nullopt, {}},
        {"empty", "", {}},
        {"plain", "0,5", {0, 5}},
        {"commas at the ends, spaces, repeat and a word", ",3, 1,word,3,", {3, 1}},
        {"white space only pieces", " , ,\t", {}},
        {"signs", "+2,-1", {2, -1}},
        {"outside the known range survives", "9,42", {9, 42}},
        {"beyond 32 bits is skipped", "2147483648,4", {4}},
        {"smallest 32-bit value", "-2147483648", {-2147483648}},
        {"inner spaces break a number", "1 2,3", {3}},
        {"decimal point is no integer", "1.5,2", {2}},
    };
    for (const Case& c : cases) {
        // The case name is printed on failure, and EXPECT lets the remaining cases run.
        EXPECT_EQ(DraftRepository::ParseHiddenFrontMatter(c.Text), c.Expected) << c.Name;
    }
}

// An absent list and an empty list both become empty text, so the difference between them is lost
// once written; the parser turns that text back into an empty list. Numbers are joined without
// spaces and in the given order, with no sorting.
TEST(DraftRepositoryTest, HiddenTextIsWrittenAsCommaJoinedNumbers) {
    EXPECT_EQ(DraftRepository::SerializeHiddenFrontMatter(std::nullopt), "");
    EXPECT_EQ(DraftRepository::SerializeHiddenFrontMatter(Ints{}), "");
    EXPECT_EQ(DraftRepository::SerializeHiddenFrontMatter(Ints{0, 5}), "0,5");
    EXPECT_EQ(DraftRepository::SerializeHiddenFrontMatter(Ints{-1, 12}), "-1,12");
}

// Insert stores the foreword but passes over the image path and the hidden list, even when the
// caller fills them. A draft that needs either must get it through UpdateColumn after the insert.
TEST(DraftRepositoryTest, InsertLeavesImageAndHiddenListAtTheirDefaults) {
    DraftTestWorld world;
    const auto book = world.AddBook();
    wire::Draft draft;
    draft.Name = "Second";
    draft.BookId = book;
    draft.Foreword = kEmptyDocument;
    // This value and the hidden list below differ from what is expected back, so an Insert that
    // began to store them would fail the test.
    draft.DefaultChapterImagePath = "ignored.png";
    draft.HiddenFrontMatter = Ints{1};
    draft.CreatedOn = json::DateTime::UtcNow();
    const auto id = world.Drafts.Insert(Committed(world.Drafts), draft).Id;
    const auto read = world.Drafts.GetById(Committed(world.Drafts), id);
    EXPECT_EQ(read->Foreword, kEmptyDocument);
    EXPECT_FALSE(read->DefaultChapterImagePath.has_value());
    EXPECT_EQ(read->HiddenFrontMatter, Ints{});
    EXPECT_FALSE(read->UpdatedOn.has_value());
    // The raw column is read because GetById gives an empty list for empty text. Scalar would
    // answer "NULL" for a null column, so this pins the stored default to empty text.
    EXPECT_EQ(world.Scalar("SELECT hidden_front_matter FROM draft WHERE id = " + std::to_string(id)), "");
}

// Pairs each enum value with its SQL column name, writes through the store and reads back with
// plain SQL, so a wrong mapping inside the store cannot hide behind its own read.
TEST(DraftRepositoryTest, UpdateColumnWritesTheNamedColumnOnly) {
    DraftTestWorld world;
    const auto draft = world.AddDraft(world.AddBook());
    struct Case {
        DraftColumn Column;
        const char* Name;
    };
    for (const Case& c : {Case{DraftColumn::Copyright, "copyright"}, Case{DraftColumn::Dedication, "dedication"},
                          Case{DraftColumn::Foreword, "foreword"}, Case{DraftColumn::Introduction, "introduction"},
                          Case{DraftColumn::DefaultChapterImagePath, "default_chapter_image_path"}}) {
        ASSERT_TRUE(
            world.Drafts.UpdateColumn(Committed(world.Drafts), draft, c.Column, std::string("value of ") + c.Name));
        // No WHERE is needed, since this world holds exactly one draft.
        EXPECT_EQ(world.Scalar(std::string("SELECT ") + c.Name + " FROM draft"), std::string("value of ") + c.Name);
        // Passing nullopt clears the column to SQL NULL, not to empty text.
        ASSERT_TRUE(world.Drafts.UpdateColumn(Committed(world.Drafts), draft, c.Column, std::nullopt));
        EXPECT_EQ(world.Scalar(std::string("SELECT ") + c.Name + " FROM draft"), "NULL");
    }
    // The hidden list goes in as ready-made text, not as numbers. It reads back as 5, 0, so the
    // stored order survives.
    ASSERT_TRUE(world.Drafts.UpdateColumn(Committed(world.Drafts), draft, DraftColumn::HiddenFrontMatter, "5,0"));
    EXPECT_EQ(world.Drafts.GetById(Committed(world.Drafts), draft)->HiddenFrontMatter, (Ints{5, 0}));
    EXPECT_TRUE(world.Drafts.GetById(Committed(world.Drafts), draft)->UpdatedOn.has_value());
    // An id without a draft is an ordinary outcome for all three update methods: they return false
    // instead of throwing, so callers have to look at the result.
    EXPECT_FALSE(world.Drafts.UpdateColumn(Committed(world.Drafts), 99, DraftColumn::Foreword, "x"));
    EXPECT_FALSE(world.Drafts.UpdateName(Committed(world.Drafts), 99, "x"));
    EXPECT_FALSE(world.Drafts.UpdateDefaultChapterImagePlacement(Committed(world.Drafts), 99, 1));
}

// Deleting the draft row also removes what hangs below it, down the chain from chapter to scene to
// snapshot. The book is a parent, not a child, and its pointer to the current draft is not reset.
TEST(DraftRepositoryTest, DeleteCascadesButLeavesTheBooksCurrentDraftId) {
    DraftTestWorld world;
    const auto book = world.AddBook();
    const auto draft = world.AddDraft(book);
    // One nested call builds the whole chain, innermost first: the chapter id feeds AddScene,
    // whose id feeds InsertSnapshot.
    world.Scenes.InsertSnapshot(Committed(world.Scenes), world.AddScene(world.AddChapter(draft, "One", 1), "S", 1),
                                kEmptyDocument);
    world.AddMap(draft, 1);
    world.BackMatter.SeedNewDraft(Committed(world.BackMatter), draft);
    world.Books.UpdateCurrentDraftId(Committed(world.Books), book, draft);

    ASSERT_TRUE(world.Drafts.Delete(Committed(world.Drafts), draft));
    for (const char* table : {"draft", "chapter", "scene", "scene_snapshot", "map", "back_matter_section"}) {
        EXPECT_EQ(world.Count(table), 0) << table;
    }
    // The book still names the id of a draft that no longer exists, so code reading CurrentDraftId
    // must cope with a lookup that finds nothing.
    EXPECT_EQ(world.Books.GetById(Committed(world.Books), book)->CurrentDraftId, draft);
    // A second delete finds no row and returns false.
    EXPECT_FALSE(world.Drafts.Delete(Committed(world.Drafts), draft));
}

// SetUp builds one source draft with chapters, scenes, snapshots and back matter, and the tests
// copy it and compare the result with the source. Many values are set away from their defaults,
// because a column the copy forgot would otherwise look the same on both sides.
class DraftCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        book_ = world_.AddBook();
        source_ = world_.AddDraft(book_, "Source");
        // Set by updates because Insert ignores the image path and the hidden list. The updates
        // also stamp UpdatedOn on the source, which the copy is later shown not to inherit.
        world_.Drafts.UpdateColumn(Committed(world_.Drafts), source_, DraftColumn::Dedication, "For you");
        world_.Drafts.UpdateColumn(Committed(world_.Drafts), source_, DraftColumn::DefaultChapterImagePath, "7.png");
        world_.Drafts.UpdateColumn(Committed(world_.Drafts), source_, DraftColumn::HiddenFrontMatter, "5,1");
        world_.Drafts.UpdateDefaultChapterImagePlacement(Committed(world_.Drafts), source_, 2);
        // Inserted out of order, so the copy must follow positions rather than ids.
        late_ = world_.AddChapter(source_, "Late", 3);
        early_ = world_.AddChapter(source_, "Early", 1);
        // The last argument gives this chapter type 1 instead of the builder's default 0, so a
        // copy that lost the type would show. By position the order is Early, Part, Late, although
        // Late has been inserted first.
        part_ = world_.AddChapter(source_, "Part", 2, 1);
        // Plain SQL fills the columns that AddChapter has no parameters for. The image path is
        // built from this chapter's own id, so the copy can be checked for keeping the source's
        // path.
        world_.Execute("UPDATE chapter SET subtitle = 'sub', header_image_path = '" + std::to_string(early_) +
                       ".png', header_image_placement = 2, content = 'part text' WHERE id = " + std::to_string(early_) +
                       ";");
        const auto scene = world_.AddScene(early_, "Opening", 1, R"({"ops":[{"insert":"It began.\n"}]})");
        world_.AddScene(early_, "Second", 2);
        // Only the first scene gets a word count target and snapshots: the target must travel with
        // the copy, the snapshots must not.
        world_.Scenes.UpdateWordCountTarget(Committed(world_.Scenes), scene, 1200);
        world_.Scenes.InsertSnapshot(Committed(world_.Scenes), scene, "old");
        world_.Scenes.InsertSnapshot(Committed(world_.Scenes), scene, "older");

        // Back matter: a follower of a shared section with text, a follower of one without, an owned section.
        auto withText = SharedBackMatterSectionRepository::CreateDefault();
        withText.Name = "Afterword";
        withText.Content = R"({"ops":[{"insert":"Shared words\n"}]})";
        // Insert returns the stored section, which replaces the local one.
        withText = world_.SharedBackMatter.Insert(Committed(world_.SharedBackMatter), withText);
        auto withoutText = SharedBackMatterSectionRepository::CreateDefault();
        withoutText.Name = "Notes";
        withoutText.Content = std::nullopt;
        withoutText.Position = 2;
        withoutText = world_.SharedBackMatter.Insert(Committed(world_.SharedBackMatter), withoutText);
        // This has to come after both shared inserts, because it gives the draft a following
        // section for the shared sections that exist at that moment.
        world_.BackMatter.SeedNewDraft(Committed(world_.BackMatter), source_);
        auto owned = BackMatterSectionRepository::CreateDefault(source_);
        owned.Name = "Thanks";
        // Position 3 puts the owned section behind the two followers, which fixes the index used
        // for it in the copy test.
        owned.Position = 3;
        owned.Hidden = true;
        world_.BackMatter.Insert(Committed(world_.BackMatter), owned);
    }

    // GoogleTest builds a new fixture for each test, so every test starts from its own database
    // and no copy leaks into the next one.
    DraftTestWorld world_;
    std::int32_t book_ = 0, source_ = 0, late_ = 0, early_ = 0, part_ = 0;
};

TEST_F(DraftCopyTest, CopiesRowsChaptersScenesAndBackMatter) {
    // The result carries the new draft and a map from source chapter ids to the ids of their
    // copies.
    const auto copy = world_.Drafts.CopyDraft(Committed(world_.Drafts), source_, "Copy");
    const auto draft = world_.Drafts.GetById(Committed(world_.Drafts), copy.Draft.Id);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->Name, "Copy");
    EXPECT_EQ(draft->BookId, book_);
    EXPECT_EQ(draft->Dedication, "For you");
    EXPECT_EQ(draft->DefaultChapterImagePath, "7.png");
    EXPECT_EQ(draft->DefaultChapterImagePlacement, 2);
    EXPECT_EQ(draft->HiddenFrontMatter, (Ints{5, 1}));
    // The source has been updated, but the copy starts without an update time.
    EXPECT_FALSE(draft->UpdatedOn.has_value());

    // Both lists come from the same ordered read, so index i names a chapter and its copy. The
    // size checks below must stop the test before the loop, which indexes both lists.
    const auto source = world_.Chapters.GetByDraftId(Committed(world_.Chapters), source_);
    const auto chapters = world_.Chapters.GetByDraftId(Committed(world_.Chapters), copy.Draft.Id);
    ASSERT_EQ(chapters.size(), 3u);
    ASSERT_EQ(copy.ChapterIdMap.size(), 3u);
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].Title, source[i].Title);
        EXPECT_EQ(chapters[i].Subtitle, source[i].Subtitle);
        EXPECT_EQ(chapters[i].Position, source[i].Position);
        EXPECT_EQ(chapters[i].Type, source[i].Type);
        EXPECT_EQ(chapters[i].Content, source[i].Content);
        // The path is copied as it stands and still contains the source chapter's id. The store
        // does not rewrite it for the new chapter.
        EXPECT_EQ(chapters[i].HeaderImagePath, source[i].HeaderImagePath);
        EXPECT_EQ(chapters[i].HeaderImagePlacement, source[i].HeaderImagePlacement);
        // The map is keyed by source id. A chapter missing from it makes at() throw, which fails
        // the test as well.
        EXPECT_EQ(copy.ChapterIdMap.at(source[i].Id), chapters[i].Id);
        EXPECT_FALSE(chapters[i].UpdatedOn.has_value());
    }

    const auto scenes = world_.Scenes.GetByChapterId(Committed(world_.Scenes), copy.ChapterIdMap.at(early_));
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0].Name, "Opening");
    EXPECT_EQ(scenes[0].Content, R"({"ops":[{"insert":"It began.\n"}]})");
    EXPECT_EQ(scenes[0].WordCountTarget, 1200);
    // Snapshots stay behind. The total of 2 on the next line is the source's own pair, so none was
    // added or moved.
    EXPECT_TRUE(world_.Scenes.GetSnapshots(Committed(world_.Scenes), scenes[0].Id).empty());
    EXPECT_EQ(world_.Count("scene_snapshot"), 2);

    const auto sections = world_.BackMatter.GetByDraftId(Committed(world_.BackMatter), copy.Draft.Id);
    ASSERT_EQ(sections.size(), 3u);
    // A follower of a shared section with text arrives customized, holding the text of this moment.
    EXPECT_EQ(sections[0].Name, "Afterword");
    // A customized section keeps its link to the shared section. SharedSectionId alone therefore
    // does not tell whether a section still follows the shared text; Customized has to be read
    // with it.
    EXPECT_TRUE(sections[0].SharedSectionId.has_value());
    EXPECT_TRUE(sections[0].Customized);
    // A follower of a shared section without text stays a follower.
    EXPECT_EQ(sections[1].Name, "Notes");
    EXPECT_TRUE(sections[1].SharedSectionId.has_value());
    EXPECT_FALSE(sections[1].Customized);
    EXPECT_EQ(sections[2].Name, "Thanks");
    EXPECT_TRUE(sections[2].Hidden);
    EXPECT_FALSE(sections[2].SharedSectionId.has_value());

    // Title page and maps are the service's business, not the store's.
    EXPECT_EQ(world_.Count("title_page"), 0);
}

// An unknown source raises InvalidOperationError, not the false that the update and delete methods
// return. The one remaining draft is the source from SetUp.
TEST_F(DraftCopyTest, AMissingSourceFailsBeforeWriting) {
    EXPECT_THROW(world_.Drafts.CopyDraft(Committed(world_.Drafts), 999, "Copy"), InvalidOperationError);
    EXPECT_EQ(world_.Count("draft"), 1);
}

TEST_F(DraftCopyTest, AFailureInTheMiddleLeavesNothing) {
    // The counts are taken before the trigger exists and cover the source's rows alone.
    const int chapters = world_.Count("chapter");
    const int scenes = world_.Count("scene");
    const int sections = world_.Count("back_matter_section");
    // The last step of the copy fails, after the draft, chapters and scenes were written.
    world_.Execute("CREATE TRIGGER fail_copy BEFORE INSERT ON back_matter_section WHEN NEW.draft_id <> " +
                   std::to_string(source_) + " BEGIN SELECT RAISE(ABORT, 'copy interrupted'); END;");
    // In SQLite, ABORT undoes just the failing statement and leaves earlier ones of the
    // transaction in force. The unchanged counts below therefore show that the copy as a whole was
    // rolled back, not merely its last insert.
    EXPECT_THROW(world_.Drafts.CopyDraft(Committed(world_.Drafts), source_, "Copy"), DatabaseError);
    EXPECT_EQ(world_.Count("draft"), 1);
    EXPECT_EQ(world_.Count("chapter"), chapters);
    EXPECT_EQ(world_.Count("scene"), scenes);
    EXPECT_EQ(world_.Count("back_matter_section"), sections);
}

}  // namespace
}  // namespace orv::storage
