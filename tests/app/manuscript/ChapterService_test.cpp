// The chapter service on real project databases: chapters and part pages at the end of a draft, edits, deletes.
#include "app/manuscript/ChapterService.h"

#include <gtest/gtest.h>

#include "app/manuscript/DraftServiceTestWorld.h"
#include "storage/StorageError.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

using testing::DraftServiceTestWorld;
using testing::kEmptyDocument;

// Runs chapter creation, editing and deletion through the chapter service and checks both the
// returned results and the rows left in the database. A test builds its own world, and the first
// test builds one per case, so no rows carry over. Drafts are added bare, which means the first
// chapter a test creates is the only one in its draft and gets position 1. Refusals come back as
// empty or unsuccessful results, while a broken foreign key surfaces as an exception.
TEST(ChapterServiceTest, NewChaptersGoLastWithWhatTheirKindNeeds) {
    struct Case {
        const char* Name;
        std::int32_t Kind;
        std::optional<std::string> Content;
        bool HasScene;
    };
    const Case cases[] = {
        {"chapter of scenes", 0, std::nullopt, true},
        {"part page", 1, kEmptyDocument, false},
        {"unknown kind", 7, std::nullopt, false},
    };
    for (const Case& c : cases) {
        DraftServiceTestWorld world;
        const auto draft = world.AddBareDraft(world.AddBook());
        const auto first = world.ChapterServ->CreateChapter(draft, "First", 0);
        EXPECT_EQ(first.Chapter->Position, 1) << c.Name;
        // Moves the first chapter so that the next position has to come from stored positions: 3.5
        // + 1 = 4.5. Counting chapters instead would give 2 and fail the check below.
        world.Chapters->UpdatePosition(Committed(world.Chapters), first.Chapter->Id, 3.5);

        const auto result = world.ChapterServ->CreateChapter(draft, "Next", c.Kind);
        ASSERT_TRUE(result.Chapter.has_value()) << c.Name;
        EXPECT_EQ(result.Chapter->Position, 4.5) << c.Name;
        EXPECT_EQ(result.Chapter->Type, c.Kind) << c.Name;
        EXPECT_EQ(result.Chapter->Content, c.Content) << c.Name;
        // The stored row is checked as well as the returned one. The last entry is the new
        // chapter, which has both the later insert and the higher position.
        EXPECT_EQ(world.Chapters->GetByDraftId(Committed(world.Chapters), draft).back().Content, c.Content) << c.Name;
        EXPECT_EQ(result.Scene.has_value(), c.HasScene) << c.Name;
        // Kind 7 is accepted and stored as given, but gets neither a scene nor content; only kind
        // 0 brings a scene.
        EXPECT_EQ(world.Count("scene", "chapter_id = " + std::to_string(result.Chapter->Id)), c.HasScene ? 1 : 0);
        if (c.HasScene) {
            EXPECT_EQ(result.Scene->Name, "Scene 1");
            EXPECT_EQ(result.Scene->ChapterId, result.Chapter->Id);
            EXPECT_EQ(result.Scene->Position, 1);
            EXPECT_EQ(result.Scene->Content, kEmptyDocument);
        }
    }
}

TEST(ChapterServiceTest, BlankTitlesAreRefused) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    const auto id = world.ChapterServ->CreateChapter(draft, "Kept", 0).Chapter->Id;
    // The three forms of blank are an absent title, an empty one and one of spaces only.
    for (const std::optional<std::string>& title :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("  ")}) {
        const auto created = world.ChapterServ->CreateChapter(draft, title, 0);
        EXPECT_FALSE(created.Chapter.has_value());
        EXPECT_FALSE(created.Scene.has_value());
        // The title-only update explains its refusal with a message, while the full update below
        // refuses the same title without one.
        EXPECT_EQ(world.ChapterServ->UpdateChapterTitle(id, title).Message, "Title cannot be null or empty");
        wire::Chapter chapter;
        chapter.Id = id;
        chapter.Title = title;
        const auto refused = world.ChapterServ->UpdateChapter(chapter);
        EXPECT_FALSE(refused.Success);
        EXPECT_FALSE(refused.Message.has_value());
    }
    // One row with its first title shows that none of the refused creates or updates wrote
    // anything.
    EXPECT_EQ(world.Count("chapter"), 1);
    EXPECT_EQ(world.Scalar("SELECT title FROM chapter"), "Kept");
}

TEST(ChapterServiceTest, AChapterInAMissingDraftFailsOnTheForeignKey) {
    DraftServiceTestWorld world;
    EXPECT_THROW(world.ChapterServ->CreateChapter(42, "Lost", 0), storage::DatabaseError);
    EXPECT_EQ(world.Count("chapter"), 0);
}

TEST(ChapterServiceTest, UpdateKeepsPlaceKindAndDraft) {
    DraftServiceTestWorld world;
    const auto book = world.AddBook();
    const auto draft = world.AddBareDraft(book);
    const auto other = world.AddBareDraft(book);
    auto chapter = *world.ChapterServ->CreateChapter(draft, "Part One", 1).Chapter;
    // Every value set here differs from the stored one, so a field wrongly taken from the request
    // would show. Only the title may change: position stays 1 rather than 50, and type stays 1
    // rather than 0.
    chapter.Title = "Part I";
    chapter.Position = 50;
    chapter.Type = 0;
    chapter.DraftId = other;
    EXPECT_TRUE(world.ChapterServ->UpdateChapter(chapter).Success);
    const auto read = world.ChapterServ->GetChapters(draft).at(0);
    EXPECT_EQ(read.Title, "Part I");
    EXPECT_EQ(read.Position, 1);
    EXPECT_EQ(read.Type, 1);
    EXPECT_TRUE(world.ChapterServ->GetChapters(other).empty());
    // No chapter has this id, so the update matches nothing and has to report failure.
    chapter.Id = 999;
    EXPECT_FALSE(world.ChapterServ->UpdateChapter(chapter).Success);
}

TEST(ChapterServiceTest, DeleteTakesTheScenesAndReportsUnknownChapters) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    const auto created = world.ChapterServ->CreateChapter(draft, "One", 0);
    world.WriteImage("Chapters", std::to_string(created.Chapter->Id) + ".png");
    EXPECT_TRUE(world.ChapterServ->DeleteChapter(created.Chapter->Id).Success);
    EXPECT_EQ(world.Count("scene"), 0);
    // The header image file is left in place.
    EXPECT_TRUE(std::filesystem::exists(world.ImageFile("Chapters", std::to_string(created.Chapter->Id) + ".png")));
    // The same id is deleted twice; by now its row is gone, so it counts as unknown.
    const auto unknown = world.ChapterServ->DeleteChapter(created.Chapter->Id);
    EXPECT_FALSE(unknown.Success);
    EXPECT_EQ(unknown.Message, "Chapter not found");
}

}  // namespace
}  // namespace orv::app
