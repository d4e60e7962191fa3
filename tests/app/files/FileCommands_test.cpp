// The file and cloud folder commands through the dev CLI on a fresh home, with the dialogs answering from a script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the real CLI program on a home folder of its own and compares its replies and the files it
// leaves. Session writes the requests and the scripted dialog answers to files, starts the program
// once through the shell and returns its output line by line, so replies[i] belongs to request i.
// Each call is a new process, so a path chosen in a dialog has to be used within the same call.
// Read and Outputs then show what was really written. Outputs lists the "out" folder, which the
// test has to create first.
class FileCommandsTest : public ::testing::Test {
protected:
    // One session; answers one reply line per request line ("name<TAB>arguments").
    std::vector<std::string> Session(const std::vector<std::string>& requests, const std::string& dialogs = "[]") {
        {
            // The inner block closes the stream, so all the requests are on disk before the
            // program reads them.
            std::ofstream in(folder / "in.txt");
            for (const auto& request : requests) in << request << '\n';
        }
        std::ofstream(folder / "dialogs.json") << dialogs;
        // The XDG variables are removed so that they cannot lead the program out of the test's
        // HOME. Reading the dialogs from a file inside double quotes spares their JSON quotes from
        // being escaped for the shell.
        const std::string command =
            "cd '" + folder.Path().string() + "' && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME " + "HOME='" +
            (folder / "home").string() + "' ORRINVALE_CLI_DIALOG=\"$(cat dialogs.json)\" '" +
            std::string(ORRINVALE_BINARY_DIR) + "/orrinvale-cli' session < in.txt > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        // A refused command still gets its reply line and does not end the session, so the program
        // has to exit with 0 even when some requests fail.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream out(folder / "out.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        return lines;
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Files in the folder other than the session's own.
    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "out")) names.push_back(entry.path().filename());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    orv::testing::TempFolder folder;
};

TEST_F(FileCommandsTest, OnlyASavedDialogsPathIsWrittenAndAlwaysWhole) {
    // The same write is tried before and after the save dialog returns its path. The four dialog
    // answers go to the four open requests in order, and writes take none.
    fs::create_directories(folder / "out");
    const fs::path granted = folder / "out" / "cover.png";
    const fs::path other = folder / "out" / "other.png";
    std::ofstream(other) << "keep me";
    const std::string g = granted.string();
    // "AAEC/f7/" is the bytes 00 01 02 FD FE FF.
    const auto replies = Session(
        {"writeFileBase64\t{\"filePath\":\"" + g + "\",\"data\":\"AAEC\"}",
         "openSaveDialog\t{\"filter\":\"png\",\"defaultName\":\"cover.png\",\"defaultFolder\":\"\"}",
         "writeFileBase64\t{\"filePath\":\"" + g + "\",\"data\":\"AAEC/f7/\"}",
         "writeFileBase64\t{\"filePath\":\"" + g + "\",\"data\":\"not base64!\"}",
         "writeFileBase64\t{\"filePath\":\"" + other.string() + "\",\"data\":\"AAEC\"}",
         "writeFileBase64\t{\"filePath\":\"" + (folder / "out" / "." / "cover.png").string() + "\",\"data\":\"\"}",
         "openSaveDialog\t{\"filter\":\"png\",\"defaultName\":\"x.png\",\"defaultFolder\":\"/tmp\"}",
         "openFileDialog\t{\"filter\":\"png\",\"unused\":\"x\"}", "openDirectoryDialog\t{\"unused\":\"x\"}"},
        "[\"" + g + "\",null,\"" + (folder / "in").string() + "\",null]");
    ASSERT_EQ(replies.size(), 9u);
    // rfind with position 0 can match only at the start, so a result other than 0 means the reply
    // does not begin with the success code.
    EXPECT_NE(replies[0].rfind("0\t", 0), 0u) << "nothing was chosen yet: " << replies[0];
    EXPECT_EQ(replies[1], "0\t{\"path\":\"" + g + "\"}");
    EXPECT_EQ(replies[2], "0\t");
    EXPECT_NE(replies[3].rfind("0\t", 0), 0u) << replies[3];
    EXPECT_NE(replies[4].rfind("0\t", 0), 0u) << "a path the user did not choose: " << replies[4];
    // The path with "/./" leads to the same file but is not the string the dialog returned. Its
    // data is empty, so an accepted write would have emptied cover.png and the content check below
    // would fail.
    EXPECT_NE(replies[5].rfind("0\t", 0), 0u) << "another spelling of the path: " << replies[5];
    EXPECT_EQ(replies[6], "0\t{\"path\":null}");
    EXPECT_EQ(replies[7], "0\t{\"path\":\"" + (folder / "in").string() + "\"}");
    EXPECT_EQ(replies[8], "0\t{\"path\":null}");

    // The length is given because the first byte is zero; without it the string would end before
    // it began.
    EXPECT_EQ(Read(granted), std::string("\x00\x01\x02\xfd\xfe\xff", 6)) << "bad Base64 left the file as it was";
    EXPECT_EQ(Read(other), "keep me");
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"cover.png", "other.png"})) << "no temporary file is left";
}

// Both paths are chosen in a save dialog first, so the second write fails because its folder is
// missing and not because the path was never chosen.
TEST_F(FileCommandsTest, EmptyDataEmptiesTheFileAndAMissingFolderIsAnError) {
    fs::create_directories(folder / "out");
    const fs::path granted = folder / "out" / "notes.txt";
    const fs::path lost = folder / "gone" / "notes.txt";
    std::ofstream(granted) << "old text";
    const auto replies = Session({"openSaveDialog\t{\"filter\":\"\",\"defaultName\":\"\",\"defaultFolder\":\"\"}",
                                  "writeFileBase64\t{\"filePath\":\"" + granted.string() + "\",\"data\":\"\"}",
                                  "openSaveDialog\t{\"filter\":\"\",\"defaultName\":\"\",\"defaultFolder\":\"\"}",
                                  "writeFileBase64\t{\"filePath\":\"" + lost.string() + "\",\"data\":\"AAEC\"}"},
                                 "[\"" + granted.string() + "\",\"" + lost.string() + "\"]");
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[1], "0\t");
    EXPECT_TRUE(fs::exists(granted));
    EXPECT_EQ(fs::file_size(granted), 0u);
    EXPECT_NE(replies[3].rfind("0\t", 0), 0u) << replies[3];
    // The failed write must not create the missing folder either.
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

// A world is created first so that there is something to move. After the cloud commands its file
// has to lie in the same place under Documents, and the same session has to be able to list its
// books.
TEST_F(FileCommandsTest, TheCloudFolderOnLinuxIsNeverAvailableAndDisablingMovesNothing) {
    const auto replies = Session({"createWorld\t{\"name\":\"Kept\"}", "getiCloudStatus\t{}", "enableiCloud\t{}",
                                  "disableiCloud\t{}", "getBookSummaries\t{}"});
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[1], "0\t{\"isAvailable\":false,\"isActive\":false}");
    EXPECT_EQ(replies[2], "0\t{\"success\":false,\"message\":\"iCloud is not available.\"}");
    // Disabling succeeds although the cloud folder was never active, whereas enabling is refused
    // in the reply's success field and not with an error code.
    EXPECT_EQ(replies[3], "0\t{\"success\":true,\"message\":\"iCloud disabled successfully.\"}");
    EXPECT_EQ(replies[4].rfind("0\t", 0), 0u) << "the open world stays open: " << replies[4];
    EXPECT_TRUE(fs::exists(folder / "home" / "Documents" / "Orrinvale" / "Kept" / "Kept.orrinvale"));
}

}  // namespace
