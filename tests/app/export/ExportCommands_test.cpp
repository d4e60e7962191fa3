// A manuscript exported through "export" on a fresh home, read back by unzip, xmllint, pandoc and LibreOffice; what a
// killed export left beside it cleaned at the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "base/AtomicFile.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

using orv::testing::Have;
using orv::testing::Shell;

// A delta as the JSON string value that updateSceneContent takes.
std::string Quoted(const std::string& json) {
    // Adds one level of JSON escaping: {"ops" becomes {\"ops\" within the outer quotes. Control
    // characters are passed through, so a delta must already write its line ends as escapes, as
    // the raw literals below do.
    std::string out = "\"";
    for (char c : json) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

constexpr const char* kTinyPng =
    "data:image/"
    "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

// One scene that mixes a heading, inline styles, a justified line, two kinds of list and a
// picture. In a delta the line formats sit on the newline that ends the line, not on its text. It
// holds 20 words: 2 in the heading, 9 in the styled line, 5 in the justified one and 2 in each
// list item.
const std::string kOpeningScene =
    std::string(R"({"ops":[{"insert":"Harbour Lights"},{"insert":"\n","attributes":{"header":1}},)") +
    R"({"insert":"The "},{"insert":"bold","attributes":{"bold":true}},{"insert":" and "},)"
    R"({"insert":"italic","attributes":{"italic":true}},{"insert":" and "},)"
    R"({"insert":"underlined","attributes":{"underline":true}},{"insert":" and "},)"
    R"({"insert":"struck","attributes":{"strike":true}},{"insert":" words.\n"},)"
    R"({"insert":"A justified line of prose."},{"insert":"\n","attributes":{"align":"justify"}},)"
    R"({"insert":"first item"},{"insert":"\n","attributes":{"list":"bullet"}},)"
    R"({"insert":"second item"},{"insert":"\n","attributes":{"list":"ordered"}},)"
    R"({"insert":{"image":")" +
    kTinyPng + R"("}},{"insert":"\n"}]})";

// Gives a test an empty home for the program and a separate output folder, so the files found in
// the output folder are those the exports put there.
class ExportCommandsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        home = folder / "home";
        out = folder / "out";
        fs::create_directories(home);
        fs::create_directories(out);
    }

    orv::testing::TempFolder folder;
    fs::path home;
    fs::path out;
};

