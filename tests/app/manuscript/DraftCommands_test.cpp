// The book, draft and chapter commands through the real catalogue and bridge, on a world made and opened by the
// world commands in a temporary home.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/startup/RunningApp.h"

namespace orv::app {
namespace {

using testing_support::FirstId;
using testing_support::RunningApp;
using testing_support::TempHome;

// Sends commands by name with JSON text as arguments and compares the JSON text that comes back.
// Ids picked out of one reply are spliced into the arguments of later commands, so the calls
// within a test depend on their order. Where a reply is compared whole, field order and explicit
// nulls are part of what is checked; elsewhere only a fragment is searched for, and the full reply
// is often printed on failure.
class DraftCommandsTest : public testing_support::OpenWorldCommandsTest {};

TEST_F(DraftCommandsTest, ABookAndItsDraftTravelThroughTheBridge) {
    // A blank title gives an empty reply, not a result object with a message.
    EXPECT_EQ(Call("createBook", R"({"request":{"title":"   "}})"), "");
    const std::string book = Call("createBook", R"({"request":{"title":"The Salt Road","volumeNumber":2.5}})");
    // The new book has no current draft, although a first draft is created along with it. The last
    // call of this test sets one.
    EXPECT_NE(book.find(R"("currentDraftId":null)"), std::string::npos) << book;
    EXPECT_NE(book.find(R"("volumeNumber":2.5)"), std::string::npos) << book;
    const std::string bookId = FirstId(book);

    // No command has created a draft or a chapter; both come from creating the book.
    const std::string drafts = Call("getDrafts", R"({"bookId":)" + bookId + "}");
    EXPECT_NE(drafts.find(R"("name":"Draft 1")"), std::string::npos) << drafts;
    EXPECT_NE(drafts.find(R"("hiddenFrontMatter":[])"), std::string::npos) << drafts;
    const std::string draftId = FirstId(drafts);

    const std::string chapters = Call("getChapters", R"({"draftId":)" + draftId + "}");
    EXPECT_NE(chapters.find(R"("title":"Chapter 1")"), std::string::npos) << chapters;

    // The sections come in the fixed order 0, 5, 1, 2, 3, 4. Only type 0, the title page, has
    // content, because the new draft's title page already carries the book's title.
    EXPECT_EQ(Call("getFrontMatterStatus", R"({"draftId":)" + draftId + "}"),
              R"({"sections":[{"type":0,"hasContent":true},{"type":5,"hasContent":false},)"
              R"({"type":1,"hasContent":false},{"type":2,"hasContent":false},{"type":3,"hasContent":false},)"
              R"({"type":4,"hasContent":false}]})");

    // From 5, 7, 5, 0 the unknown 7 and the repeated 5 are dropped, and the rest keep the order of
    // their first appearance, which gives 5, 0.
    EXPECT_EQ(Call("updateHiddenFrontMatter", R"({"request":{"draftId":)" + draftId + R"(,"hidden":[5,7,5,0]}})"),
              R"({"success":true,"message":null})");
    EXPECT_NE(Call("getDrafts", R"({"bookId":)" + bookId + "}").find(R"("hiddenFrontMatter":[5,0])"),
              std::string::npos);
    // A null list is acceptable in itself; the missing draft is what makes this fail, and it does
    // so without a message.
    EXPECT_EQ(Call("updateHiddenFrontMatter", R"({"request":{"draftId":999,"hidden":null}})"),
              R"({"success":false,"message":null})");

    EXPECT_EQ(Call("updateCurrentDraftId", R"({"bookId":)" + bookId + R"(,"draftId":)" + draftId + "}"),
              R"({"success":true,"message":null})");
}

TEST_F(DraftCommandsTest, RefusalsComeBackAsResultsWithTheirMessages) {
    const std::string first = FirstId(Call("createBook", R"({"request":{"title":"One"}})"));
    // The second book exists so that its draft can be offered to the first book, where it must be
    // refused although the draft itself exists.
    const std::string second = FirstId(Call("createBook", R"({"request":{"title":"Two"}})"));
    const std::string secondDraft = FirstId(Call("getDrafts", R"({"bookId":)" + second + "}"));

    struct Case {
        const char* Name;
        std::string Command, Arguments, Reply;
    };
    // Each entry pairs a full request with its exact reply. Most refusals carry a message, the
    // front matter type without text has a null one, and a blank chapter title answers with an
    // empty chapter and scene pair instead of a success flag. The id 999 belongs to nothing
    // created here.
    const Case cases[] = {
        {"current draft of another book", "updateCurrentDraftId",
         R"({"bookId":)" + first + R"(,"draftId":)" + secondDraft + "}",
         R"({"success":false,"message":"Draft not found"})"},
        {"title page image of a missing draft", "setTitlePageImageFromBase64",
         R"({"draftId":999,"data":"iVBORw0KGgo=","ext":".png"})", R"({"success":false,"message":"Draft not found"})"},
        {"default chapter image of a missing draft", "removeDraftDefaultChapterImage", R"({"draftId":999})",
         R"({"success":false,"message":"Draft not found"})"},
        {"blank full update", "updateBook", R"({"request":{"id":)" + first + R"(,"title":" "}})",
         R"({"success":false,"message":"Title cannot be null or empty"})"},
        {"unknown book", "deleteBook", R"({"id":999})", R"({"success":false,"message":"Book not found"})"},
        {"unknown draft", "deleteDraft", R"({"id":999})", R"({"success":false,"message":"Draft not found"})"},
        {"blank draft name", "renameDraft", R"({"id":)" + secondDraft + R"(,"name":""})",
         R"({"success":false,"message":"Name cannot be null or empty"})"},
        {"unknown chapter", "deleteChapter", R"({"id":999})", R"({"success":false,"message":"Chapter not found"})"},
        {"unknown map", "deleteMap", R"({"id":999})", R"({"success":false,"message":"Map not found"})"},
        {"front matter type of no text", "updateDraftFrontMatter",
         R"({"id":)" + secondDraft + R"(,"type":5,"content":"x"})", R"({"success":false,"message":null})"},
        {"blank chapter", "createChapter", R"({"draftId":)" + secondDraft + R"(,"title":" ","type":0})",
         R"({"chapter":null,"scene":null})"},
    };
    // The cases share one world. Since every request is refused, none of them removes a book or
    // draft that a later case uses.
    for (const Case& c : cases) {
        EXPECT_EQ(Call(c.Command, c.Arguments), c.Reply) << c.Name;
    }
}

TEST_F(DraftCommandsTest, ChaptersAndMapsAreMadeAndMovedThroughTheBridge) {
    const std::string bookId = FirstId(Call("createBook", R"({"request":{"title":"Book"}})"));
    const std::string draftId = FirstId(Call("getDrafts", R"({"bookId":)" + bookId + "}"));

    const std::string part = Call("createChapter", R"({"draftId":)" + draftId + R"(,"title":"Part One","type":1})");
    // Position 2 follows "Chapter 1" at position 1. The pattern accepts both 2 and 2.0, so the
    // test does not depend on how whole numbers are printed.
    EXPECT_TRUE(std::regex_search(part, std::regex(R"("position":2(\.0)?,)"))) << part;
    EXPECT_NE(part.find(R"("scene":null)"), std::string::npos) << part;
    const std::string partId = FirstId(part);

    // The target lies only 0.0000000001 above "Chapter 1" at 1. A gap that small makes the service
    // respace the chapters and list the new positions in the reply.
    const std::string move = Call("reorderChapter", R"({"id":)" + partId + R"(,"position":1.0000000001})");
    EXPECT_NE(move.find(R"("success":true)"), std::string::npos) << move;
    EXPECT_NE(move.find(R"("renormalizedPositions":[{"id":)"), std::string::npos) << move;

    const std::string map = Call("createMap", R"({"draftId":)" + draftId + "}");
    // The request names only the draft, so this pin size is the default of a new map.
    EXPECT_NE(map.find(R"("pinSize":2)"), std::string::npos) << map;
    // The copy is made after the part page and the map exist, because both have to turn up in it.
    const std::string copy = Call("createDraftFromExisting", R"({"id":)" + draftId + R"(,"name":"Second"})");
    const std::string copyId = FirstId(copy);
    // Finding the copy's own id as the draft id shows that the map was copied into the new draft,
    // not shared with the source.
    EXPECT_NE(Call("getMaps", R"({"draftId":)" + copyId + "}").find(R"("draftId":)" + copyId), std::string::npos);
    EXPECT_NE(Call("getChapters", R"({"draftId":)" + copyId + "}").find(R"("title":"Part One")"), std::string::npos);
}

}  // namespace
}  // namespace orv::app
