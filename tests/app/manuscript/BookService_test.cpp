// The book service on real databases and image folders: creation with the first draft, title rules, the current
// draft, deletion with the cover.
#include "app/manuscript/BookService.h"

#include <gtest/gtest.h>

#include "app/manuscript/DraftServiceTestWorld.h"
#include "support/CommittedWork.h"

using orv::testing::Committed;

namespace orv::app {
namespace {

using testing::DraftServiceTestWorld;

wire::CreateBookRequest Request(std::optional<std::string> title) {
    wire::CreateBookRequest request;
    request.Title = std::move(title);
    return request;
}

TEST(BookServiceTest, ABlankTitleCreatesNothing) {
    DraftServiceTestWorld world;
    // A missing request is treated like a missing title.
    EXPECT_FALSE(world.BookServ->CreateBook(std::nullopt).has_value());
    for (const char* title : {"", "   ", "\t\n"}) {
        EXPECT_FALSE(world.BookServ->CreateBook(Request(title)).has_value()) << '"' << title << '"';
    }
    EXPECT_FALSE(world.BookServ->CreateBook(Request(std::nullopt)).has_value());
    // Creating a book also creates a draft, so both tables are counted to show that a refusal
    // leaves neither behind.
    EXPECT_EQ(world.Count("book"), 0);
    EXPECT_EQ(world.Count("draft"), 0);
}

TEST(BookServiceTest, ANewBookComesWithItsFirstDraftButNoCurrentDraft) {
    DraftServiceTestWorld world;
    auto request = Request(" The Salt Road ");
    request.Series = "Tides";
    request.VolumeNumber = 2.5;
    const auto book = world.BookServ->CreateBook(request);
    ASSERT_TRUE(book.has_value());
    EXPECT_EQ(book->Title, " The Salt Road ");  // stored as given
    // The first draft is created but not made current. The returned book and the stored one are
    // both checked, since the two could differ.
    EXPECT_FALSE(book->CurrentDraftId.has_value());
    EXPECT_FALSE(world.Books->GetById(Committed(world.Books), book->Id)->CurrentDraftId.has_value());
    EXPECT_EQ(world.Books->GetById(Committed(world.Books), book->Id)->VolumeNumber, 2.5);

    const auto drafts = world.Drafts->GetByBookId(Committed(world.Drafts), book->Id);
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].Name, "Draft 1");
    // The draft arrives with one chapter and one scene, so a new book is not an empty shell.
    EXPECT_EQ(world.Count("chapter"), 1);
    EXPECT_EQ(world.Count("scene"), 1);
    // The title page's series line is composed from both fields: "Tides" and 2.5 give "Tides, Book
    // 2.5", with the fraction kept and no padding zeros.
    EXPECT_EQ(world.TitlePages->GetByDraftId(Committed(world.TitlePages), drafts[0].Id)->Series, "Tides, Book 2.5");
}

TEST(BookServiceTest, TitleRulesDifferBetweenFullUpdateAndRetitle) {
    DraftServiceTestWorld world;
    const auto id = world.AddBook("Old");

    // The retitle refuses only an empty or missing title. Three spaces are accepted and stored
    // unchanged, while the full update below refuses the same text with the message the retitle
    // keeps for an empty one.
    const auto retitled = world.BookServ->UpdateBookTitle(id, "   ");
    EXPECT_TRUE(retitled.Success);
    EXPECT_EQ(world.Books->GetById(Committed(world.Books), id)->Title, "   ");
    EXPECT_EQ(world.BookServ->UpdateBookTitle(id, "").Message, "Title cannot be null or empty");
    EXPECT_EQ(world.BookServ->UpdateBookTitle(id, std::nullopt).Message, "Title cannot be null or empty");

    wire::UpdateBookRequest update;
    update.Id = id;
    update.Title = "   ";
    const auto refused = world.BookServ->UpdateBook(update);
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.Message, "Title cannot be null or empty");

    // The title is valid from here on, so the failure for id 999 below comes from the unknown book
    // alone; it carries no message, which sets it apart from a title refusal.
    update.Title = "New";
    update.Genre = "Fantasy";
    EXPECT_TRUE(world.BookServ->UpdateBook(update).Success);
    EXPECT_EQ(world.Books->GetById(Committed(world.Books), id)->Genre, "Fantasy");

    update.Id = 999;
    const auto unknown = world.BookServ->UpdateBook(update);
    EXPECT_FALSE(unknown.Success);
    EXPECT_FALSE(unknown.Message.has_value());
    EXPECT_FALSE(world.BookServ->UpdateBookTitle(999, "x").Success);
}

// The draft must exist and belong to the book named; each refusal gives the same message,
// whichever part was wrong.
TEST(BookServiceTest, OnlyADraftOfTheBookCanBecomeItsCurrentDraft) {
    DraftServiceTestWorld world;
    const auto book = world.AddBook("Mine");
    const auto other = world.AddBook("Other");
    const auto mine = world.AddBareDraft(book);
    const auto theirs = world.AddBareDraft(other);

    // Setting a valid draft first gives the refusals something to damage; the last check shows
    // that it is still in place.
    EXPECT_TRUE(world.BookServ->UpdateCurrentDraftId(book, mine).Success);
    struct Case {
        const char* Name;
        std::int32_t Book;
        std::int32_t Draft;
    };
    // Each case pairs one valid id with one that does not fit, so a check on just the book or just
    // the draft would let one of them through.
    for (const Case& c : {Case{"another book's draft", book, theirs}, Case{"no such draft", book, 999},
                          Case{"no such book", 999, mine}}) {
        const auto result = world.BookServ->UpdateCurrentDraftId(c.Book, c.Draft);
        EXPECT_FALSE(result.Success) << c.Name;
        EXPECT_EQ(result.Message, "Draft not found") << c.Name;
    }
    EXPECT_EQ(world.Books->GetById(Committed(world.Books), book)->CurrentDraftId, mine);
}

TEST(BookServiceTest, DeleteRemovesTheCoverAndOnlyForARealBook) {
    DraftServiceTestWorld world;
    // CreateBook brings a draft and a chapter with it, whereas the kept book has none, so the
    // counts below can fall to zero.
    const auto book = world.BookServ->CreateBook(Request("Doomed"))->Id;
    const auto other = world.AddBook("Kept");
    // Covers are matched by file name: the book's id plus an image extension. The second cover
    // belongs to the kept book, and 999.png to no book at all.
    world.WriteImage("Covers", std::to_string(book) + ".png");
    world.WriteImage("Covers", std::to_string(other) + ".jpg");
    world.WriteImage("Covers", "999.png");

    EXPECT_TRUE(world.BookServ->DeleteBook(book).Success);
    EXPECT_FALSE(std::filesystem::exists(world.ImageFile("Covers", std::to_string(book) + ".png")));
    EXPECT_TRUE(std::filesystem::exists(world.ImageFile("Covers", std::to_string(other) + ".jpg")));
    // The draft and its chapter are removed along with the book.
    EXPECT_EQ(world.Count("draft"), 0);
    EXPECT_EQ(world.Count("chapter"), 0);

    // The book is looked up before any file is touched, so deleting an unknown id must leave
    // 999.png where it is, even though the name matches.
    const auto unknown = world.BookServ->DeleteBook(999);
    EXPECT_FALSE(unknown.Success);
    EXPECT_EQ(unknown.Message, "Book not found");
    EXPECT_TRUE(std::filesystem::exists(world.ImageFile("Covers", "999.png")));
}

}  // namespace
}  // namespace orv::app
