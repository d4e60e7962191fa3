// Every book export command through the bridge: the preview PDF, the export through the save dialog and the clearing
// of the map cache, each with its main path and its refusal.
#include <filesystem>

#include "export/fonts/ResourceLocator.h"
#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class ExportCommands : public CommandTableTest {
protected:
    void SetUp() override {
        CommandTableTest::SetUp();
        // Points the locator at the Resources folder of the build directory before the first
        // command runs. The setting is static, so it belongs to the whole process and not to this
        // fixture object.
        exporting::fonts::ResourceLocator::SetBaseDirectory(std::string(ORRINVALE_BINARY_DIR) + "/Resources");
    }
    // Clears the static directory again so that later tests in the same process do not inherit it.
    // GoogleTest calls this even when an expectation in the test has failed.
    void TearDown() override { exporting::fonts::ResourceLocator::SetBaseDirectory({}); }
};

TEST_F(ExportCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    // The quotes and the line break are escaped because this document is placed between the quotes
    // of the content argument.
    const std::string text = R"({\"ops\":[{\"insert\":\"The lamps came on.\\n\"}]})";
    // This piece stops right after "fileType": and the next one begins with a comma, so a row
    // completes the JSON by putting a number between them. With "1" the middle reads
    // "fileType":1,"selectedChapterIds":[ and so on. The closing braces of both objects are in the
    // second piece.
    const std::string book = R"({"options":{"bookId":$book,"draftId":$draft,"exportFormat":0,"fileType":)";
    const std::string selection = R"(,"selectedChapterIds":[$chapter],"selectedSceneIds":[$scene]}})";
    const CommandRow rows[] = {
        {"the book to export", "createBook", R"({"request":{"title":"Harbour"}})", Has({"Harbour"}), "book"},
        {"its draft", "getDrafts", R"({"bookId":$book})", Has({"Draft 1"}), "draft"},
        {"its chapter", "getChapters", R"({"draftId":$draft})", Has({"Chapter 1"}), "chapter"},
        {"its scene", "getScenes", R"({"chapterId":$chapter})", Has({"Scene 1"}), "scene"},
        {"the scene's text", "updateSceneContent", R"({"id":$scene,"content":")" + text + R"(","cursorPosition":0})",
         Has({R"("success":true)"})},
        {"the preview is a PDF", "generatePreview", book + "1" + selection,
         Has({R"({"success":true,"message":null,"pdfBase64":"JVBERi0)", R"("superseded":false})"})},
        {"a preview with no options answers the reason", "generatePreview", R"({"options":null})",
         Is(R"({"success":false,"message":"No export options were given.","pdfBase64":null,"superseded":false})")},
        {"the manuscript is written to the chosen file", "export", book + "1" + selection, Is(kExported), nullptr,
         "$folder/harbour.docx"},
        {"a file type the manuscript format does not write is refused", "export", book + "2" + selection,
         Is(R"({"success":false,"message":"Manuscript export does not support file type Epub."})"), nullptr,
         "$folder/harbour.epub"},
        {"a cancelled dialog writes nothing", "export", book + "1" + selection, Is(kNo)},
        {"an export with no options is refused", "export", R"({"options":null})",
         Is(R"({"success":false,"message":"No export options were given."})")},
        {"the map cache is cleared", "clearExportCache", "{}", Is(kOk)},
        {"a second clear of an empty cache succeeds too", "clearExportCache", "{}", Is(kOk)},
    };
    Run(rows);
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "harbour.docx"));
    // The dialog row did offer this path, so its absence shows that the refused file type left
    // nothing behind. A cancelled export answers kNo here, unlike the kCancelled of the character,
    // glossary and location exports.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "harbour.epub"));
}

}  // namespace
}  // namespace orv::testing
