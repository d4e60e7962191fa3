// The book store on real project databases: last-written summaries, updates, cascades and the import transaction.
#include "storage/repositories/BookRepository.h"

#include <gtest/gtest.h>

#include "storage/StorageError.h"
#include "storage/repositories/DraftTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::storage {
namespace {

using testing::DraftTestWorld;
using testing::kEmptyDocument;

// Checks how the book store derives the last-written time, which updates stamp a book, what a
// delete removes and how an import is stored or rolled back. Each test builds its own
// DraftTestWorld, acts through its repositories and then reads back through them or by counting
// rows. The import tests share builders that fill in records without ids, leaving the store to
// assign and link them. Optional times are turned into text here, so an absent one shows up as
// "none" in a failed comparison.
std::string Text(const std::optional<json::DateTime>& value) {
    return value ? ToTimestampText(*value) : "none";
}

// The two drafts belong to one book and differ only in being current or not, so a time taken from
// the wrong draft would show in the summary.
TEST(BookRepositoryTest, LastWrittenComesFromTheCurrentDraftOnly) {
    DraftTestWorld world;
    const auto book = world.AddBook();
    const auto current = world.AddDraft(book, "Current");
    const auto other = world.AddDraft(book, "Other");
    const auto chapter = world.AddChapter(current, "One", 1);
    const auto scene = world.AddScene(chapter, "S", 1);
    const auto otherChapter = world.AddChapter(other, "Two", 1);
    // Fixed times replace the ones set on insert. In the current draft the chapter was last
    // updated in February and the scene on 5 March, so the scene should win. The other draft's
    // chapter dates from 2027 and would win if drafts were not told apart.
    world.Execute(
        "UPDATE chapter SET created_on = '2026-01-01T00:00:00.0000000Z', updated_on = "
        "'2026-02-01T00:00:00.0000000Z' WHERE id = " +
        std::to_string(chapter) +
        ";"
        "UPDATE scene SET created_on = '2026-01-01T00:00:00.0000000Z', updated_on = "
        "'2026-03-05T10:00:00.0000000Z' WHERE id = " +
        std::to_string(scene) +
        ";"
        "UPDATE chapter SET created_on = '2027-01-01T00:00:00.0000000Z' WHERE id = " +
        std::to_string(otherChapter) + ";");
    // The current draft has to be set explicitly, since adding a draft with chapters is not enough
    // for a last-written time, as the next test shows.
    ASSERT_TRUE(world.Books.UpdateCurrentDraftId(Committed(world.Books), book, current));

    auto books = world.Books.GetSummaries(Committed(world.Books));
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(Text(books[0].LastWrittenOn), "2026-03-05T10:00:00.0000000Z");

    // A chapter never updated counts with its creation time.
    world.Execute("UPDATE scene SET updated_on = NULL; UPDATE chapter SET updated_on = NULL WHERE id = " +
                  std::to_string(chapter) +
                  "; UPDATE chapter SET created_on = '2026-04-01T00:00:00.0000000Z' "
                  "WHERE id = " +
                  std::to_string(chapter) + ";");
    // The scene now falls back to its creation time of 1 January 2026, so the chapter's creation
    // time of 1 April is the latest one left.
    EXPECT_EQ(Text(world.Books.GetSummaries(Committed(world.Books))[0].LastWrittenOn), "2026-04-01T00:00:00.0000000Z");
    // Single reads never carry it.
    EXPECT_FALSE(world.Books.GetById(Committed(world.Books), book)->LastWrittenOn.has_value());
}

// Covers three ways to have no last-written time: no current draft was set, the current draft was
// deleted, or the current draft has no chapters.
TEST(BookRepositoryTest, LastWrittenIsAbsentWithoutAUsableCurrentDraft) {
    DraftTestWorld world;
    const auto noCurrent = world.AddBook("No current draft");
    // This draft does have a chapter, so the missing current draft is the only reason for the
    // absent time.
    world.AddChapter(world.AddDraft(noCurrent), "One", 1);

    const auto deleted = world.AddBook("Deleted current draft");
    const auto gone = world.AddDraft(deleted);
    world.AddChapter(gone, "One", 1);
    world.Books.UpdateCurrentDraftId(Committed(world.Books), deleted, gone);
    // Deleted only after it became current, so the book once pointed at a draft that no longer
    // exists.
    world.Drafts.Delete(Committed(world.Drafts), gone);

    const auto empty = world.AddBook("Current draft without chapters");
    world.Books.UpdateCurrentDraftId(Committed(world.Books), empty, world.AddDraft(empty));

    const auto books = world.Books.GetSummaries(Committed(world.Books));
    // Stops the test here on a wrong count, because the indexes 0 and 2 below need three entries.
    ASSERT_EQ(books.size(), 3u);
    for (const auto& book : books) {
        // The title in the message tells which of the three cases failed.
        EXPECT_FALSE(book.LastWrittenOn.has_value()) << *book.Title;
    }
    // Listed by id.
    EXPECT_EQ(books[0].Id, noCurrent);
    EXPECT_EQ(books[2].Id, empty);
}

TEST(BookRepositoryTest, UpdatesStampOnlyWhereTheyShould) {
    DraftTestWorld world;
    const auto book = world.AddBook();
    const auto draft = world.AddDraft(book);

    ASSERT_TRUE(world.Books.UpdateCurrentDraftId(Committed(world.Books), book, draft));
    auto read = world.Books.GetById(Committed(world.Books), book);
    EXPECT_EQ(read->CurrentDraftId, draft);
    // Choosing another current draft does not count as an edit of the book, so the update time
    // stays empty.
    EXPECT_FALSE(read->UpdatedOn.has_value());

    ASSERT_TRUE(
        world.Books.Update(Committed(world.Books), book, "New", std::nullopt, "Sum", std::nullopt, "Saga", 2.5));
    read = world.Books.GetById(Committed(world.Books), book);
    EXPECT_EQ(read->Title, "New");
    EXPECT_EQ(read->Summary, "Sum");
    EXPECT_EQ(read->Series, "Saga");
    EXPECT_EQ(read->VolumeNumber, 2.5);
    // Update takes no draft id and must leave the one set earlier in place.
    EXPECT_EQ(read->CurrentDraftId, draft);
    EXPECT_TRUE(read->UpdatedOn.has_value());

    // An absent value clears the column instead of keeping the old one: "Sum" and 2.5 were stored
    // just before and must be gone afterwards.
    ASSERT_TRUE(world.Books.Update(Committed(world.Books), book, "New", std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt));
    read = world.Books.GetById(Committed(world.Books), book);
    EXPECT_FALSE(read->Summary.has_value());
    EXPECT_FALSE(read->VolumeNumber.has_value());

    // Only one book was added, so id 99 matches no row. The writes report that with false instead
    // of throwing, and the read returns an empty optional.
    EXPECT_FALSE(world.Books.Update(Committed(world.Books), 99, "X", std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt));
    EXPECT_FALSE(world.Books.UpdateTitle(Committed(world.Books), 99, "X"));
    EXPECT_FALSE(world.Books.UpdateCurrentDraftId(Committed(world.Books), 99, draft));
    EXPECT_FALSE(world.Books.Delete(Committed(world.Books), 99));
    EXPECT_FALSE(world.Books.GetById(Committed(world.Books), 99).has_value());
    // The failed updates must not have created a book 99 either.
    EXPECT_EQ(world.Count("book"), 1);
}

TEST(BookRepositoryTest, DeleteTakesEverythingBelowTheBook) {
    DraftTestWorld world;
    const auto book = world.AddBook();
    const auto keep = world.AddBook("Kept");
    const auto draft = world.AddDraft(book);
    const auto keptDraft = world.AddDraft(keep);
    // Both books get the same rows beneath them, so a delete that reaches too far is caught as
    // well as one that leaves rows behind.
    for (auto d : {draft, keptDraft}) {
        const auto chapter = world.AddChapter(d, "One", 1);
        world.Scenes.InsertSnapshot(Committed(world.Scenes), world.AddScene(chapter, "S", 1), kEmptyDocument);
        world.AddMap(d, 1);
        // There are no shared sections in this world, so seeding adds one owned section to each
        // draft.
        world.BackMatter.SeedNewDraft(Committed(world.BackMatter), d);
        wire::TitlePage page;
        page.DraftId = d;
        page.CreatedOn = json::DateTime::UtcNow();
        world.TitlePages.Insert(Committed(world.TitlePages), page);
    }
    // The literal id 1 relies on these being the first storyline and plot in the database. The
    // storyline is linked to both books, the plot only to the one being deleted.
    world.Execute(
        "INSERT INTO storyline (name, position, created_on) VALUES ('Line', 1, 'x');"
        "INSERT INTO plot (storyline_id, name, position, created_on) VALUES (1, 'Plot', 1, 'x');"
        "INSERT INTO storyline_book VALUES (1, " +
        std::to_string(book) + "), (1, " + std::to_string(keep) +
        ");"
        "INSERT INTO plot_book VALUES (1, " +
        std::to_string(book) + ");");

    ASSERT_TRUE(world.Books.Delete(Committed(world.Books), book));

    // Pairs a table with the row count expected after the delete.
    struct Left {
        const char* Table;
        int Rows;
    };
    // Tables filled for both books drop from 2 rows to 1, the kept book's. plot_book drops to 0
    // because its single link named the deleted book. The storyline and plot themselves stay,
    // since a book is only linked to them and does not own them.
    for (const Left& left :
         {Left{"book", 1}, Left{"draft", 1}, Left{"title_page", 1}, Left{"chapter", 1}, Left{"scene", 1},
          Left{"scene_snapshot", 1}, Left{"map", 1}, Left{"back_matter_section", 1}, Left{"storyline_book", 1},
          Left{"plot_book", 0}, Left{"storyline", 1}, Left{"plot", 1}}) {
        EXPECT_EQ(world.Count(left.Table), left.Rows) << left.Table;
    }
}

// Builds a chapter with its scenes but without draft or chapter ids, which do not exist until the
// import has inserted the parent rows.
ImportChapter MakeImportChapter(const std::string& title, double position, std::vector<std::string> sceneNames) {
    ImportChapter chapter;
    chapter.Chapter.Title = title;
    chapter.Chapter.Position = position;
    chapter.Chapter.CreatedOn = json::DateTime::UtcNow();
    // Scenes are numbered from 1 in list order, so {"a", "b"} gives a position 1 and b position 2.
    // An empty list gives a chapter without scenes.
    double scenePosition = 1;
    for (const auto& name : sceneNames) {
        wire::Scene scene;
        scene.Name = name;
        scene.Position = scenePosition++;
        scene.Content = R"({"ops":[{"insert":"Text\n"}]})";
        // A value other than zero, so the import test can tell that the cursor position was really
        // stored.
        scene.LastCursorPosition = 3;
        scene.CreatedOn = json::DateTime::UtcNow();
        chapter.Scenes.push_back(scene);
    }
    return chapter;
}

// Groups the three single records an import takes besides its chapters.
struct ImportParts {
    wire::Book Book;
    wire::Draft Draft;
    wire::TitlePage TitlePage;
};

ImportParts MakeImportParts() {
    ImportParts parts;
    parts.Book.Title = "Imported";
    parts.Book.CreatedOn = json::DateTime::UtcNow();
    parts.Draft.Name = "Draft 1";
    // Set only so that the import test can show this field is not carried over.
    parts.Draft.Copyright = "ignored";
    parts.Draft.CreatedOn = json::DateTime::UtcNow();
    parts.TitlePage.Title = "Imported";
    parts.TitlePage.Author = "A. Writer";
    parts.TitlePage.CreatedOn = json::DateTime::UtcNow();
    return parts;
}

TEST(BookRepositoryTest, ImportStoresTheWholeManuscript) {
    DraftTestWorld world;
    auto parts = MakeImportParts();
    // The second chapter has no scenes, which covers that case in the same import.
    const auto book =
        world.Books.ImportBook(Committed(world.Books), parts.Book, parts.Draft, parts.TitlePage,
                               {MakeImportChapter("One", 1, {"a", "b"}), MakeImportChapter("Two", 2, {})});

    // The id is dereferenced below, so the test must stop here if it is absent.
    ASSERT_TRUE(book.CurrentDraftId.has_value());
    const auto stored = world.Books.GetById(Committed(world.Books), book.Id);
    EXPECT_EQ(stored->CurrentDraftId, book.CurrentDraftId);
    // The stored book already points at its draft, yet a fresh import must not look like an edited
    // book.
    EXPECT_FALSE(stored->UpdatedOn.has_value());
    const auto draft = world.Drafts.GetById(Committed(world.Drafts), *book.CurrentDraftId);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->BookId, book.Id);
    // Only name, book and creation time are taken from the draft record.
    EXPECT_FALSE(draft->Copyright.has_value());
    EXPECT_EQ(world.TitlePages.GetByDraftId(Committed(world.TitlePages), draft->Id)->Author, "A. Writer");
    const auto chapters = world.Chapters.GetByDraftId(Committed(world.Chapters), draft->Id);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].Title, "One");
    const auto scenes = world.Scenes.GetByChapterId(Committed(world.Scenes), chapters[0].Id);
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1].Name, "b");
    EXPECT_EQ(scenes[1].LastCursorPosition, 3);
    // No shared sections: the default owned section.
    const auto sections = world.BackMatter.GetByDraftId(Committed(world.BackMatter), draft->Id);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].Name, "About the Author");
}

