// Every note command through the bridge: the tree, the text and the exports, each with its main path and its
// refusal, with the page's arguments in its order.
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

// Two notes, a parent and its child, are taken through the note commands by one ordered table.
// Their ids are kept as "tides" and "spring", and later rows use them to build arguments and
// expected replies. The tree has to exist before the moves are tried, and the exports run while
// both notes are still there. The files on disk are checked once the table is done.
class NoteCommands : public CommandTableTest {};

TEST_F(NoteCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The note text is JSON held inside a JSON string, so its quotes and its newline escape carry
    // an extra backslash that the raw literal passes on unchanged. The cursor goes in as
    // cursorPosition and comes back as lastCursorPosition. Moving Tides under Spring tides would
    // make a loop and is answered as not moved, whereas a null request fails the call itself.
    // Leaving out newParentId means the top level, and position 5 is accepted although only two
    // notes exist.
    const CommandRow rows[] = {
        {"a new world has no notes", "getNoteSummaries", "{}", Is("[]")},
        {"a top-level note is made", "createNote", R"({"request":{"name":"Tides"}})",
         Has({R"("name":"Tides")", R"("parentNoteId":null)"}), "tides"},
        {"a child note is made under its parent", "createNote",
         R"({"request":{"name":"Spring tides","parentNoteId":$tides}})",
         Has({R"("name":"Spring tides")", R"("parentNoteId":$tides)"}), "spring"},
        {"a blank name makes no note", "createNote", R"({"request":{"name":" "}})", Is("")},
        {"a note's text and cursor are stored", "updateNoteContent",
         R"({"id":$spring,"content":"{\"ops\":[{\"insert\":\"High water.\\n\"}]}","cursorPosition":4})", Is(kOk)},
        {"the text of an unknown note is not stored", "updateNoteContent",
         R"({"id":999,"content":"x","cursorPosition":0})", Has({R"("success":false)"})},
        {"the note is read with its text and cursor", "getNote", R"({"id":$spring})",
         Has({"High water.", R"("lastCursorPosition":4)"})},
        {"an unknown note reads as null", "getNote", R"({"id":999})", Is("")},
        {"the summaries list both notes", "getNoteSummaries", "{}",
         Has({R"("name":"Tides")", R"("name":"Spring tides")"})},
        {"a note is renamed", "updateNoteName", R"({"id":$spring,"name":"Neap tides"})", Is(kOk)},
        {"a blank note name is refused", "updateNoteName", R"({"id":$spring,"name":""})",
         Is(R"({"success":false,"message":"Name cannot be null or empty"})")},
        {"a parent does not move under its own child", "moveNote",
         R"({"request":{"id":$tides,"newParentId":$spring,"newPosition":1}})", Is(kNotMoved)},
        {"a child moves to the top level", "moveNote", R"({"request":{"id":$spring,"newPosition":5}})", Is(kMoved)},
        {"a move without a request fails", "moveNote", R"({"request":null})", Fails("The move request is missing")},
        {"the note is written to the chosen file", "exportNote", R"({"id":$spring})", Is(kExported), nullptr,
         "$folder/neap.docx"},
        {"an unknown note exports nothing", "exportNote", R"({"id":999})", Is(kCancelled)},
        {"every note is written to the chosen file", "exportAllNotes", "{}", Is(kExported), nullptr,
         "$folder/notes.docx"},
        {"a cancelled dialog writes nothing", "exportAllNotes", "{}", Is(kCancelled)},
        {"a note is deleted", "deleteNote", R"({"id":$spring})", Is(kOk)},
        {"a deleted note is not found again", "deleteNote", R"({"id":$spring})",
         Is(R"({"success":false,"message":"Note not found"})")},
    };
    Run(rows);
    // Each name matches the $folder path its export row gave to the dialog. EXPECT_TRUE does not
    // stop the test, so a missing first file still lets the second be checked.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "neap.docx"));
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "notes.docx"));
}

}  // namespace
}  // namespace orv::testing
