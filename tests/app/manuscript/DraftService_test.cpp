// The draft service on real settings and project databases and real image folders: new drafts, copies with their
// images, front-matter status and hidden sections.
#include "app/manuscript/DraftService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/manuscript/DraftServiceTestWorld.h"
#include "storage/StorageError.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

using testing::DraftServiceTestWorld;
using testing::kEmptyDocument;
using Ints = std::vector<std::int32_t>;

// Covers the draft service from its text builders to copies, front matter and deletes, comparing
// results with stored rows and image files. Flags turns a status result into pairs of type and
// content flag in their original order, so a whole status can be compared at once; it needs the
// section list and every entry in it to be set. RowCounts and FilesUnder take snapshots before and
// after a failed call to show that nothing was left behind. The copy tests share a fixture whose
// source draft has images, maps and a snapshot.
std::vector<std::pair<int, bool>> Flags(const wire::FrontMatterStatusResult& result) {
    std::vector<std::pair<int, bool>> flags;
    for (const auto& section : *result.Sections) flags.emplace_back(section->Type, section->HasContent);
    return flags;
}

TEST(DraftServiceTest, SeriesLineFollowsTheBooksSeriesAndVolume) {
    struct Case {
        const char* Name;
        std::optional<std::string> Series;
        std::optional<double> Volume;
        std::optional<std::string> Expected;
    };
    // A blank or missing series drops the volume too. Volumes print without needless decimals, so
    // 2 gives "Book 2". 100000 and 0.0001 stay in plain form, while 1e15 and 0.00001 switch to an
    // exponent with a sign and at least two digits: 1E+15 and 1E-05.
    const Case cases[] = {
        {"series and volume", "Sagas", 2, "Sagas, Book 2"},
        {"fractional volume", "Sagas", 2.5, "Sagas, Book 2.5"},
        {"series alone", "Sagas", std::nullopt, "Sagas"},
        {"blank series", "  ", 2, std::nullopt},
        {"no series", std::nullopt, 2, std::nullopt},
        {"large whole volume", "Sagas", 100000, "Sagas, Book 100000"},
        {"small fraction", "Sagas", 0.0001, "Sagas, Book 0.0001"},
        {"huge volume", "Sagas", 1e15, "Sagas, Book 1E+15"},
        {"tiny volume", "Sagas", 0.00001, "Sagas, Book 1E-05"},
    };
    for (const Case& c : cases) {
        wire::Book book;
        book.Series = c.Series;
        book.VolumeNumber = c.Volume;
        EXPECT_EQ(DraftService::BuildSeriesText(book), c.Expected) << c.Name;
    }
    EXPECT_EQ(DraftService::BuildSeriesText(std::nullopt), std::nullopt);
}