TEST_F(ExportCommandsEndToEnd, ManuscriptDocxReadsBackInEveryReader) {
    for (const char* tool : {"unzip", "xmllint", "pandoc"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Each export below takes one answer from this list, in order, including the two that fail.
    // The null therefore falls to the fourth call, which counts as cancelled.
    const std::string dialogs = "[\"" + (out / "novel").string() + "\",\"" + (out / "book.epub").string() + "\",\"" +
                                (out / "ornament.docx").string() + "\",null]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string draft = std::to_string(book->DraftId);
    const auto part =
        FirstId(session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"Act\",\"type\":1}"));
    const std::string second = session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"B\",\"type\":0}");
    const std::string third = session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"C\",\"type\":0}");
    const auto secondId = FirstId(second);
    const auto thirdId = FirstId(third);
    const auto secondScene = FirstId(second.substr(second.find("\"scene\"")));
    const auto thirdScene = FirstId(third.substr(third.find("\"scene\"")));
    ASSERT_TRUE(part && secondId && thirdId && secondScene && thirdScene) << second << third;
    const auto extraScene = FirstId(
        session.Call("createScene", "{\"chapterId\":" + std::to_string(book->ChapterId) + ",\"name\":\"Later\"}"));
    ASSERT_TRUE(extraScene);

    auto save = [&](int id, const std::string& delta) {
        const std::string reply = session.Call(
            "updateSceneContent", "{\"id\":" + std::to_string(id) + ",\"content\":" + Quoted(delta) + ",\"cursor\":0}");
        ASSERT_TRUE(reply.starts_with("0\t{\"success\":true")) << reply;
    };
    save(book->SceneId, kOpeningScene);
    save(*extraScene, R"({"ops":[{"insert":"The second scene.\n"}]})");
    save(*secondScene, R"({"ops":[{"insert":"Chapter two begins.\n"}]})");
    save(*thirdScene, R"({"ops":[{"insert":"Chapter three ends it.\n"}]})");

    const std::string chapters = "[" + std::to_string(book->ChapterId) + "," + std::to_string(*part) + "," +
                                 std::to_string(*secondId) + "," + std::to_string(*thirdId) + "]";
    const std::string scenes = "[" + std::to_string(book->SceneId) + "," + std::to_string(*extraScene) + "," +
                               std::to_string(*secondScene) + "," + std::to_string(*thirdScene) + "]";
    // The extra text goes inside the options object after the last field, so it must start with a
    // comma.
    auto options = [&](int fileType, const std::string& extra = "") {
        return "{\"options\":{\"bookId\":1,\"draftId\":" + draft +
               ",\"exportFormat\":0,\"fileType\":" + std::to_string(fileType) + ",\"selectedChapterIds\":" + chapters +
               ",\"selectedSceneIds\":" + scenes +
               ",\"authorFirstName\":\"Ann\",\"authorLastName\":\"Lee\",\"authorAddress\":\"1 Quay Street\","
               "\"authorPhone\":\"555 0100\",\"authorEmail\":\"ann@example.org\"" +
               extra + "}}";
    };

    EXPECT_EQ(session.Call("export", options(1)),
              "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}");
    EXPECT_EQ(session.Call("export", options(2)),
              "0\t{\"success\":false,\"message\":\"Manuscript export does not support file type Epub.\"}");
    EXPECT_EQ(session.Call("export", options(1, ",\"sceneBreakType\":0,\"sceneBreakValue\":\"/etc/passwd\"")),
              "0\t{\"success\":false,\"message\":\"The selected scene break image could not be found. Choose a "
              "different ornament in the Export dialog.\"}");
    EXPECT_EQ(session.Call("export", options(1)), "0\t{\"success\":false,\"message\":null}");  // cancelled
    EXPECT_EQ(session.Call("clearExportCache", "{}"), "0\t{\"success\":true,\"message\":null}");
    // Failures are logged; the cancelled dialog is not.
    std::ifstream logFile(home / ".local/share/Orrinvale/Logs/orrinvale.log");
    std::stringstream log;
    log << logFile.rdbuf();
    std::size_t failures = 0;
    // Moving on by one character after a match counts each message once. Two are expected: the
    // refused file type and the missing ornament.
    for (auto at = log.str().find("[ExportCommands] - Export failed"); at != std::string::npos;
         at = log.str().find("[ExportCommands] - Export failed", at + 1)) {
        ++failures;
    }
    EXPECT_EQ(failures, 2u) << log.str();

    const fs::path docx = out / "novel.docx";
    ASSERT_TRUE(fs::exists(docx));
    EXPECT_FALSE(fs::exists(out / "book.epub"));
    EXPECT_FALSE(fs::exists(out / "ornament.docx"));
    // One entry in all, so the failed exports left neither a book nor a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

    // The names come in the order they are stored in the archive, so this fixes the order of the
    // parts as well as their set.
    const std::string listing = Shell("unzip -Z1 '" + docx.string() + "'");
    EXPECT_EQ(listing,
              "[Content_Types].xml\n_rels/.rels\nword/_rels/document.xml.rels\nword/styles.xml\nword/header1.xml\n"
              "word/document.xml\n");
    const fs::path parts = folder / "parts";
    Shell("unzip -q -o '" + docx.string() + "' -d '" + parts.string() + "'");
    for (const auto& entry : fs::recursive_directory_iterator(parts)) {
        if (!entry.is_regular_file()) continue;
        int status = 0;
        const std::string report = Shell("xmllint --noout '" + entry.path().string() + "'", &status);
        EXPECT_EQ(status, 0) << entry.path() << report;
    }

    const std::string plain = Shell("pandoc -f docx -t plain --wrap=none '" + docx.string() + "'");
    // Texts in the order a reader must meet them. The word count is the sum of the four scenes, 20
    // + 3 + 3 + 4 = 30. Chapter numbers run on across the part page, so Chapter 2 follows Part 1,
    // and # stands between the two scenes of the opening chapter.
    std::vector<std::string> expected = {"Ann Lee",
                                         "1 Quay Street",
                                         "555 0100",
                                         "ann@example.org",
                                         "THE QUIET HARBOUR",
                                         "by Ann Lee",
                                         "Approximately 30 words",
                                         "Chapter 1",
                                         "Harbour Lights",
                                         "bold",
                                         "A justified line of prose.",
                                         "first item",
                                         "second item",
                                         "#",
                                         "The second scene.",
                                         "Part 1",
                                         "Chapter 2",
                                         "Chapter two begins.",
                                         "Chapter 3",
                                         "Chapter three ends it.",
                                         "END"};
    std::size_t at = 0;
    for (const auto& text : expected) {
        // Each search starts where the last match ended, so a text that is present but too early
        // counts as missing.
        const auto found = plain.find(text, at);
        ASSERT_NE(found, std::string::npos) << "\"" << text << "\" missing or out of order in:\n" << plain;
        at = found + text.size();
    }
    // The last character that is not a space or newline should be the D of END. Two back from it
    // is the E, and three characters are taken from there.
    EXPECT_EQ(plain.substr(plain.find_last_not_of(" \n") - 2, 3), "END");

    // The checks on the document itself are done by now; the rest needs a rendered PDF, and a
    // machine without the tools skips it.
    if (!Have("soffice") || !Have("pdfinfo") || !Have("pdffonts") || !Have("pdftotext")) {
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    }
    // A profile of its own keeps the conversion apart from the LibreOffice settings of the user
    // and from an instance that is already running.
    const fs::path profile = folder / "lo-profile";
    Shell("cd '" + out.string() + "' && HOME='" + home.string() + "' soffice -env:UserInstallation=file://" +
          profile.string() + " --headless --convert-to pdf --outdir '" + out.string() + "' '" + docx.string() + "'");
    const fs::path pdf = out / "novel.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice made no PDF";
    const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
    // 612 x 792 points at 72 to the inch is 8.5 x 11 inches, US Letter.
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
    const std::string fonts = Shell("pdffonts '" + pdf.string() + "'");
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)")));
    const int pageCount = std::stoi(pages[1]);
    int fontRows = 0;
    // Starts at the end of the dashed line under the column titles and goes on newline by newline.
    // The newline after the last row gives an empty row, which is skipped.
    for (std::size_t line = fonts.find('\n', fonts.find("-----")); line != std::string::npos;
         line = fonts.find('\n', line + 1)) {
        const std::string row = fonts.substr(line + 1, fonts.find('\n', line + 1) - line - 1);
        if (row.empty()) continue;
        ++fontRows;
        EXPECT_NE(row.find("LiberationSerif"), std::string::npos) << row;
    }
    // Without this a PDF that lists no fonts would pass, since the loop would check nothing.
    EXPECT_GT(fontRows, 0) << fonts;

    auto page = [&](int n) {
        return Shell("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + pdf.string() +
                     "' -");
    };
    std::vector<std::string> texts;
    for (int n = 1; n <= pageCount; ++n) texts.push_back(page(n));
    EXPECT_EQ(texts[0].find("Lee / The Quiet Harbour"), std::string::npos) << texts[0];
    // Gives the first page that holds the text, counted from 1, or 0 when no page does. If Part 1
    // and Chapter 2 were both missing, their pages would be equal at 0, but the check that Part 1
    // comes after Chapter 1 would then fail.
    auto pageOf = [&](const std::string& text) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
        }
        return 0;
    };
    for (int n = 2; n <= pageCount; ++n) {
        EXPECT_NE(texts[n - 1].find("Lee / The Quiet Harbour"), std::string::npos) << "page " << n;
    }
    EXPECT_EQ(pageOf("Chapter 1"), 2);
    EXPECT_GT(pageOf("Part 1"), pageOf("Chapter 1"));
    // The chapter after a part page starts on the same page as the part, while an ordinary chapter
    // such as Chapter 3 starts on a later one.
    EXPECT_EQ(pageOf("Chapter 2"), pageOf("Part 1"));
    EXPECT_GT(pageOf("Chapter 3"), pageOf("Chapter 2"));
    EXPECT_EQ(pageOf("END"), pageCount);
}

