// The export request built from a real world: selection, defaults, names and ornaments.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/export/ExportService.h"
#include "app/manuscript/DraftServiceTestWorld.h"
#include "export/delta/QuillDeltaText.h"
#include "export/request/ExportErrors.h"
#include "storage/repositories/GlossaryRepository.h"

namespace {

using orv::app::ExportService;
using orv::app::testing::DraftServiceTestWorld;

// Builds export requests from a small stored book and compares them with what the options asked
// for. The fixture stores one draft holding chapter A, a part page and chapter B, then fills the
// options so that all of it is selected. A test narrows or changes those options, may store more
// records through the same helpers, and calls BuildExportRequest on a new service, which reads the
// shared world again. SetUp must store the book and draft before the chapters, and the chapters
// before their scenes, because later records carry the ids of earlier ones.
class RequestBuilding : public ::testing::Test {
protected:
    void SetUp() override {
        bookId = world.AddBook("Harbour");
        draftId = world.AddBareDraft(bookId);
        chapterA = AddChapter("A", 0, 1);
        partId = AddChapter("Act", 1, 2);
        chapterB = AddChapter("B", 0, 3);
        // Three words here and two in the next scene, so a word count shows which scenes were
        // counted.
        sceneA = AddScene(chapterA, R"({"ops":[{"insert":"one two three\n"}]})", 1);
        sceneB = AddScene(chapterB, R"({"ops":[{"insert":"four five\n"}]})", 1);
        emptyScene = AddScene(chapterB, "", 2);
        options.BookId = bookId;
        options.DraftId = draftId;
        options.FileType = 1;
        options.SelectedChapterIds = std::vector<std::int32_t>{chapterA, partId, chapterB};
        options.SelectedSceneIds = std::vector<std::int32_t>{sceneA, sceneB, emptyScene};
    }

    // Type 0 makes an ordinary chapter and type 1 a part page. The chapter goes into the fixture's
    // draft, so draftId must be set first.
    std::int32_t AddChapter(const std::string& title, std::int32_t type, double position) {
        orv::wire::Chapter chapter;
        chapter.Title = title;
        chapter.DraftId = draftId;
        chapter.Type = type;
        chapter.Position = position;
        chapter.CreatedOn = orv::json::DateTime::UtcNow();
        return world.Chapters->Insert(Committed(world.Chapters), chapter).Id;
    }
    std::int32_t AddScene(std::int32_t chapter, const std::string& content, double position) {
        orv::wire::Scene scene;
        scene.Name = "S";
        scene.ChapterId = chapter;
        scene.Position = position;
        scene.Content = content;
        scene.CreatedOn = orv::json::DateTime::UtcNow();
        return world.Scenes->Insert(Committed(world.Scenes), scene).Id;
    }
    // Each call makes a new service with its own session and exporter factory, so what carries
    // over between the requests of a test is the stored records and the options.
    ExportService Service() {
        return ExportService(world.Books, world.Drafts, world.Chapters, world.Scenes, world.BackMatter,
                             world.TitlePages, world.Glossary, world.Images, world.Inline, world.Ornaments, nullptr,
                             std::make_shared<orv::app::ExportSession>(),
                             std::make_shared<orv::app::ExporterFactory>());
    }

