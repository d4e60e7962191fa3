// Every manuscript import command through the bridge: a Word manuscript picked and parsed for preview, then
// committed as a new book, each with its main path and its refusal.
#include <filesystem>

#include "support/CommandTable.h"

namespace orv::testing {
namespace {

namespace fs = std::filesystem;

class ImportCommands : public CommandTableTest {};

TEST_F(ImportCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The manuscript is copied so that the dialog can answer a path under $folder and the preview
    // reports "novel.docx". Without options copy_file throws if the source is missing or the
    // target exists, which stops the test before the table runs.
    fs::copy_file(fs::path(ORRINVALE_TEST_DATA) / "manuscript-import" / "long-road-libreoffice.docx",
                  Folder() / "novel.docx");
    // Expected both for an import id that was already used and for a null request, so the two
    // cases must keep the same reply.
    const std::string expired =
        R"({"success":false,"message":"The import session has expired. Select the file again.","book":null})";
    // A parse keeps its result under importId and the commit uses it up, so the identical second
    // commit is refused. The title sent with the commit wins over the parsed one: the preview
    // shows "The Long Road", the stored book "Road".
    const CommandRow rows[] = {
        {"a cancelled dialog parses nothing", "parseManuscript", "{}",
         Has({R"({"success":false,"cancelled":true,"message":null,"importId":0,)"})},
        {"the picked manuscript is parsed for preview", "parseManuscript", "{}",
         Has({R"({"success":true,"cancelled":false,"message":null,"importId":)",
              R"("fileName":"novel.docx","title":"The Long Road","author":"Jane Writer","chapterCount":2,)"}),
         "import:importId", "$folder/novel.docx"},
        {"the parsed manuscript becomes a book", "importManuscript",
         R"({"request":{"importId":$import,"bookTitle":"Road","underlineAsItalics":false,"smartTypography":true}})",
         Has({R"({"success":true,"message":null,"book":{"id":)", R"("title":"Road")"}), "book:book"},
        {"a committed import cannot be committed twice", "importManuscript",
         R"({"request":{"importId":$import,"bookTitle":"Road","underlineAsItalics":false,"smartTypography":true}})",
         Is(expired)},
        {"a missing request names no import", "importManuscript", R"({"request":null})", Is(expired)},
        {"the imported book is in the world", "getBook", R"({"id":$book})", Has({R"("title":"Road")"})},
    };
    Run(rows);
}

}  // namespace
}  // namespace orv::testing