TEST(DraftServiceTest, DefaultAuthorPrefersThePenName) {
    struct Case {
        const char* Name;
        std::optional<std::string> PenFirst, PenLast, AuthorFirst, AuthorLast;
        std::optional<std::string> Expected;
    };
    // One usable part of the pen name is enough: "Quill" wins over "Jane Roe" and gets no leading
    // space. Only when both pen parts are blank, as with a space and a tab, does the author's own
    // name take over. With no names at all the result is absent, not an empty string.
    const Case cases[] = {
        {"pen name", "Ada", "Quill", "Jane", "Roe", "Ada Quill"},
        {"pen last name only", std::nullopt, "Quill", "Jane", "Roe", "Quill"},
        {"blank pen name falls back", " ", "\t", "Jane", "Roe", "Jane Roe"},
        {"author first name only", std::nullopt, std::nullopt, "Jane", "", "Jane"},
        {"no names", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        wire::AppSettings settings;
        settings.PenFirstName = c.PenFirst;
        settings.PenLastName = c.PenLast;
        settings.AuthorFirstName = c.AuthorFirst;
        settings.AuthorLastName = c.AuthorLast;
        EXPECT_EQ(DraftService::GetDefaultAuthor(settings), c.Expected) << c.Name;
    }
    EXPECT_EQ(DraftService::GetDefaultAuthor(std::nullopt), std::nullopt);
}

TEST(DraftServiceTest, ANewDraftStartsWithTitlePageBackMatterChapterAndScene) {
    DraftServiceTestWorld world;
    wire::AppSettings settings;
    settings.PenFirstName = "Ada";
    settings.PenLastName = "Quill";
    // The settings must be stored before the draft is created, because the author line is worked
    // out at that moment.
    world.Settings->Insert(Committed(world.Settings), settings);
    wire::Book book;
    book.Title = "The Salt Road";
    book.Subtitle = "A Novel";
    book.Series = "Tides";
    book.VolumeNumber = 2;
    book.CreatedOn = json::DateTime::UtcNow();
    // Going through the store instead of the book service leaves the book without a draft, so
    // everything found below comes from the one CreateDraft call.
    const auto bookId = world.Books->Insert(Committed(world.Books), book).Id;

    const auto draft = world.DraftServ->CreateDraft(bookId, "Second pass");
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->Name, "Second pass");
    // Nothing hidden is an empty list, not an absent value.
    EXPECT_EQ(draft->HiddenFrontMatter, Ints{});

    const auto page = world.TitlePages->GetByDraftId(Committed(world.TitlePages), draft->Id);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->Title, "The Salt Road");
    EXPECT_EQ(page->Subtitle, "A Novel");
    // Built from the series "Tides" and volume 2. The author line below is joined from the two pen
    // names in the settings.
    EXPECT_EQ(page->Series, "Tides, Book 2");
    EXPECT_EQ(page->Author, "Ada Quill");
    EXPECT_EQ(page->ImageSize, 1);
    EXPECT_FALSE(page->ImagePath.has_value());

    const auto chapters = world.Chapters->GetByDraftId(Committed(world.Chapters), draft->Id);
    ASSERT_EQ(chapters.size(), 1u);
    EXPECT_EQ(chapters[0].Title, "Chapter 1");
    EXPECT_EQ(chapters[0].Position, 1);
    EXPECT_EQ(chapters[0].Type, 0);
    // A chapter of scenes keeps its text in its scenes, so its own content is absent and the empty
    // document sits in the scene instead.
    EXPECT_FALSE(chapters[0].Content.has_value());
    const auto scenes = world.Scenes->GetByChapterId(Committed(world.Scenes), chapters[0].Id);
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].Name, "Scene 1");
    EXPECT_EQ(scenes[0].Content, kEmptyDocument);

    const auto sections = world.BackMatter->GetByDraftId(Committed(world.BackMatter), draft->Id);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].Name, "About the Author");
    // Creating a draft does not make it the book's current one; that takes a separate update.
    EXPECT_FALSE(world.Books->GetById(Committed(world.Books), bookId)->CurrentDraftId.has_value());
}

TEST(DraftServiceTest, BlankNamesCreateNothing) {
    DraftServiceTestWorld world;
    const auto book = world.AddBook();
    const auto source = world.AddBareDraft(book);
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>(" \t\n")}) {
        EXPECT_FALSE(world.DraftServ->CreateDraft(book, name).has_value());
        EXPECT_FALSE(world.DraftServ->CreateDraftFromExisting(source, name).has_value());
        EXPECT_EQ(world.DraftServ->RenameDraft(source, name).Message, "Name cannot be null or empty");
    }
    // The one draft is the bare source, which was stored without a chapter, so any chapter would
    // have come from a refused call.
    EXPECT_EQ(world.Count("draft"), 1);
    EXPECT_EQ(world.Count("chapter"), 0);
}

TEST(DraftServiceTest, ADraftOfAMissingBookFailsOnTheForeignKey) {
    DraftServiceTestWorld world;
    // No book was added, so the id 42 cannot match. The failure is thrown, unlike a blank name,
    // which gives an empty result.
    EXPECT_THROW(world.DraftServ->CreateDraft(42, "Draft"), storage::DatabaseError);
    EXPECT_EQ(world.Count("draft"), 0);
}

// Every table a new draft writes, in the order the draft is built.
constexpr const char* kDraftTables[] = {"draft", "title_page", "back_matter_section", "chapter", "scene"};

// Counts whole tables, not the rows of one draft, in the order of kDraftTables. Two results can be
// compared directly, and a stray row under any draft shows up.
std::vector<int> RowCounts(DraftServiceTestWorld& world) {
    std::vector<int> counts;
    for (const char* table : kDraftTables) counts.push_back(world.Count(table));
    return counts;
}

