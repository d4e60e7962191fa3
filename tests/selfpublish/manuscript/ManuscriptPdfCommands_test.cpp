// The manuscript PDF through the commands: "export" in the dev CLI read back by poppler and qpdf, and
// "generatePreview" in the running application with an export holding the session.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/export/ExportSession.h"
#include "app/manuscript/SceneCliSession.h"
#include "app/startup/RunningApp.h"
#include "export/fonts/ResourceLocator.h"
#include "imaging/Base64.h"
#include "support/PdfFontRows.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TextOrder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

using orv::testing::Have;
using orv::testing::PdfFontRows;
using orv::testing::Shell;

// Exports and previews a manuscript end to end and inspects the results. The first test drives a
// CLI session: save paths are queued in the environment, commands build a book, each export takes
// the next path, and command-line tools read the file back. The second starts the application and
// checks preview replies, among them two requests waiting behind a held session. Ids read from one
// reply go into the next command, so the calls depend on their order. Quoted wraps a delta's JSON
// as a string value; it escapes only quotes and backslashes, so its input must hold no raw control
// characters.
std::string Quoted(const std::string& json) {
    std::string out = "\"";
    for (char c : json) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

using orv::testing::ExpectInOrder;

// pageSize is the option value sent with the export; width and height are the points pdfinfo must
// report for it.
struct PageSizeCase {
    int pageSize;
    double width;
    double height;
};

TEST(ManuscriptPdfExport, EveryPageSizeReadsBackWithItsSizeFontsAndText) {
    for (const char* tool : {"pdfinfo", "pdffonts", "pdftotext", "qpdf"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    orv::testing::TempFolder folder;
    const fs::path home = folder.Path() / "home";
    const fs::path out = folder.Path() / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    // Sizes are inches times 72: size 4, for instance, is 6.14 x 9.21 inches, giving 442.08 x
    // 663.12.
    const PageSizeCase sizes[] = {{0, 360, 576}, {1, 378, 576},       {2, 396, 612},
                                  {3, 432, 648}, {4, 442.08, 663.12}, {5, 612, 792}};
    std::string dialogs = "[";
    // One answer per export, in the order the exports run. These names carry no extension and the
    // export adds ".pdf"; the last name has it already and must not get a second one.
    for (const auto& size : sizes) dialogs += "\"" + (out / ("size" + std::to_string(size.pageSize))).string() + "\",";
    dialogs += "\"" + (out / "garamond.pdf").string() + "\"]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    // The variable is set only around this construction, so the session has to be created between
    // the two calls to see the queued paths.
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string draft = std::to_string(book->DraftId);
    const auto part =
        FirstId(session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"Act\",\"type\":1}"));
    // Type 0 makes a chapter and type 1 above a part, so the book runs chapter, part, chapter.
    const std::string second = session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"B\",\"type\":0}");
    const auto secondId = FirstId(second);
    // The reply describes the new chapter and its first scene; searching from the "scene" key
    // skips the chapter's own id.
    const auto secondScene = FirstId(second.substr(second.find("\"scene\"")));
    // A second scene in the first chapter gives the export a break to mark with "#".
    const auto extraScene = FirstId(
        session.Call("createScene", "{\"chapterId\":" + std::to_string(book->ChapterId) + ",\"name\":\"Later\"}"));
    ASSERT_TRUE(part && secondId && secondScene && extraScene) << second;
    // The delta travels as a string inside the command's JSON, which is why it goes through Quoted
    // before it is embedded.
    auto save = [&](int id, const std::string& delta) {
        const std::string reply = session.Call(
            "updateSceneContent", "{\"id\":" + std::to_string(id) + ",\"content\":" + Quoted(delta) + ",\"cursor\":0}");
        ASSERT_TRUE(reply.starts_with("0\t{\"success\":true")) << reply;
    };
    // Forty paragraphs carry the first chapter over several pages, so the running header can be
    // checked beyond its first number. Each op ends with a comma, and the bold closing paragraph
    // completes the array.
    std::string longScene = R"({"ops":[)";
    for (int i = 0; i < 40; ++i) {
        longScene += R"({"insert":"Paragraph )" + std::to_string(i) +
                     R"( of the opening scene, long enough to run over a line or two of the page.\n"},)";
    }
    longScene += R"({"insert":"The "},{"insert":"bold","attributes":{"bold":true}},{"insert":" end.\n"}]})";
    save(book->SceneId, longScene);
    save(*extraScene, R"({"ops":[{"insert":"The second scene.\n"}]})");
    // Quill keeps paragraph formats on the newline, so the alignment sits on a separate "\n" op
    // and not on the text.
    save(*secondScene, R"({"ops":[{"insert":"Chapter two begins."},{"insert":"\n","attributes":{"align":"center"}}]})");

    const std::string chapters =
        "[" + std::to_string(book->ChapterId) + "," + std::to_string(*part) + "," + std::to_string(*secondId) + "]";
    const std::string scenes = "[" + std::to_string(book->SceneId) + "," + std::to_string(*extraScene) + "," +
                               std::to_string(*secondScene) + "]";
    // The extra text is spliced in just before the closing braces, so it must begin with a comma,
    // as in ,"pageSize":3.
    auto options = [&](const std::string& extra) {
        return "{\"options\":{\"bookId\":1,\"draftId\":" + draft + ",\"exportFormat\":0,\"fileType\":0" +
               ",\"selectedChapterIds\":" + chapters + ",\"selectedSceneIds\":" + scenes +
               ",\"authorFirstName\":\"Ann\",\"authorLastName\":\"Lee\",\"authorAddress\":\"1 Quay Street\","
               "\"authorPhone\":\"555 0100\",\"authorEmail\":\"ann@example.org\"" +
               extra + "}}";
    };

    for (const auto& size : sizes) {
        SCOPED_TRACE("page size " + std::to_string(size.pageSize));
        // Each export uses up one queued path, so an added or reordered export here would write to
        // another case's file name.
        ASSERT_EQ(session.Call("export", options(",\"pageSize\":" + std::to_string(size.pageSize))),
                  "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}");
        const fs::path pdf = out / ("size" + std::to_string(size.pageSize) + ".pdf");
        ASSERT_TRUE(fs::exists(pdf));

        // With a page range pdfinfo prints a size line for each page instead of one for the
        // document; 999 merely lies past the last page.
        const std::string info = Shell("pdfinfo -f 1 -l 999 '" + pdf.string() + "'");
        EXPECT_NE(info.find("Title:           The Quiet Harbour"), std::string::npos) << info;
        EXPECT_NE(info.find("Author:          Ann Lee"), std::string::npos) << info;
        const std::regex pageSize(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
        int pages = 0;
        // The loop counts the pages as it checks them, and that count bounds the page-by-page
        // reading further down.
        for (auto it = std::sregex_iterator(info.begin(), info.end(), pageSize); it != std::sregex_iterator();
             ++it, ++pages) {
            EXPECT_NEAR(std::stod((*it)[1]), size.width, 0.01);
            EXPECT_NEAR(std::stod((*it)[2]), size.height, 0.01);
        }
        EXPECT_GE(pages, 4);

        int status = 0;
        const std::string check = Shell("qpdf --check '" + pdf.string() + "'", &status);
        EXPECT_EQ(status, 0) << check;
        EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;

        const auto fonts = PdfFontRows(pdf);
        for (const auto& font : fonts) {
            // A subset font is listed with a tag and a plus sign before its name; the two "yes"
            // columns that follow say embedded and subset.
            EXPECT_NE(font.Text.find("+LiberationSerif"), std::string::npos) << font.Text;
            EXPECT_NE(font.Text.find(" yes yes "), std::string::npos) << "not embedded as a subset: " << font.Text;
        }
        EXPECT_EQ(fonts.size(), 2u) << Shell("pdffonts '" + pdf.string() + "'");  // regular and bold

        const std::string text = Shell("pdftotext '" + pdf.string() + "' -");
        // "Approximately " and " words" are looked up separately because the count between them
        // depends on the scenes; the regular expression below checks that it is a number.
        ExpectInOrder(
            text, {"Ann Lee", "1 Quay Street", "555 0100", "ann@example.org", "THE QUIET HARBOUR", "by Ann Lee",
                   "Approximately ", " words", "Chapter 1", "Paragraph 0 of the opening", "Paragraph 39", "bold", "#",
                   "The second scene.", "Part 1", "Chapter 2", "Chapter two begins.", "END"});
        // Trailing blanks and the form feed that pdftotext puts after a page are skipped: the last
        // visible character is the D, and two back from it starts "END".
        EXPECT_EQ(text.substr(text.find_last_not_of(" \n\f") - 2, 3), "END");
        EXPECT_TRUE(std::regex_search(text, std::regex(R"(Approximately \d+ words)"))) << text;
        // The title block's drops overflow a small trim's title page onto a second page without a header; the
        // story pages that follow carry the header, numbered from 1.
        std::vector<std::string> pageTexts;
        for (int page = 1; page <= pages; ++page) {
            // -layout keeps the header's title and page number on one line, which the header
            // pattern needs.
            pageTexts.push_back(Shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                      " '" + pdf.string() + "' -"));
        }
        // Ends as the index of the first page with a header, which is also the number of title
        // pages before it.
        std::size_t firstStory = 0;
        while (firstStory < pageTexts.size() && pageTexts[firstStory].find("Lee / ") == std::string::npos) {
            ++firstStory;
        }
        // At least two story pages must exist, or the numbering would be tested on 1 alone.
        ASSERT_LT(firstStory + 1, pageTexts.size());
        EXPECT_GE(firstStory, 1u);
        EXPECT_LE(firstStory, 2u);
        EXPECT_NE(pageTexts[firstStory].find("Chapter 1"), std::string::npos) << pageTexts[firstStory];
        for (std::size_t page = firstStory; page < pageTexts.size(); ++page) {
            // With one title page, the page at index 3 must show 3 - 1 + 1 = 3. The closing
            // newline keeps a 1 from matching the start of 12.
            const std::regex header("Lee / The Quiet Harbour +" + std::to_string(page - firstStory + 1) + "\n");
            EXPECT_TRUE(std::regex_search(pageTexts[page], header)) << pageTexts[page];
        }
    }

    // Takes the seventh and last queued path, and leaves out pageSize so that only the font is
    // chosen.
    ASSERT_EQ(session.Call("export", options(",\"font\":3")),
              "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}");
    const std::string fonts = Shell("pdffonts '" + (out / "garamond.pdf").string() + "'");
    // The chosen family must set the whole manuscript, headings and header included, so no
    // Liberation face may remain.
    EXPECT_NE(fonts.find("+EBGaramond"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Liberation"), std::string::npos) << fonts;
    // Nothing but the exported files: no temporary files beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 7);
}

class GeneratePreview : public ::testing::Test {
protected:
    void SetUp() override {
        // The base directory is shared by the whole process, so TearDown clears it again for the
        // tests that follow.
        orv::exporting::fonts::ResourceLocator::SetBaseDirectory(std::string(ORRINVALE_BINARY_DIR) + "/Resources");
    }
    void TearDown() override { orv::exporting::fonts::ResourceLocator::SetBaseDirectory({}); }
};

TEST_F(GeneratePreview, RendersAPdfAndAnswersSupersededWhileAnExportHoldsTheSession) {
    using orv::app::testing_support::FirstId;
    // Declared before the application so that it is destroyed after it, and the home outlives
    // everything running in it.
    orv::app::testing_support::TempHome home;
    orv::app::testing_support::RunningApp app(home.ResolveConfig());
    ASSERT_FALSE(app.Failure);
    const std::string world = FirstId(app.Invoke("createWorld", R"({"name":"Realm"})").Text);
    ASSERT_EQ(app.Invoke("openWorldById", "{\"id\":" + world + "}").Status, 0);
    // Creating the book also makes its first draft, chapter and scene; the calls below only look
    // up their ids.
    const std::string bookId = FirstId(app.Invoke("createBook", R"({"request":{"title":"Preview"}})").Text);
    const std::string draft = FirstId(app.Invoke("getDrafts", "{\"bookId\":" + bookId + "}").Text);
    const std::string chapter = FirstId(app.Invoke("getChapters", "{\"draftId\":" + draft + "}").Text);
    const std::string scene = FirstId(app.Invoke("getScenes", "{\"chapterId\":" + chapter + "}").Text);
    ASSERT_EQ(app.Invoke("updateSceneContent",
                         "{\"id\":" + scene + R"(,"content":"{\"ops\":[{\"insert\":\"Hi.\\n\"}]}","cursor":0})")
                  .Status,
              0);
    auto options = [&](int format) {
        return "{\"options\":{\"bookId\":" + bookId + ",\"draftId\":" + draft +
               ",\"exportFormat\":" + std::to_string(format) + ",\"fileType\":1,\"selectedChapterIds\":[" + chapter +
               "],\"selectedSceneIds\":[" + scene + "]}}";
    };

    // The file type is ignored: a preview is always a PDF.
    const auto rendered = app.Invoke("generatePreview", options(0));
    ASSERT_EQ(rendered.Status, 0) << rendered.Text;
    std::smatch match;
    // The whole reply has to match, so an extra field or a changed field order fails here as well
    // as a missing PDF.
    std::regex_match(rendered.Text, match,
                     std::regex(R"re(\{"success":true,"message":null,"pdfBase64":"([^"]+)","superseded":false\})re"));
    ASSERT_FALSE(match.empty()) << rendered.Text.substr(0, 200);
    // The bridge's JSON writer escapes "+" as \u002B, as the page's JSON reader expects.
    const std::string base64 = std::regex_replace(match[1].str(), std::regex(R"(\\u002B)"), "+");
    const auto bytes = orv::imaging::DecodeBase64(base64);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");

    // Two requests arrive while an export holds the session: the older one gives way to the newer.
    auto session = app.Host->ServiceProvider()->GetRequiredService<orv::app::ExportSession>();
    // held reports that the holder is inside the session, and release keeps it there until the
    // test lets go.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        session->RunExclusive([&] {
            held.set_value();
            release.get_future().wait();
            return 0;
        });
    });
    // Without this wait a preview could enter the session before the holder does, and nothing
    // would be superseded.
    held.get_future().wait();
    auto webview = app.Platform.Webview();
    for (const char* id : {"901", "902"}) {
        const std::string request = "[\"generatePreview\"," + options(0) + "]";
        // The closure owns copies of the id and the request, because it may run after this loop
        // iteration has ended.
        webview->Dispatch([webview, id = std::string(id), request] { webview->Call("braskInvoke", id, request); });
    }
    app.Invoke("getAppVersion");  // both requests have taken their generations once this answers
    release.set_value();
    // Joined before the replies are read, as the thread uses the two promises on this stack by
    // reference.
    holder.join();
    const auto older = webview->WaitForReply("901", std::chrono::seconds(30), false);
    const auto newer = webview->WaitForReply("902", std::chrono::seconds(30), false);
    // A reply that does not arrive in time leaves its result empty, so both are checked before
    // they are dereferenced.
    ASSERT_TRUE(older && newer);
    // Being superseded counts as success without a PDF; the flag alone tells it from a finished
    // preview.
    EXPECT_EQ(older->Text, R"({"success":true,"message":null,"pdfBase64":null,"superseded":true})");
    EXPECT_TRUE(newer->Text.starts_with(R"({"success":true,"message":null,"pdfBase64":"JVBERi0)")) << newer->Text;

    // A self-published book previews as its print-ready PDF, whatever file type is chosen.
    const auto selfPublished = app.Invoke("generatePreview", options(1));
    ASSERT_EQ(selfPublished.Status, 0) << selfPublished.Text;
    EXPECT_TRUE(selfPublished.Text.starts_with(R"({"success":true,"message":null,"pdfBase64":"JVBERi0)"))
        << selfPublished.Text.substr(0, 200);

    // A preview that cannot be built answers the reason and is logged.
    const std::string incomplete = "{\"options\":{\"bookId\":" + bookId + ",\"draftId\":" + draft +
                                   ",\"exportFormat\":1,\"fileType\":0,\"selectedChapterIds\":[" + chapter + "]}}";
    // The options leave out selectedSceneIds altogether, and the reason comes back in the reply's
    // message field.
    EXPECT_EQ(app.Invoke("generatePreview", incomplete).Text,
              R"({"success":false,"message":"The export options do not list the selected scenes.","pdfBase64":null,)"
              R"("superseded":false})");
    // Read while the application still runs, so the entry must already have reached the file when
    // the reply is given.
    std::ifstream logFile(home.Home() / ".local/share/Orrinvale/Logs/orrinvale.log");
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_NE(log.str().find("[ERROR] [ExportCommands] - Preview generation failed"), std::string::npos) << log.str();

    // The pool thread lets go of the answered calls before the application is torn down: a job queued behind
    // them has run only once they are finished with.
    std::promise<void> drained;
    // The job refers to drained on this stack, so the wait below also keeps the promise alive
    // until it is set.
    session->Pool().Post([&drained] { drained.set_value(); });
    drained.get_future().wait();
}

}  // namespace
