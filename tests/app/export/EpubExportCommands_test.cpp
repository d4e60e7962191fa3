// A self-published EPUB exported through "export" on a fresh home, checked by epubcheck and file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "app/manuscript/SceneCliSession.h"
#include "support/EpubCheck.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

using orv::testing::Have;
using orv::testing::Shell;

// A delta as the JSON string value that updateSceneContent takes.
std::string Quoted(const std::string& json) {
    // Escapes quotes and backslashes only, so the input must hold no raw control characters. The
    // raw literals below write a line end as backslash and n, two characters, and the doubled
    // backslash lets the delta keep that escape after the outer JSON is parsed.
    std::string out = "\"";
    for (char c : json) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A 6 by 4 blue WebP, as Base64.
constexpr const char* kWebp =
    "UklGRjgAAABXRUJQVlA4ICwAAACQAQCdASoGAAQAAgA0JaACdLoAA5gA/vmTb/+QH/+QH/+QH/8gP+IXeyAwAA==";

TEST(EpubExportEndToEnd, BookWithPicturesAndBlankBreaksPassesEpubcheck) {
    if (!orv::testing::HaveEpubcheck()) GTEST_SKIP() << "epubcheck is not installed";
    for (const char* tool : {"file", "unzip"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    const fs::path out = folder / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    // A JSON list of answers for the save dialog. The name has no extension, and the book is
    // expected as book.epub below.
    const std::string dialogs = "[\"" + (out / "book").string() + "\"]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string draft = std::to_string(book->DraftId);
    const auto part = FirstId(
        session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"Part <One> & more\",\"type\":1}"));
    const std::string second =
        session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"Tides & \\\"Salt\\\"\",\"type\":0}");
    const auto secondId = FirstId(second);
    // The reply holds the chapter first and its scene after it, so the search starts at the scene
    // key to get the scene's id. Without that key, substr would throw.
    const auto secondScene = FirstId(second.substr(second.find("\"scene\"")));
    const auto extraScene = FirstId(
        session.Call("createScene", "{\"chapterId\":" + std::to_string(book->ChapterId) + ",\"name\":\"Later\"}"));
    ASSERT_TRUE(part && secondId && secondScene && extraScene) << second;
    EXPECT_TRUE(session
                    .Call("setChapterImageFromBase64", "{\"id\":" + std::to_string(*secondId) + ",\"base64\":\"" +
                                                           kWebp + "\",\"extension\":\"webp\"}")
                    .starts_with("0\t{\"success\":true"));
    // The page names the picture in the chapter record once it is stored, as the editor does.
    const std::string listed = session.Call("getChapters", "{\"draftId\":" + draft + "}");
    std::smatch record;
    // Cuts one flat chapter record out of the list. The comma after the id keeps 2 from matching
    // 21, and the class without braces stops the match from running into another record.
    ASSERT_TRUE(std::regex_search(listed, record, std::regex("\\{\"id\":" + std::to_string(*secondId) + ",[^{}]*\\}")))
        << listed;
    const std::string withImage = std::regex_replace(record.str(), std::regex("\"headerImagePath\":null"),
                                                     "\"headerImagePath\":\"" + std::to_string(*secondId) + ".webp\"");
    // An unchanged record means the null field was not found. Sending it back would not name the
    // picture, so the test stops here.
    ASSERT_NE(withImage, record.str()) << record.str();
    EXPECT_TRUE(session.Call("updateChapter", "{\"chapter\":" + withImage + "}").starts_with("0\t{\"success\":true"));

    // A failed assertion here leaves the lambda but not the test, which goes on to the next save.
    auto save = [&](int id, const std::string& delta) {
        const std::string reply = session.Call(
            "updateSceneContent", "{\"id\":" + std::to_string(id) + ",\"content\":" + Quoted(delta) + ",\"cursor\":0}");
        ASSERT_TRUE(reply.starts_with("0\t{\"success\":true")) << reply;
    };
    // Covers text that XML must escape, a vertical tab, which XML 1.0 does not allow, and a
    // heading level beyond the six of HTML.
    save(book->SceneId, R"({"ops":[{"insert":"Fish & chips <hot> \u000b at dawn."},)"
                        R"({"insert":"\n","attributes":{"header":8}},{"insert":"Plain text.\n"}]})");
    save(*extraScene, R"({"ops":[{"insert":"The second scene.\n"}]})");
    save(*secondScene, R"({"ops":[{"insert":"Chapter two.\n"}]})");

    const std::string chapters =
        "[" + std::to_string(book->ChapterId) + "," + std::to_string(*part) + "," + std::to_string(*secondId) + "]";
    const std::string scenes = "[" + std::to_string(book->SceneId) + "," + std::to_string(*extraScene) + "," +
                               std::to_string(*secondScene) + "]";
    // File type 2 is EPUB and scene break type 2 the blank one; book id 1 is the first book of a
    // fresh home.
    const std::string options =
        "{\"options\":{\"bookId\":1,\"draftId\":" + draft +
        ",\"exportFormat\":1,\"fileType\":2,\"sceneBreakType\":2,\"selectedChapterIds\":" + chapters +
        ",\"selectedSceneIds\":" + scenes +
        ",\"authorFirstName\":\"Ann\",\"authorLastName\":\"Lee\",\"useDropCap\":true}}";
    ASSERT_EQ(session.Call("export", options), "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}");

    const fs::path epub = out / "book.epub";
    ASSERT_TRUE(fs::exists(epub));
    const auto check = orv::testing::RunEpubcheck(epub);
    EXPECT_TRUE(check.Clean()) << check.Report;

    const fs::path unpacked = folder / "unpacked";
    Shell("unzip -q -o '" + epub.string() + "' -d '" + unpacked.string() + "'");
    const std::string listing = Shell("ls '" + (unpacked / "OEBPS").string() + "'");
    EXPECT_NE(listing.find("chapter_image_1.png"), std::string::npos) << listing;  // the WebP became a PNG
    // The tool judges by the content of the file, so a WebP that was merely renamed would fail.
    EXPECT_EQ(Shell("file -b --mime-type '" + (unpacked / "OEBPS" / "chapter_image_1.png").string() + "'"),
              "image/png\n");
    const std::string chapter = Shell("cat '" + (unpacked / "OEBPS" / "section_0001.xhtml").string() + "'");
    // Heading level 8 is held to h6, the deepest HTML has.
    EXPECT_NE(chapter.find("<h6 class=\"body-text\">"), std::string::npos) << chapter;
    // The drop cap goes to the first plain paragraph and passes over the heading before it.
    EXPECT_NE(chapter.find("<p class=\"body-text drop-cap\">Plain text.</p>"), std::string::npos) << chapter;
    // The vertical tab comes out as a line feed.
    EXPECT_NE(chapter.find("Fish &amp; chips &lt;hot&gt; \n at dawn."), std::string::npos) << chapter;
    // The opening chapter has two scenes, so a blank break stands between them: a paragraph
    // holding a no-break space, which is not empty.
    EXPECT_NE(chapter.find("<p>&#160;</p>"), std::string::npos) << chapter;
}

}  // namespace