TEST(BookRepositoryTest, ImportWithoutChaptersStillStoresBookDraftTitlePageAndBackMatter) {
    DraftTestWorld world;
    // The shared section exists before the import, so the new draft gets a link to it in place of
    // the default owned section.
    world.SharedBackMatter.Insert(Committed(world.SharedBackMatter),
                                  SharedBackMatterSectionRepository::CreateDefault());
    auto parts = MakeImportParts();
    const auto book = world.Books.ImportBook(Committed(world.Books), parts.Book, parts.Draft, parts.TitlePage, {});
    EXPECT_EQ(world.Count("draft"), 1);
    EXPECT_EQ(world.Count("title_page"), 1);
    EXPECT_EQ(world.Count("chapter"), 0);
    const auto sections = world.BackMatter.GetByDraftId(Committed(world.BackMatter), *book.CurrentDraftId);
    ASSERT_EQ(sections.size(), 1u);
    // A set shared id marks the section as a link; the count of 1 above shows that no owned
    // section was added beside it.
    EXPECT_TRUE(sections[0].SharedSectionId.has_value());
}

TEST(BookRepositoryTest, AFailedImportStoresNothing) {
    DraftTestWorld world;
    auto parts = MakeImportParts();
    // The broken chapter follows a valid one in the list, so the import holds good data as well as
    // the row that fails.
    auto broken = MakeImportChapter("Two", 2, {"x"});
    broken.Scenes[0].Name = std::nullopt;  // scene.name is NOT NULL
    EXPECT_THROW(world.Books.ImportBook(Committed(world.Books), parts.Book, parts.Draft, parts.TitlePage,
                                        {MakeImportChapter("One", 1, {"a"}), broken}),
                 DatabaseError);
    // The valid book, draft, title page and first chapter must be gone too, which holds only if
    // the whole import is one transaction.
    for (const char* table : {"book", "draft", "title_page", "chapter", "scene", "back_matter_section"}) {
        EXPECT_EQ(world.Count(table), 0) << table;
    }
}

}  // namespace
}  // namespace orv::storage
