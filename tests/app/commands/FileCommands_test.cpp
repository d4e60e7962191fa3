// Every file command through the bridge: the three native dialogs and the write of a file the page produced, which
// only reaches a path the writer chose in a save dialog.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/CommandTable.h"

namespace orv::testing {
namespace {

class FileCommands : public CommandTableTest {};

// The order carries the rule for writing. The first row makes the save dialog answer
// $folder/map.png, and that choice is what later lets writeFileBase64 write there, even after
// other dialogs were opened and cancelled in between. The path other.png was never answered by a
// dialog, so the call fails and names the path.
TEST_F(FileCommands, EachCommandAnswersItsMainPathAndItsRefusal) {
    const CommandRow rows[] = {
        {"the chosen save path is answered", "openSaveDialog",
         R"({"filter":"png","defaultName":"map.png","defaultFolder":null})", Is(R"({"path":"$folder/map.png"})"),
         nullptr, "$folder/map.png"},
        {"a cancelled save dialog answers no path", "openSaveDialog",
         R"({"filter":"png","defaultName":"map.png","defaultFolder":null})", Is(R"({"path":null})")},
        {"the chosen file is answered", "openFileDialog", R"({"filter":"docx","defaultPath":null})",
         Is(R"({"path":"$folder/book.docx"})"), nullptr, "$folder/book.docx"},
        {"a cancelled open dialog answers no path", "openFileDialog", R"({"filter":"docx","defaultPath":null})",
         Is(R"({"path":null})")},
        {"the chosen folder is answered", "openDirectoryDialog", R"({"defaultPath":null})", Is(R"({"path":"$folder"})"),
         nullptr, "$folder"},
        {"a cancelled folder dialog answers no path", "openDirectoryDialog", R"({"defaultPath":null})",
         Is(R"({"path":null})")},
        {"the bytes reach the path chosen in the save dialog", "writeFileBase64",
         R"({"filePath":"$folder/map.png","data":"aGFyYm91cg=="})", Is("")},
        {"a path never chosen in a save dialog is refused", "writeFileBase64",
         R"({"filePath":"$folder/other.png","data":"aGFyYm91cg=="})",
         Fails("The file was not chosen in a save dialog: $folder/other.png")},
    };
    Run(rows);
    // Opened in binary mode so that the bytes are compared unchanged on each platform. If the file
    // were missing, the iterators would yield an empty string and the comparison would fail.
    std::ifstream written(Folder() / "map.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "harbour");
    // The failed call must not leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "other.png"));
}

}  // namespace
}  // namespace orv::testing