// A failure injected into one step of the new draft (a trigger that refuses the step's insert) leaves the world as
// it was: no draft without its title page, chapter or scene.
TEST(DraftServiceTest, ANewDraftIsStoredWholeOrNotAtAll) {
    // Each round stops the work at a later point. When the scene insert fails, the draft, title
    // page, back matter section and chapter have already been written and must all be undone.
    for (const char* failing : {"title_page", "back_matter_section", "chapter", "scene"}) {
        SCOPED_TRACE(failing);
        DraftServiceTestWorld world;
        const auto book = world.AddBook();
        // The book table is not among these counts, which is why books are counted separately
        // below.
        const auto before = RowCounts(world);
        // In SQLite, ABORT undoes only the statement that failed and keeps earlier ones in the
        // transaction. The counts can match only if the service rolls back the rest.
        world.Execute(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + failing +
                      " BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");

        EXPECT_THROW(world.DraftServ->CreateDraft(book, "Second"), storage::DatabaseError);
        EXPECT_EQ(RowCounts(world), before);
        wire::CreateBookRequest request;
        request.Title = "Another";
        // Creating a book creates its first draft as well, so the same trigger fails this call and
        // the book row has to disappear with the draft.
        EXPECT_THROW(world.BookServ->CreateBook(request), storage::DatabaseError);
        EXPECT_EQ(world.Count("book"), 1) << "a book is stored with its first draft or not at all";
        EXPECT_EQ(RowCounts(world), before);

        // Repeating the call without the trigger shows that the failed attempts left the world
        // usable, and that one title page and one chapter are stored.
        world.Execute("DROP TRIGGER refuse;");
        const auto draft = world.DraftServ->CreateDraft(book, "Second");
        ASSERT_TRUE(draft.has_value());
        EXPECT_EQ(world.Count("chapter", "draft_id = " + std::to_string(draft->Id)), 1);
        EXPECT_EQ(world.Count("title_page", "draft_id = " + std::to_string(draft->Id)), 1);
    }
}

// Gives each test a new world with a source draft covering the cases a copy has to handle: images
// whose files exist, an image name without a file, maps with and without a picture, and a scene
// snapshot.
class DraftCopyServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        book_ = world_.AddBook("Salt");
        // Created through the service, not added bare, so the source has a title page, back
        // matter, a chapter and a scene to copy.
        source_ = world_.DraftServ->CreateDraft(book_, "First")->Id;
        // Title page, default chapter image, chapter images (one file present, one missing), maps, snapshots.
        auto page = *world_.TitlePages->GetByDraftId(Committed(world_.TitlePages), source_);
        // Rows hold only a file name made from the record's id and an extension. The file itself
        // is written separately, so the fixture has to keep the two in step.
        page.ImagePath = std::to_string(source_) + ".png";
        page.Footnote = "Footnote";
        world_.TitlePages->Update(Committed(world_.TitlePages), page);
        world_.WriteImage("TitlePages", std::to_string(source_) + ".png", "title page");
        world_.DraftServ->UpdateDefaultChapterImagePath(source_, std::to_string(source_) + ".jpg");
        world_.WriteImage("DraftDefaults", std::to_string(source_) + ".jpg", "default image");

        const auto chapters = world_.Chapters->GetByDraftId(Committed(world_.Chapters), source_);
        withImage_ = chapters[0].Id;
        auto chapter = chapters[0];
        chapter.HeaderImagePath = std::to_string(withImage_) + ".webp";
        world_.Chapters->Update(Committed(world_.Chapters), chapter);
        world_.WriteImage("Chapters", std::to_string(withImage_) + ".webp", "chapter image");
        // This second chapter gets an image name below but no file, which sets up the missing-file
        // case.
        missingImage_ = world_.ChapterServ->CreateChapter(source_, "Two", 0).Chapter->Id;
        world_.Chapters->UpdateHeaderImagePath(Committed(world_.Chapters), missingImage_,
                                               std::to_string(missingImage_) + ".png");

        // The map has to be created first, since its image name contains the id it receives. The
        // update then stores the name and the caption.
        auto pictureMap = world_.MapServ->CreateMap(source_);
        pictureMap.ImagePath = std::to_string(pictureMap.Id) + ".png";
        pictureMap.Caption = "Coast";
        world_.MapServ->UpdateMap(pictureMap);
        world_.WriteImage("Maps", std::to_string(pictureMap.Id) + ".png", "map image");
        pictureMap_ = pictureMap.Id;
        // A second map without a picture checks that the copy does not invent an image name for
        // it.
        world_.MapServ->CreateMap(source_);

        const auto scene = world_.Scenes->GetByChapterId(Committed(world_.Scenes), withImage_).at(0).Id;
        // Belongs to the source's scene; the copy test checks that the number of snapshots stays
        // at one.
        world_.Scenes->InsertSnapshot(Committed(world_.Scenes), scene, "snapshot");
    }

    DraftServiceTestWorld world_;
    std::int32_t book_ = 0, source_ = 0, withImage_ = 0, missingImage_ = 0, pictureMap_ = 0;
};