    DraftServiceTestWorld world;
    std::int32_t bookId = 0, draftId = 0, chapterA = 0, partId = 0, chapterB = 0;
    std::int32_t sceneA = 0, sceneB = 0, emptyScene = 0;
    orv::wire::ExportOptions options;
};

TEST_F(RequestBuilding, ManuscriptTakesSelectedScenesAndItsDefaults) {
    // Without sceneA, chapter A drops out while the part page stays, although it holds no scenes.
    // What remains is the part page at index 0 and chapter B at index 1, and the count of 2 comes
    // from "four five".
    options.SelectedSceneIds = std::vector<std::int32_t>{sceneB, emptyScene};
    options.AuthorFirstName = "Ann";
    options.PenFirstName = "Pen";
    const auto request = Service().BuildExportRequest(options);
    ASSERT_EQ(request.Chapters.size(), 2u);  // chapter A has no selected scene left
    EXPECT_TRUE(request.Chapters[0].IsActPage);
    EXPECT_EQ(request.Chapters[1].Scenes.size(), 1u);  // the empty scene is left out
    EXPECT_EQ(request.WordCount, 2);
    EXPECT_DOUBLE_EQ(request.FontSize, 12.0);
    EXPECT_FLOAT_EQ(request.LineHeight, 2.0f);
    // The distance follows the font size: 12 points are 12 / 72 = 0.1667 inch, and 0.7 is added,
    // giving about 0.8667.
    EXPECT_FLOAT_EQ(request.HeaderDistance, static_cast<float>(12.0 / 72 + 0.7));
    EXPECT_EQ(request.AuthorFirstName, "Ann");  // no pen name on a manuscript
    EXPECT_EQ(request.AuthorLastName, "");
    EXPECT_EQ(request.AuthorEmail, "");
    EXPECT_EQ(request.FontFamily, "Liberation Serif");
    EXPECT_FALSE(request.BackMatter);
}

TEST_F(RequestBuilding, ScenesThatPrintNothingAreLeftOutSoBreaksStandBetweenPrintedScenes) {
    constexpr const char* kNeverSaved = R"({"ops":[{"insert":"\n"}]})";
    const std::int32_t blankMiddle = AddScene(chapterA, kNeverSaved, 2);
    const std::int32_t spaces = AddScene(chapterA, R"({"ops":[{"insert":"  \n\n"}]})", 3);
    const std::int32_t picture = AddScene(chapterA, R"({"ops":[{"insert":{"image":"x.png"}},{"insert":"\n"}]})", 4);
    const std::int32_t blankLast = AddScene(chapterA, kNeverSaved, 5);
    // Both scenes of this chapter are selected but blank. That differs from a chapter with no
    // selected scene, which the manuscript test above sees dropped.
    const std::int32_t chapterC = AddChapter("C", 0, 4);
    const std::int32_t blankOnly = AddScene(chapterC, kNeverSaved, 1);
    const std::int32_t blankToo = AddScene(chapterC, kNeverSaved, 2);
    options.SelectedChapterIds = std::vector<std::int32_t>{chapterA, chapterC};
    options.SelectedSceneIds =
        std::vector<std::int32_t>{sceneA, blankMiddle, spaces, picture, blankLast, blankOnly, blankToo};
    for (const std::int32_t format : {0, 1}) {
        options.ExportFormat = format;
        const auto request = Service().BuildExportRequest(options);
        ASSERT_EQ(request.Chapters.size(), 2u) << format;
        // The text scene and the picture scene print; the blank ones between and after them do not.
        ASSERT_EQ(request.Chapters[0].Scenes.size(), 2u) << format;
        EXPECT_TRUE(orv::exporting::delta::QuillDeltaText::HasContent(request.Chapters[0].Scenes[0]));
        EXPECT_TRUE(orv::exporting::delta::QuillDeltaText::HasContent(request.Chapters[0].Scenes[1]));
        // A chapter that prints nothing stays in the book, with one empty scene and so no break.
        EXPECT_EQ(request.Chapters[1].Title, "C");
        EXPECT_EQ(request.Chapters[1].Scenes.size(), 1u) << format;
    }
}

TEST_F(RequestBuilding, AnUnreadableInlinePictureIsNamedByItsChapterAndScene) {
    const std::string id = "0123456789abcdef0123456789abcdef.png";
    // The file exists under the id the scene names, but its bytes are not a picture, so reading it
    // fails where a lookup would succeed.
    world.WriteImage("Inline", id, "damaged on disk");
    const std::int32_t picture =
        AddScene(chapterB, R"({"ops":[{"insert":"Look."},{"insert":{"image":")" + id + R"("}},{"insert":"\n"}]})", 3);
    options.SelectedSceneIds = std::vector<std::int32_t>{sceneA, sceneB, picture};
    options.ExportFormat = 1;
    try {
        Service().BuildExportRequest(options);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        // Searching backwards from index 0 can match only at the start, so this checks the
        // beginning of the message and leaves the reason after the colon open.
        EXPECT_EQ(
            std::string(e.what()).rfind("The inline picture in the chapter \u201CB\u201D, scene \u201CS\u201D could "
                                        "not be read: ",
                                        0),
            0u)
            << e.what();
    }
    // A manuscript shows no pictures and reads none.
    options.ExportFormat = 0;
    EXPECT_EQ(Service().BuildExportRequest(options).Chapters.size(), 3u);
}

TEST_F(RequestBuilding, SelfPublishedTakesThePenNamePartByPart) {
    options.ExportFormat = 1;
    options.PageSize = 3;
    options.PenFirstName = "Pen";
    options.AuthorFirstName = "Ann";
    options.AuthorLastName = "Lee";
    options.SelectedChapterIds = std::vector<std::int32_t>{chapterA, chapterB};
    const auto request = Service().BuildExportRequest(options);
    // Each part of the name falls back by itself: a pen first name is set and wins over Ann, no
    // pen last name is set, so Lee is used.
    EXPECT_EQ(request.AuthorFirstName, "Pen");
    EXPECT_EQ(request.AuthorLastName, "Lee");
    EXPECT_EQ(request.Chapters.size(), 2u);  // the part page is not selected
    EXPECT_DOUBLE_EQ(request.FontSize, 11.5);
    EXPECT_FLOAT_EQ(request.PageWidth, 6.0f);
    // The back matter is present but empty here, where a manuscript request has none at all.
    ASSERT_TRUE(request.BackMatter);
    EXPECT_TRUE(request.BackMatter->empty());
}

TEST_F(RequestBuilding, GlossaryJoinsInAlphabeticalOrderOnlyWhenAsked) {
    // Stored out of order, with mixed case and an accent. A plain byte comparison would give
    // Brine, apple, zephyr, Éclair, so the expected order needs a comparison that ignores case and
    // places É with E.
    for (const char* word : {"zephyr", "Éclair", "apple", "Brine"}) {
        orv::wire::GlossaryEntry entry;
        entry.Word = word;
        entry.CreatedOn = orv::json::DateTime::UtcNow();
        world.Glossary->Insert(Committed(world.Glossary), entry);
    }
    options.ExportFormat = 1;
    EXPECT_FALSE(Service().BuildExportRequest(options).GlossaryEntries);
    options.IncludeGlossary = true;
    const auto request = Service().BuildExportRequest(options);
    ASSERT_TRUE(request.GlossaryEntries);
    std::vector<std::string> words;
    for (const auto& entry : *request.GlossaryEntries) words.push_back(entry.Word.value_or(""));
    EXPECT_EQ(words, (std::vector<std::string>{"apple", "Brine", "Éclair", "zephyr"}));
    options.ExportFormat = 0;
    EXPECT_FALSE(Service().BuildExportRequest(options).GlossaryEntries);  // never in a manuscript
}

TEST_F(RequestBuilding, OrnamentsAndMissingRecordsFailClearly) {
    options.SceneBreakType = 0;
    options.SceneBreakValue = "";
    EXPECT_EQ(Service().BuildExportRequest(options).SceneBreakValue, "");
    options.SceneBreakValue = "/etc/passwd";
    try {
        Service().BuildExportRequest(options);
        ADD_FAILURE() << "no error";
    } catch (const orv::exporting::FileNotFoundError& e) {
        EXPECT_EQ(std::string(e.what()), orv::app::kMissingOrnamentMessage);
    }
    // With type 1 the path still held in SceneBreakValue no longer stops the request, so the
    // checks below reach the selection and the book.
    options.SceneBreakType = 1;
    // A selection that is absent is an error, while an empty list is a valid choice and gives a
    // request with no chapters.
    options.SelectedChapterIds.reset();
    EXPECT_THROW(Service().BuildExportRequest(options), std::invalid_argument);
    options.SelectedChapterIds = std::vector<std::int32_t>{};
    EXPECT_TRUE(Service().BuildExportRequest(options).Chapters.empty());
    options.BookId = 999;
    EXPECT_THROW(Service().BuildExportRequest(options), std::invalid_argument);
}

}  // namespace