TEST_F(ExportCommandsEndToEnd, SelectionLeavesOutUnselectedScenesAndPartsAndRoundsTheSize) {
    if (!Have("unzip")) GTEST_SKIP() << "unzip is not installed";
    // The chosen name already has an extension, and the file is expected under exactly this name,
    // without .docx added.
    const std::string dialogs = "[\"" + (out / "picked.final").string() + "\"]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    const auto book = CreateFreshBook(session);
    ASSERT_TRUE(book);
    const std::string draft = std::to_string(book->DraftId);
    const auto part =
        FirstId(session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"Act\",\"type\":1}"));
    const std::string kept = session.Call("createChapter", "{\"draftId\":" + draft + ",\"title\":\"K\",\"type\":0}");
    const auto keptId = FirstId(kept);
    const auto keptScene = FirstId(kept.substr(kept.find("\"scene\"")));
    ASSERT_TRUE(part && keptId && keptScene);
    for (const int id : {book->SceneId, *keptScene}) {
        session.Call("updateSceneContent",
                     "{\"id\":" + std::to_string(id) + ",\"content\":" +
                         Quoted(R"({"ops":[{"insert":"Scene )" + std::to_string(id) + R"(.\n"}]})") + ",\"cursor\":0}");
    }
    // The first chapter is selected but its scene is not; the part page is not selected.
    const std::string options = "{\"options\":{\"bookId\":1,\"draftId\":" + draft +
                                ",\"exportFormat\":0,\"fileType\":1,\"fontSize\":12.3,\"selectedChapterIds\":[" +
                                std::to_string(book->ChapterId) + "," + std::to_string(*keptId) +
                                "],\"selectedSceneIds\":[" + std::to_string(*keptScene) + "]}}";
    EXPECT_EQ(session.Call("export", options), "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}");
    const fs::path docx = out / "picked.final";
    ASSERT_TRUE(fs::exists(docx));
    const std::string document = Shell("unzip -p '" + docx.string() + "' word/document.xml");
    EXPECT_NE(document.find("Scene " + std::to_string(*keptScene) + "."), std::string::npos);
    EXPECT_EQ(document.find("Scene " + std::to_string(book->SceneId) + "."), std::string::npos);
    EXPECT_EQ(document.find("Part 1"), std::string::npos);
    // The opening chapter has no selected scene and drops out, so the kept chapter becomes Chapter
    // 1 although it is the second in the draft.
    EXPECT_EQ(document.find("Chapter 2"), std::string::npos);
    EXPECT_NE(document.find("Chapter 1"), std::string::npos);
    EXPECT_NE(document.find("Approximately 2 words"), std::string::npos);
    // Word stores sizes in half points as whole numbers: 12.3 points are 24.6, rounded to 25.
    EXPECT_NE(document.find("<w:sz w:val=\"25\"/>"), std::string::npos);
    EXPECT_EQ(document.find("<w:sz w:val=\"24.6\"/>"), std::string::npos);
}