TEST_F(DraftCopyServiceTest, ACopyHasItsOwnTitlePageMapsAndImageFiles) {
    const auto copy = world_.DraftServ->CreateDraftFromExisting(source_, "Second");
    ASSERT_TRUE(copy.has_value());
    const std::string id = std::to_string(copy->Id);

    const auto page = world_.TitlePages->GetByDraftId(Committed(world_.TitlePages), copy->Id);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->Title, "Salt");
    EXPECT_EQ(page->Footnote, "Footnote");
    // The copied name uses the new draft's id and keeps the extension. Reading the file back shows
    // that the bytes were copied as well as the name.
    EXPECT_EQ(page->ImagePath, id + ".png");
    EXPECT_EQ(world_.ReadImage("TitlePages", id + ".png"), "title page");

    EXPECT_EQ(copy->DefaultChapterImagePath, id + ".jpg");
    // The returned draft and the stored row are checked separately, because the new name depends
    // on an id that exists only after the draft row is inserted.
    EXPECT_EQ(world_.Drafts->GetById(Committed(world_.Drafts), copy->Id)->DefaultChapterImagePath, id + ".jpg");
    EXPECT_EQ(world_.ReadImage("DraftDefaults", id + ".jpg"), "default image");

    const auto chapters = world_.Chapters->GetByDraftId(Committed(world_.Chapters), copy->Id);
    ASSERT_EQ(chapters.size(), 2u);
    // Chapter images are named after the chapter's id, not the draft's, so each copied chapter
    // needs a name of its own.
    EXPECT_EQ(chapters[0].HeaderImagePath, std::to_string(chapters[0].Id) + ".webp");
    EXPECT_EQ(world_.ReadImage("Chapters", std::to_string(chapters[0].Id) + ".webp"), "chapter image");
    // The source's file was missing, so the copy holds no name.
    EXPECT_FALSE(chapters[1].HeaderImagePath.has_value());

    const auto maps = world_.Maps->GetByDraftId(Committed(world_.Maps), copy->Id);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].Caption, "Coast");
    EXPECT_NE(maps[0].Id, pictureMap_);
    EXPECT_EQ(maps[0].ImagePath, std::to_string(maps[0].Id) + ".png");
    EXPECT_EQ(world_.ReadImage("Maps", std::to_string(maps[0].Id) + ".png"), "map image");
    // The second map had no picture in the source, so its copy has none either.
    EXPECT_FALSE(maps[1].ImagePath.has_value());

    // The one snapshot is the source's own. Scenes are copied without their snapshots.
    EXPECT_EQ(world_.Count("scene_snapshot"), 1);
    EXPECT_EQ(world_.Count("back_matter_section", "draft_id = " + id), 1);
    // The source keeps its own files.
    EXPECT_EQ(world_.ReadImage("TitlePages", std::to_string(source_) + ".png"), "title page");
}

// Lists paths relative to the folder and sorts them, as directory iteration has no fixed order.
// Folders are not listed, so an empty one left behind makes no difference. The folder must exist,
// or the iterator throws.
std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The copy writes rows and copies image files named after the new rows' ids. A failure at any later step leaves no
// row and no file behind: a rolled-back id is handed out again, and a file left under it would become the image of
// an unrelated record.
TEST_F(DraftCopyServiceTest, AFailedCopyLeavesNeitherRowsNorImageFiles) {
    const auto images = world_.ProjectFolder() / "Images";
    // The fixture has already written image files, so the folder exists and the list is not empty.
    const auto filesBefore = FilesUnder(images);
    for (const char* failing : {"scene", "title_page", "map"}) {
        SCOPED_TRACE(failing);
        const auto before = RowCounts(world_);
        // The map table is not part of kDraftTables, so its rows are counted on their own.
        const auto mapsBefore = world_.Count("map");
        world_.Execute(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + failing +
                       " BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");
        EXPECT_THROW(world_.DraftServ->CreateDraftFromExisting(source_, "Second"), storage::DatabaseError);
        // The next round creates a trigger with the same name, which would fail if this one were
        // still there.
        world_.Execute("DROP TRIGGER refuse;");
        EXPECT_EQ(RowCounts(world_), before);
        EXPECT_EQ(world_.Count("map"), mapsBefore);
        EXPECT_EQ(FilesUnder(images), filesBefore);
    }
    // After three failed attempts a normal copy still succeeds, and the title page image is found
    // under the id it receives.
    const auto copy = world_.DraftServ->CreateDraftFromExisting(source_, "Second");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(world_.ReadImage("TitlePages", std::to_string(copy->Id) + ".png"), "title page");
}

