// The image commands through the dev CLI as a separate process, on a fresh home, as the page would call them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ImagesTestWorld.h"
#include "app/images/Base64.h"
#include "support/CliProcess.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using orv::testing::PngBytes;

// Drives the image commands by running the CLI on a temporary home, sending request lines to its
// input and comparing the reply lines. Session starts a new process per call, so what a second
// call finds was kept on disk by the first. Picker answers go in as a JSON array, where null
// stands for a cancelled dialog, and are used up in order. The constructor prepares a real PNG, a
// text file named like one, and an SVG. Replies are matched to requests by position, so a request
// added in the middle shifts the indexes after it.
class ImageCommandsTest : public ::testing::Test {
protected:
    ImageCommandsTest() {
        orv::testing::WriteBytes(png, red);
        orv::testing::WriteText(text, "password=hunter2\n");
        orv::testing::WriteText(svg,
                                "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='50'>"
                                "<rect width='200' height='50' fill='#000'/></svg>");
    }

    // One session; each request line is "name<TAB>arguments"; answers one reply line per request.
    std::vector<std::string> Session(const std::vector<std::string>& requests, const std::string& dialogs = "[]") {
        std::string input;
        // The newline ends a request, so a request must not contain one itself.
        for (const auto& request : requests) input += request + '\n';
        const auto result =
            orv::testing::RunCli(folder.Path(), Home(), "session", input, {"ORRINVALE_CLI_DIALOG=" + dialogs});
        EXPECT_EQ(result.ExitCode, 0);
        std::istringstream out(result.Out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        EXPECT_EQ(lines.size(), requests.size());
        // EXPECT_EQ lets the test go on after a mismatch, so the vector is brought to the request
        // count: a reply that did not come reads as an empty string instead of an index out of
        // range in the caller.
        lines.resize(requests.size());
        return lines;
    }
    fs::path Home() const { return folder / "home"; }
    // The last part is the name given to createWorld in the tests, so the two must change
    // together.
    fs::path World() const { return Home() / "Documents" / "Orrinvale" / "Tales"; }
    std::string DataUri() const { return "data:image/png;base64," + orv::app::EncodeBase64(red); }
    static std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

    // Declared first because members are initialised in declaration order and the three paths
    // below are built from it.
    orv::testing::TempFolder folder;
    const std::vector<std::uint8_t> red = PngBytes(3, 2, orv::imaging::Color::FromRgb(255, 0, 0));
    const fs::path png = folder / "red.png";
    const fs::path text = folder / "secret.png";
    const fs::path svg = folder / "line.svg";
};

TEST_F(ImageCommandsTest, BookCoversAndPickedImagesAnswerAsThePageExpects) {
    const std::string b64 = orv::app::EncodeBase64(red);
    // The four picker requests take the array's answers in turn: the first selectImage gets
    // red.png and the second null, then selectImageFile gets the same pair.
    const auto replies = Session(
        {"createWorld\t{\"name\":\"Tales\"}", "getBookCover\t{\"bookId\":1}",
         "setBookCoverFromBase64\t{\"bookId\":1,\"base64\":\"" + b64 + "\",\"extension\":\"PNG\"}",
         "getBookCover\t{\"bookId\":1}", "removeBookCover\t{\"bookId\":1}", "getBookCover\t{\"bookId\":1}",
         "setBookCoverFromBase64\t{\"bookId\":1,\"base64\":\"" + b64 + "\",\"extension\":\"gif\"}",
         "setBookCoverFromBase64\t{\"bookId\":1,\"base64\":\"\",\"extension\":\"png\"}", "selectImage\t{}",
         "selectImage\t{}", "selectImageFile\t{}", "selectImageFile\t{}", "readImage\t{\"path\":" + Quoted(png) + "}",
         "readImage\t{\"path\":" + Quoted(folder / "missing.png") + "}"},
        "[" + Quoted(png) + ",null," + Quoted(png) + ",null]");
    EXPECT_EQ(replies[1], "0\t{\"data\":null}");
    EXPECT_EQ(replies[2], "0\t{\"success\":true,\"message\":null}");
    EXPECT_EQ(replies[3], "0\t{\"data\":\"" + DataUri() + "\"}");
    EXPECT_EQ(replies[4], "0\t{\"success\":true,\"message\":null}");
    EXPECT_EQ(replies[5], "0\t{\"data\":null}");
    EXPECT_TRUE(fs::is_empty(World() / "Images" / "Covers")) << "the removed cover left no file";
    // A refusal is an ordinary answer: the line starts with 0 and the JSON carries the reason. A
    // command that fails outright starts with 1, as the import of a text file does in the last
    // test.
    EXPECT_EQ(replies[6], "0\t{\"success\":false,\"message\":\"Unsupported image format\"}");
    EXPECT_EQ(replies[7], "0\t{\"success\":false,\"message\":\"No image data provided\"}");
    EXPECT_EQ(replies[8], "0\t{\"data\":\"" + DataUri() + "\"}");
    EXPECT_EQ(replies[9], "0\t{\"data\":null}") << "a cancelled picker is no error";
    // selectImageFile answers with the picked path, where selectImage answers with the file's
    // content.
    EXPECT_EQ(replies[10], "0\t{\"path\":" + Quoted(png) + "}");
    EXPECT_EQ(replies[11], "0\t{\"path\":null}");
    EXPECT_EQ(replies[12], "0\t{\"data\":\"" + DataUri() + "\"}");
    EXPECT_EQ(replies[13], "0\t{\"data\":null}");
}

TEST_F(ImageCommandsTest, OnlyImageFilesLeaveThroughReadImageAndSelectImage) {
    // A file of the user that is no image, named like one; a special file; a directory; an image past the size cap.
    const fs::path huge = folder / "huge.png";
    {
        // The file starts with the bytes of a real PNG, so its size is what is left to refuse it
        // for.
        std::ofstream stream(huge, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(red.data()), static_cast<std::streamsize>(red.size()));
    }
    // One byte over 50 MiB, 52428801 in all; growing a file this way fills the new part with zero
    // bytes.
    fs::resize_file(huge, 50u * 1024u * 1024u + 1u);
    const fs::path fifo = folder / "pipe.png";
    // An assertion, because a pipe that was not made would also answer null, as a missing file,
    // and the case would prove nothing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto replies =
        Session({"readImage\t{\"path\":" + Quoted(text) + "}", "readImage\t{\"path\":\"/proc/self/environ\"}",
                 "readImage\t{\"path\":" + Quoted(fifo) + "}", "readImage\t{\"path\":" + Quoted(folder.Path()) + "}",
                 "readImage\t{\"path\":" + Quoted(huge) + "}", "readImage\t{\"path\":null}", "selectImage\t{}",
                 "readImage\t{\"path\":" + Quoted(png) + "}"},
                "[" + Quoted(text) + "]");
    // The bound leaves out the last reply. The first seven requests are refused; the eighth reads
    // a real PNG and shows that the same session still serves images after them.
    for (std::size_t i = 0; i + 1 < replies.size(); ++i) EXPECT_EQ(replies[i], "0\t{\"data\":null}") << i;
    EXPECT_EQ(replies.back(), "0\t{\"data\":\"" + DataUri() + "\"}");
}

TEST_F(ImageCommandsTest, InlineImagesAndOrnamentsRoundTripAcrossSessions) {
    const std::string b64 = orv::app::EncodeBase64(red);
    // The three imports take the answers in order: the SVG is imported, null cancels, and the text
    // file makes the command fail.
    const auto first = Session(
        {"createWorld\t{\"name\":\"Tales\"}", "saveInlineImage\t{\"base64\":\"" + b64 + "\",\"extension\":\".PNG\"}",
         "saveInlineImage\t{\"base64\":\"" + b64 + "\",\"extension\":\"gif\"}",
         "getInlineImage\t{\"id\":\"../Covers/1.png\"}", "getSceneBreakImages\t{}", "getCustomSceneBreakImages\t{}",
         "importCustomSceneBreak\t{}", "importCustomSceneBreak\t{}", "importCustomSceneBreak\t{}"},
        "[" + Quoted(svg) + ",null," + Quoted(text) + "]");
    // The id is random, so the reply is matched by shape and the id captured for the file check
    // and for the second session.
    const std::regex savedReply("0\t\\{\"success\":true,\"message\":null,\"id\":\"([0-9a-f]{32}\\.png)\"\\}");
    std::smatch saved;
    ASSERT_TRUE(std::regex_match(first[1], saved, savedReply)) << first[1];
    const std::string id = saved[1];
    EXPECT_TRUE(fs::exists(World() / "Images" / "Inline" / id));
    EXPECT_EQ(first[2], "0\t{\"success\":false,\"message\":\"Unsupported image format\",\"id\":null}");
    EXPECT_EQ(first[3], "0\t{\"data\":null}");
    // The CLI runs from the build folder, beside the ornaments the build installs.
    EXPECT_TRUE(first[4].starts_with("0\t{\"images\":[" +
                                     Quoted(fs::path(ORRINVALE_BINARY_DIR) / "Resources" / "SceneBreaks" / "1.png")))
        << first[4];
    EXPECT_EQ(first[5], "0\t{\"images\":[]}");
    const std::regex pathReply("0\t\\{\"path\":\"([^\"]+)\"\\}");
    std::smatch imported;
    ASSERT_TRUE(std::regex_match(first[6], imported, pathReply)) << first[6];
    const fs::path ornament = imported[1].str();
    EXPECT_EQ(ornament.parent_path(), Home() / ".local" / "share" / "Orrinvale" / "Images" / "SceneBreaks");
    EXPECT_EQ(first[7], "0\t{\"path\":null}") << "cancelled";
    EXPECT_EQ(first[8], "1\t{\"Message\":\"The data is not an image of a supported format\"}")
        << "a text file named like an image fails the command";

    // A new process on the same home: the id and the ornament path found above must still work
    // here, so they rest on files and not on memory. The red.png deletion comes before the real
    // one and must leave both files alone.
    const auto second = Session(
        {"openWorldById\t{\"id\":2}", "getInlineImage\t{\"id\":\"" + id + "\"}", "getCustomSceneBreakImages\t{}",
         "deleteCustomSceneBreak\t{\"path\":" + Quoted(folder / "red.png") + "}",
         "deleteCustomSceneBreak\t{\"path\":" + Quoted(ornament) + "}", "getCustomSceneBreakImages\t{}"});
    EXPECT_EQ(second[1], "0\t{\"data\":\"" + DataUri() + "\"}");
    EXPECT_EQ(second[2], "0\t{\"images\":[" + Quoted(ornament) + "]}");
    EXPECT_EQ(second[3], "0\t{\"success\":false,\"message\":null}");
    EXPECT_TRUE(fs::exists(png)) << "nothing outside the ornament folder is deleted";
    EXPECT_EQ(second[4], "0\t{\"success\":true,\"message\":null}");
    EXPECT_EQ(second[5], "0\t{\"images\":[]}");
}

}  // namespace