// A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Children(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Another process stopped in the middle of writing a file into the folder: its temporary is owned while it lives.
class LiveWriter {
public:
    // Forks a child that opens an AtomicFile for the destination, writes part of it, sends the
    // temporary's name through a pipe and then waits. The parent returns once the name has been
    // read, so the temporary is on disk by then. Throws if the pipe or the fork fails.
    explicit LiveWriter(const fs::path& destination) {
        int ready[2];
        if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::close(ready[0]);
            try {
                // The object stays in scope while the child waits, so its temporary is neither
                // finished nor dropped.
                orv::base::AtomicFile file(destination);
                file.Write(std::string_view("half a book"));
                const std::string name = file.TemporaryPath().filename().string();
                (void)!::write(ready[1], name.data(), name.size());
                ::close(ready[1]);
                // A handled signal makes pause return, so it is called again. The child must not
                // leave this loop and run the rest of the test.
                for (;;) ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ready[1]);
        char buffer[256];
        // Reads until end of file, which comes once the write end is closed in both processes.
        // That is why the parent closes its copy first; otherwise this loop would never end.
        for (ssize_t n; (n = ::read(ready[0], buffer, sizeof buffer)) > 0;) temporary_.append(buffer, n);
        ::close(ready[0]);
    }
    // A copy would kill and wait for the same child twice.
    LiveWriter(const LiveWriter&) = delete;
    LiveWriter& operator=(const LiveWriter&) = delete;
    ~LiveWriter() {
        // Calling kill with -1 would signal every process the user may signal, so an unset id must
        // stop here.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    // Empty when the child could not start its write.
    const std::string& TemporaryName() const { return temporary_; }

private:
    pid_t pid_ = -1;
    std::string temporary_;
};

TEST_F(ExportCommandsEndToEnd, WhatAKilledExportLeftInTheLastExportFolderGoesAtTheNextStart) {
    const fs::path chosen = out / "chosen";
    fs::create_directories(chosen);
    // The folder is neither the home nor the output folder itself, so the clean-up has to know
    // where the last export went.
    const std::string dialogs = "[\"" + (chosen / "novel").string() + "\"]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    {
        Session session(home);
        ::unsetenv("ORRINVALE_CLI_DIALOG");
        const auto book = CreateFreshBook(session);
        ASSERT_TRUE(book);
        const std::string options = "{\"options\":{\"bookId\":1,\"draftId\":" + std::to_string(book->DraftId) +
                                    ",\"exportFormat\":0,\"fileType\":1,\"selectedChapterIds\":[" +
                                    std::to_string(book->ChapterId) + "],\"selectedSceneIds\":[" +
                                    std::to_string(book->SceneId) + "]}}";
        EXPECT_EQ(session.Call("export", options),
                  "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}");
    }
    const fs::path docx = chosen / "novel.docx";
    ASSERT_TRUE(fs::exists(docx));
    const std::string document = ReadBytes(docx);

    // What a kill in the middle of the next export there left, and another process's export being written now.
    const std::string abandoned = ".novel.docx.0123456789abcdef0123456789abcdef.part";
    std::ofstream(chosen / abandoned) << "half a book";
    const LiveWriter live(chosen / "Other.docx");
    ASSERT_FALSE(live.TemporaryName().empty());
    // Both temporaries are there before the restart. In byte order a dot sorts before n, and the
    // capital O of Other before the small n of novel.
    ASSERT_EQ(Children(chosen), (std::vector<std::string>{live.TemporaryName(), abandoned, "novel.docx"}));

    {
        Session restarted(home);
        EXPECT_TRUE(restarted.Call("getAppSettings", "{}").starts_with("0\t{")) << "the start-up clean-up has run";
    }
    // The abandoned file is gone, the one whose process still lives is kept, and the finished book
    // is unchanged.
    EXPECT_EQ(Children(chosen), (std::vector<std::string>{live.TemporaryName(), "novel.docx"}));
    EXPECT_EQ(ReadBytes(docx), document);
}

}  // namespace
