// The built-in scene-break ornaments as the build installs them: listed in numeric order, and each one placed by the
// print-ready DOCX, PDF and EPUB writers, read back with unzip and pdfimages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;
using orv::testing::Have;
using orv::testing::Shell;

// Runs one CLI session that lists the installed scene-break images, builds a book with two scenes,
// and exports it as PDF, DOCX and EPUB once per image. The save dialog answers are queued in the
// environment before the session is constructed, in the order in which the exports use them up.
// ListedPaths serves both the command's reply and the name list of a DOCX archive; PngSize
// supplies the pixel size looked for in the PDF, and the image's raw bytes are compared with the
// archived parts.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::string& png) {
    // Reads four bytes, highest first: 00 00 01 2C gives 1 * 256 + 44 = 300. Without the cast a
    // signed char above 127 would be added as a negative number, and at() throws if the data ends
    // early.
    auto number = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i) value = value * 256 + static_cast<unsigned char>(png.at(i));
        return value;
    };
    // A PNG opens with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
    // so the width starts at byte 16 and the height at byte 20.
    return {number(16), number(20)};
}

std::vector<fs::path> ListedPaths(const std::string& reply) {
    std::vector<fs::path> paths;
    const std::regex quoted("\"([^\"]+\\.png)\"");
    for (auto it = std::sregex_iterator(reply.begin(), reply.end(), quoted); it != std::sregex_iterator(); ++it) {
        paths.emplace_back((*it)[1].str());
    }
    return paths;
}

TEST(BuiltInOrnaments, ListedInNumericOrderAndPlacedByEveryPrintWriter) {
    for (const char* tool : {"unzip", "pdfimages"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const fs::path installed = fs::path(ORRINVALE_BINARY_DIR) / "Resources" / "SceneBreaks";
    std::size_t count = 0;
    // The comparison adds 1 for a .png file and 0 for anything else.
    for (const auto& entry : fs::directory_iterator(installed)) count += entry.path().extension() == ".png";
    ASSERT_GE(count, 8u) << "the build installs the ornaments in " << installed;
    ASSERT_LE(count, 12u);

    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    const fs::path out = folder / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    // In the order of the file types: PDF 0, DOCX 1, EPUB 2.
    const std::vector<std::string> kinds = {"pdf", "docx", "epub"};
    std::string dialogs = "[";
    // Number outside and kind inside, as in the export loops below: 1.pdf, 1.docx, 1.epub, 2.pdf
    // and so on. Another order would hand an export a name meant for a different format.
    for (std::size_t n = 1; n <= count; ++n) {
        for (const auto& kind : kinds) dialogs += "\"" + (out / (std::to_string(n) + "." + kind)).string() + "\",";
    }
    // Turns the last comma into the closing bracket; with at least 8 ornaments there is one to
    // replace.
    dialogs.back() = ']';
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");

    const std::vector<fs::path> listed = ListedPaths(session.Call("getSceneBreakImages", "{}"));
    ASSERT_EQ(listed.size(), count);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].filename(), std::to_string(i + 1) + ".png") << "numeric order, so 2 comes before 10";
    }

    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    // An ornament stands between two scenes, so the book needs a second one.
    const auto second = FirstId(
        session.Call("createScene", "{\"chapterId\":" + std::to_string(book->ChapterId) + ",\"name\":\"Later\"}"));
    ASSERT_TRUE(second);
    for (const int scene : {book->SceneId, *second}) {
        // The content is a JSON document held in a JSON string, so its quotes are escaped; the raw
        // literal keeps those backslashes as they are.
        ASSERT_TRUE(session
                        .Call("updateSceneContent",
                              "{\"id\":" + std::to_string(scene) +
                                  R"(,"content":"{\"ops\":[{\"insert\":\"The tide turned.\\n\"}]}","cursor":0})")
                        .starts_with("0\t{\"success\":true"));
    }

    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string ornament = ReadBytes(listed[i]);
        const auto [width, height] = PngSize(ornament);
        const std::string n = std::to_string(i + 1);
        SCOPED_TRACE("ornament " + n + ".png, " + std::to_string(width) + " x " + std::to_string(height));
        for (int fileType = 0; fileType < 3; ++fileType) {
            const std::string options = "{\"options\":{\"bookId\":1,\"draftId\":" + std::to_string(book->DraftId) +
                                        ",\"exportFormat\":1,\"fileType\":" + std::to_string(fileType) +
                                        ",\"sceneBreakType\":0,\"sceneBreakValue\":\"" + listed[i].string() +
                                        "\",\"selectedChapterIds\":[" + std::to_string(book->ChapterId) +
                                        "],\"selectedSceneIds\":[" + std::to_string(book->SceneId) + "," +
                                        std::to_string(*second) + "]}}";
            ASSERT_EQ(session.Call("export", options),
                      "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}")
                << kinds[fileType];
        }
        // The DOCX and the EPUB carry the ornament's own bytes; the PDF an image of its pixel size.
        const fs::path docx = out / (n + ".docx");
        bool inDocx = false;
        // ListedPaths looks for quoted names, so sed first puts quotes around each line that unzip
        // prints.
        for (const auto& part : ListedPaths(Shell("unzip -Z1 '" + docx.string() + "' | sed 's/.*/\"&\"/'"))) {
            if (part.string().starts_with("word/media/")) {
                inDocx = inDocx || Shell("unzip -p '" + docx.string() + "' '" + part.string() + "'") == ornament;
            }
        }
        EXPECT_TRUE(inDocx) << "no DOCX media part holds the ornament";
        // The inner quotes keep the shell from expanding the pattern; unzip matches it against the
        // archive's entries.
        EXPECT_EQ(Shell("unzip -p '" + (out / (n + ".epub")).string() + "' '*scene_break.png'"), ornament);
        const std::string images = Shell("pdfimages -list '" + (out / (n + ".pdf")).string() + "'");
        // The leading blank stops a width of 20 from matching the end of 120.
        EXPECT_TRUE(std::regex_search(
            images, std::regex("\\s" + std::to_string(width) + "\\s+" + std::to_string(height) + "\\s+(rgb|gray)")))
            << images;
    }
}

}  // namespace