TEST_F(DraftCopyServiceTest, ACopyOfAMissingDraftStoresNothing) {
    const int drafts = world_.Count("draft");
    // An unknown source throws, whereas a blank name on a known source gives an empty result. The
    // single title page counted below is the source's.
    EXPECT_THROW(world_.DraftServ->CreateDraftFromExisting(999, "Copy"), storage::InvalidOperationError);
    EXPECT_EQ(world_.Count("draft"), drafts);
    EXPECT_EQ(world_.Count("title_page"), 1);
}

TEST(DraftServiceTest, FrontMatterStatusAlwaysListsSixSectionsInOrder) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    // Types appear in the order 0, 5, 1, 2, 3, 4, so the maps come straight after the title page.
    // An unknown draft gets the same list with every flag false, not an error.
    const std::vector<std::pair<int, bool>> none = {{0, false}, {5, false}, {1, false},
                                                    {2, false}, {3, false}, {4, false}};
    EXPECT_EQ(Flags(world.DraftServ->GetFrontMatterStatus(draft)), none);
    EXPECT_EQ(Flags(world.DraftServ->GetFrontMatterStatus(999)), none);

    // A title page with only a footnote, a map without picture or location, a foreword of only a newline and
    // an introduction that is not a delta: all still empty.
    wire::TitlePage page;
    page.DraftId = draft;
    // A title of spaces counts as blank, so it does not fill the title page.
    page.Title = "  ";
    page.Footnote = "Only a footnote";
    page.CreatedOn = json::DateTime::UtcNow();
    world.TitlePages->Insert(Committed(world.TitlePages), page);
    world.MapServ->CreateMap(draft);
    world.DraftServ->UpdateFrontMatter(draft, 3, kEmptyDocument);
    world.DraftServ->UpdateFrontMatter(draft, 4, "not json");
    EXPECT_EQ(Flags(world.DraftServ->GetFrontMatterStatus(draft)), none);

    // An author alone is enough to fill the title page, even though the title is still blank.
    page.Author = "Ada";
    world.TitlePages->Update(Committed(world.TitlePages), page);
    // The rows are inserted directly so that location 1 exists before a map refers to it.
    world.Execute(
        "INSERT INTO world_item (type_id, name) VALUES (2, 'Harbour');"
        "INSERT INTO location (id, position, created_on) VALUES (1, 1, 'x');");
    // This map has a location but no picture. One such map fills section 5, although the map
    // created earlier is still empty.
    auto located = world.MapServ->CreateMap(draft);
    located.LocationId = 1;
    world.MapServ->UpdateMap(located);
    world.DraftServ->UpdateFrontMatter(draft, 2, R"({"ops":[{"insert":"For M.\n"}]})");
    // An embedded image counts as content even when the only text is a newline.
    world.DraftServ->UpdateFrontMatter(draft, 3, R"({"ops":[{"insert":{"image":"x.png"}},{"insert":"\n"}]})");
    // Type 1 was never written and type 4 still holds text that is not a delta, so these two stay
    // empty.
    EXPECT_EQ(Flags(world.DraftServ->GetFrontMatterStatus(draft)),
              (std::vector<std::pair<int, bool>>{{0, true}, {5, true}, {1, false}, {2, true}, {3, true}, {4, false}}));
}

