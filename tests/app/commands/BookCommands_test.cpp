// Every book command through the bridge: its main path and its refusal, with the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Follows one book from creation to deletion through a single table of commands. The create row
// stores the book's id and the draft row stores the id of the draft that came with the book; later
// rows put both into their arguments. Refused calls stand between the accepted ones, and a late
// read of the book shows what was really stored.
class BookCommands : public CommandTableTest {};

TEST_F(BookCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The late read expects the title The Salt Way, so it also shows that the refused blank titles
    // changed nothing. An unknown book is refused with the message about the draft, as the call
    // names a draft that exists but not under book 999. Deletion comes last because the other rows
    // need $book, and its repeat is refused because the row is gone. The comma after $book in the
    // expected text keeps an id such as 1 from matching 12.
    const CommandRow rows[] = {
        {"a titled book is made with its first draft", "createBook",
         R"({"request":{"title":"The Salt Road","subtitle":"Tides","volumeNumber":2}})",
         Has({R"("title":"The Salt Road")", R"("subtitle":"Tides")", R"("volumeNumber":2)"}), "book"},
        {"a blank title makes no book", "createBook", R"({"request":{"title":"  "}})", Is("")},
        {"the book is read by its id", "getBook", R"({"id":$book})",
         Has({R"({"id":$book,)", R"("title":"The Salt Road")"})},
        {"an unknown book reads as null", "getBook", R"({"id":999})", Is("")},
        {"the summaries list the book", "getBookSummaries", "{}",
         Has({R"("id":$book,)", R"("title":"The Salt Road")"})},
        {"a renamed book keeps the new title", "updateBookTitle", R"({"id":$book,"title":"The Salt Way"})", Is(kOk)},
        {"an empty title is refused", "updateBookTitle", R"({"id":$book,"title":""})",
         Is(R"({"success":false,"message":"Title cannot be null or empty"})")},
        {"the full update stores every member", "updateBook",
         R"({"request":{"id":$book,"title":"The Salt Way","genre":"Sea"}})", Is(kOk)},
        {"the full update refuses a blank title", "updateBook", R"({"request":{"id":$book,"title":""}})",
         Is(R"({"success":false,"message":"Title cannot be null or empty"})")},
        {"the book's draft is found", "getDrafts", R"({"bookId":$book})", Has({R"("name":"Draft 1")"}), "draft"},
        {"the current draft is set on the book", "updateCurrentDraftId", R"({"bookId":$book,"draftId":$draft})",
         Is(kOk)},
        {"the current draft of an unknown book is refused", "updateCurrentDraftId",
         R"({"bookId":999,"draftId":$draft})", Is(R"({"success":false,"message":"Draft not found"})")},
        {"the stored book shows each update", "getBook", R"({"id":$book})",
         Has({R"("title":"The Salt Way")", R"("genre":"Sea")", R"("currentDraftId":$draft)"})},
        {"the book is deleted", "deleteBook", R"({"id":$book})", Is(kOk)},
        {"a deleted book is not found again", "deleteBook", R"({"id":$book})",
         Is(R"({"success":false,"message":"Book not found"})")},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