TEST(DraftServiceTest, FrontMatterWritesOnlyTheFourTextSections) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    struct Case {
        std::int32_t Type;
        const char* Column;
    };
    // Each type is written and then cleared with an absent value, which must store a null, not
    // empty text. The queries need no condition because the world has just one draft.
    for (const Case& c : {Case{1, "copyright"}, Case{2, "dedication"}, Case{3, "foreword"}, Case{4, "introduction"}}) {
        EXPECT_TRUE(world.DraftServ->UpdateFrontMatter(draft, c.Type, "text").Success) << c.Column;
        EXPECT_EQ(world.Scalar(std::string("SELECT ") + c.Column + " FROM draft"), "text");
        EXPECT_TRUE(world.DraftServ->UpdateFrontMatter(draft, c.Type, std::nullopt).Success) << c.Column;
        EXPECT_EQ(world.Scalar(std::string("SELECT ") + c.Column + " FROM draft"), "NULL");
    }
    // Clears any time stamp the successful writes above may have set, so a refused write that
    // still touched the row would be noticed.
    world.Execute("UPDATE draft SET updated_on = NULL;");
    // 0 and 5 are real sections, the title page and the maps, but have no text column to write to;
    // 6 and -1 are not sections at all.
    for (std::int32_t type : {0, 5, 6, -1}) {
        const auto result = world.DraftServ->UpdateFrontMatter(draft, type, "text");
        EXPECT_FALSE(result.Success) << type;
        EXPECT_FALSE(result.Message.has_value()) << type;
    }
    EXPECT_EQ(world.Scalar("SELECT updated_on FROM draft"), "NULL");
    // The type is valid here, so the missing draft is the only cause of the failure.
    EXPECT_FALSE(world.DraftServ->UpdateFrontMatter(999, 1, "text").Success);
}

TEST(DraftServiceTest, HiddenFrontMatterKeepsKnownSectionsOnceInOrder) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    struct Case {
        std::optional<Ints> Hidden;
        const char* Stored;
    };
    // From 5, 9, 0, 5, -1 the unknown 9 and -1 and the second 5 are dropped, leaving "5,0". The
    // order is the caller's and is not sorted, as "4,3,2,1,0,5" shows. An absent list is stored as
    // empty text, just like an empty one, and not as a null.
    const Case cases[] = {
        {Ints{5, 9, 0, 5, -1}, "5,0"},           {Ints{5, 7, 5, 0}, "5,0"}, {Ints{}, ""}, {std::nullopt, ""},
        {Ints{4, 3, 2, 1, 0, 5}, "4,3,2,1,0,5"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(world.DraftServ->UpdateHiddenFrontMatter(draft, c.Hidden).Success) << c.Stored;
        EXPECT_EQ(world.Scalar("SELECT hidden_front_matter FROM draft"), c.Stored);
    }
    // A draft that does not exist is a failure, not a silent success.
    const auto missing = world.DraftServ->UpdateHiddenFrontMatter(999, Ints{1});
    EXPECT_FALSE(missing.Success);
}

TEST(DraftServiceTest, DeletingTheCurrentDraftLeavesTheBookPointingAtIt) {
    DraftServiceTestWorld world;
    const auto book = world.AddBook();
    const auto draft = world.DraftServ->CreateDraft(book, "Draft 1")->Id;
    // Creating a draft does not set this, so the test points the book at the draft itself.
    world.Books->UpdateCurrentDraftId(Committed(world.Books), book, draft);
    world.WriteImage("TitlePages", std::to_string(draft) + ".png");

    EXPECT_TRUE(world.DraftServ->DeleteDraft(draft).Success);
    // The book keeps the id after the draft is gone, so code that reads it can meet an id without
    // a draft. The title page image stays on disk too.
    EXPECT_EQ(world.Books->GetById(Committed(world.Books), book)->CurrentDraftId, draft);
    EXPECT_TRUE(std::filesystem::exists(world.ImageFile("TitlePages", std::to_string(draft) + ".png")));
    // The second delete finds no row and reports that, instead of succeeding again.
    const auto again = world.DraftServ->DeleteDraft(draft);
    EXPECT_FALSE(again.Success);
    EXPECT_EQ(again.Message, "Draft not found");
}

TEST(DraftServiceTest, TitlePageUpdatesNeedARecordAndAPage) {
    DraftServiceTestWorld world;
    const auto draft = world.AddBareDraft(world.AddBook());
    EXPECT_FALSE(world.DraftServ->UpdateTitlePage(std::nullopt).Success);
    wire::TitlePage page;
    page.DraftId = draft;
    // The record is given, but the bare draft has no stored title page. An update does not create
    // one, so it fails until the insert below.
    EXPECT_FALSE(world.DraftServ->UpdateTitlePage(page).Success);
    page.CreatedOn = json::DateTime::UtcNow();
    world.TitlePages->Insert(Committed(world.TitlePages), page);
    page.Title = "Now";
    EXPECT_TRUE(world.DraftServ->UpdateTitlePage(page).Success);
    EXPECT_EQ(world.DraftServ->GetTitlePage(draft)->Title, "Now");
}

}  // namespace
}  // namespace orv::app
