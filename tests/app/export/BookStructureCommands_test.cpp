// A book with empty, emptied and never-saved scenes, a wrapping title and a map, exported through "orrinvale-cli
// session" in all five book formats at every trim and read back by pdftotext, unzip, pandoc and LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "support/PrintBookSession.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

using orv::testing::Have;
using orv::testing::JsonQuoted;
using orv::testing::Shell;

constexpr const char* kSuccess = "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}";
constexpr const char* kLongTitle = "The Long Quiet Harbour of the Northern Lights";
constexpr int kTrims = 6;

struct Format {
    const char* Name;
    int ExportFormat;
    int FileType;
    const char* Extension;
};
constexpr Format kFormats[] = {{"manuscript-pdf", 0, 0, ".pdf"},
                               {"manuscript-docx", 0, 1, ".docx"},
                               {"print-pdf", 1, 0, ".pdf"},
                               {"print-docx", 1, 1, ".docx"},
                               {"epub", 1, 2, ".epub"}};

// Where the print-ready exports that meet a damaged picture would write, were they to write anything.
constexpr const char* kDamagedExports[] = {"damaged-pdf", "damaged-docx", "damaged-epub"};

std::string FileName(const Format& format, int trim) {
    return std::string(format.Name) + "-" + std::to_string(trim);
}

// The text of a DOCX body, one paragraph a line.
std::string DocxText(const fs::path& docx) {
    std::string xml = Shell("unzip -p '" + docx.string() + "' word/document.xml");
    xml = std::regex_replace(xml, std::regex("</w:p>"), "\n");
    return std::regex_replace(xml, std::regex("<[^>]*>"), "");
}

std::string ReadText(const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".pdf") return Shell("pdftotext '" + file.string() + "' -");
    if (extension == ".docx") return DocxText(file);
    return Shell("pandoc -f epub -t plain --wrap=none '" + file.string() + "'");
}

// The story in reading order: "B" for a scene break, "c.s" for the scene that reads "Scene c.s goes on." (in any
// letter case, for small capitals), nothing else.
std::vector<std::string> StoryTokens(const std::string& text) {
    static const std::regex scene(R"(scene\s+(\d)\.(\d)\s+goes\s+on)", std::regex::icase);
    static const std::regex sceneBreak(R"(^\s*(#|(\\?\*){3})\s*$)");
    std::vector<std::string> tokens;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, sceneBreak)) {
            tokens.push_back("B");
        } else if (std::regex_search(line, match, scene)) {
            tokens.push_back(match[1].str() + "." + match[2].str());
        }
    }
    return tokens;
}

std::string Joined(const std::vector<std::string>& tokens) {
    std::string out;
    for (const auto& token : tokens) out += (out.empty() ? "" : " ") + token;
    return out;
}

// The text of one page of a PDF (pages from 1).
std::string PageText(const fs::path& pdf, int page) {
    return Shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() + "' -");
}

int PageCount(const fs::path& pdf) {
    std::smatch match;
    const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
    return std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(match[1]) : 0;
}

// The tops of the boxes of the words of `words` on one page, as pdftotext -bbox gives them.
std::vector<double> WordTops(const fs::path& pdf, int page, const std::vector<std::string>& words) {
    const std::string html = Shell("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                   pdf.string() + "' -");
    static const std::regex word(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    std::vector<double> tops;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        if (std::find(words.begin(), words.end(), (*it)[2].str()) != words.end()) tops.push_back(std::stod((*it)[1]));
    }
    return tops;
}

class BookStructureEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"pdftotext", "pdfinfo", "unzip", "pandoc", "convert", "base64"}) {
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        home = folder / "home";
        out = folder / "out";
        fs::create_directories(home);
        fs::create_directories(out);
    }

    // The print book of the support header, then: a never-saved last scene in chapter 1, an emptied middle scene in
    // chapter 2, an emptied last scene in chapter 3; a title page whose title wraps and which has a footnote; a
    // copyright page and a dedication; a captioned map across two pages.
    void BuildBook(Session& session) {
        ASSERT_NO_FATAL_FAILURE(orv::testing::BuildPrintBook(session, home, "Scene 1.1 goes on.", book));
        const std::string draft = std::to_string(book.DraftId);
        const auto unsaved = FirstId(session.Call(
            "createScene", "{\"chapterId\":" + std::to_string(book.ChapterIds[0]) + ",\"name\":\"Unsaved\"}"));
        ASSERT_TRUE(unsaved);
        book.SceneIds[0].push_back(*unsaved);
        ASSERT_NO_FATAL_FAILURE(
            orv::testing::SaveScene(session, book.SceneIds[1][1], R"({"ops":[{"insert":"  \n\n"}]})"));
        ASSERT_NO_FATAL_FAILURE(orv::testing::SaveScene(session, book.SceneIds[2][2], R"({"ops":[{"insert":"\n"}]})"));

        const auto titlePageId = FirstId(session.Call("getTitlePage", "{\"draftId\":" + draft + "}"));
        ASSERT_TRUE(titlePageId);
        ASSERT_EQ(session.Call("updateTitlePage", "{\"page\":{\"id\":" + std::to_string(*titlePageId) +
                                                      ",\"draftId\":" + draft + ",\"title\":\"" + kLongTitle +
                                                      "\",\"author\":\"Ann Lee\",\"imageSize\":1,"
                                                      "\"footnote\":\"First printing\"}}"),
                  "0\t{\"success\":true,\"message\":null}");
        for (const auto& [type, text] :
             {std::pair{1, "Copyright 2026 Ann Lee."}, std::pair{2, "For the harbour folk."}}) {
            ASSERT_EQ(session.Call("updateDraftFrontMatter",
                                   "{\"id\":" + draft + ",\"type\":" + std::to_string(type) + ",\"content\":" +
                                       JsonQuoted(R"({"ops":[{"insert":")" + std::string(text) + R"(\n"}]})") + "}"),
                      "0\t{\"success\":true,\"message\":null}");
        }
        std::string map = session.Call("createMap", "{\"draftId\":" + draft + "}");
        const auto mapId = FirstId(map);
        ASSERT_TRUE(mapId && map.starts_with("0\t")) << map;
        mapArgument = "{\"mapId\":" + std::to_string(*mapId);
        const fs::path chart = folder / "chart.png";
        ASSERT_EQ(std::system(("convert -size 300x200 xc:navy 'png:" + chart.string() + "'").c_str()), 0);
        ASSERT_EQ(session.Call("setMapImageFromBase64", mapArgument + ",\"base64\":\"" +
                                                            Shell("base64 -w0 '" + chart.string() + "'") +
                                                            "\",\"extension\":\"png\"}"),
                  "0\t{\"success\":true,\"message\":null}");
        map = std::regex_replace(
            map.substr(2), std::regex(R"("caption":null,"imagePath":null,"pageSpan":0)"),
            R"("caption":"Chart of the harbour","imagePath":")" + std::to_string(*mapId) + R"(.png","pageSpan":1)");
        ASSERT_NE(map.find("Chart of the harbour"), std::string::npos) << map;
        ASSERT_EQ(session.Call("updateMap", "{\"map\":" + map + "}"), "0\t{\"success\":true,\"message\":null}");
    }

    std::string Options(const Format& format, int trim) const {
        return "{\"options\":{\"bookId\":1,\"draftId\":" + std::to_string(book.DraftId) +
               ",\"exportFormat\":" + std::to_string(format.ExportFormat) +
               ",\"fileType\":" + std::to_string(format.FileType) + ",\"font\":0,\"pageSize\":" + std::to_string(trim) +
               ",\"printLayout\":true,\"startChaptersOnRightPage\":true,\"useDropCap\":false,"
               "\"oddPageHeader\":1,\"evenPageHeader\":3,\"sceneBreakType\":1,\"sceneBreakValue\":\"***\","
               "\"includeTitlePage\":true,\"includeCopyright\":true,\"includeDedication\":true,\"includeMaps\":true,"
               "\"includeTableOfContents\":true,\"authorFirstName\":\"Ann\",\"authorLastName\":\"Lee\","
               "\"selectedChapterIds\":[" +
               book.ChapterIdList() + "],\"selectedSceneIds\":[" + book.SceneIdList() +
               "],\"selectedBackMatterSectionIds\":[" + std::to_string(book.BackMatterId) + "]}}";
    }

    // The answers of the session's save dialogs, in the order the exports ask them.
    std::string Dialogs(const std::vector<std::string>& names) const {
        std::string list;
        for (const auto& name : names) list += (list.empty() ? "\"" : ",\"") + (out / name).string() + "\"";
        return "[" + list + "]";
    }

    orv::testing::TempFolder folder;
    fs::path home;
    fs::path out;
    orv::testing::PrintBook book;
    std::string mapArgument;
};

TEST_F(BookStructureEndToEnd, EveryFormatAndTrimPutsBreaksOnlyBetweenPrintedScenes) {
    std::vector<std::string> names;
    for (const auto& format : kFormats) {
        for (int trim = 0; trim < kTrims; ++trim) names.push_back(FileName(format, trim));
    }
    ::setenv("ORRINVALE_CLI_DIALOG", Dialogs(names).c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    ASSERT_NO_FATAL_FAILURE(BuildBook(session));

    // Scene 1.4 was never saved, 2.2 and 3.3 were emptied: each chapter's breaks stand between printed scenes only.
    const std::string story = "1.1 B 1.2 B 1.3 2.1 B 2.3 3.1 B 3.2";
    for (const auto& format : kFormats) {
        for (int trim = 0; trim < kTrims; ++trim) {
            SCOPED_TRACE(FileName(format, trim));
            ASSERT_EQ(session.Call("export", Options(format, trim)), kSuccess);
            const fs::path file = out / (FileName(format, trim) + format.Extension);
            ASSERT_TRUE(fs::exists(file));
            const std::string text = ReadText(file);
            EXPECT_EQ(Joined(StoryTokens(text)), story) << text;
            if (format.ExportFormat == 0 && format.FileType == 0) {
                // The manuscript's title page holds the word count at every trim.
                EXPECT_NE(PageText(file, 1).find("Approximately"), std::string::npos) << PageText(file, 1);
            }
        }
    }

    // The print-ready DOCX names no drawing twice: the map's two halves and the inline picture each have their own.
    const std::string document = Shell("unzip -p '" + (out / "print-docx-0.docx").string() + "' word/document.xml");
    std::map<std::string, int> ids;
    const std::regex docPr("<wp:docPr id=\"(\\d+)\"");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), docPr); it != std::sregex_iterator(); ++it) {
        ++ids[(*it)[1]];
    }
    EXPECT_GE(ids.size(), 3u);  // two map halves and the inline picture
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << "wp:docPr id " << id;

    if (!Have("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    // One conversion: the 5 x 8 print-ready DOCX as LibreOffice lays it out.
    const fs::path profile = folder / "lo-profile";
    Shell("cd '" + out.string() + "' && HOME='" + home.string() + "' soffice -env:UserInstallation=file://" +
          profile.string() + " --headless --convert-to pdf '" + (out / "print-docx-0.docx").string() + "'");
    const fs::path pdf = out / "print-docx-0.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice made no PDF";
    const int pages = PageCount(pdf);
    int titlePage = 0;
    bool sawCopyright = false, sawDedication = false, sawContents = false;
    for (int page = 1; page <= pages; ++page) {
        const std::string text = PageText(pdf, page);
        if (titlePage == 0 && text.find("Northern") != std::string::npos) titlePage = page;
        const bool copyright = text.find("Copyright 2026 Ann Lee.") != std::string::npos;
        const bool dedication = text.find("For the harbour folk.") != std::string::npos;
        const bool contents = text.find("Table of Contents") != std::string::npos;
        sawCopyright |= copyright;
        sawDedication |= dedication;
        sawContents |= contents;
        if (copyright || dedication || contents) {
            // Neither the map's caption nor the title page's footnote follows the opening pages.
            EXPECT_EQ(text.find("Chart of the harbour"), std::string::npos) << "page " << page << ":\n" << text;
            EXPECT_EQ(text.find("First printing"), std::string::npos) << "page " << page << ":\n" << text;
        }
    }
    EXPECT_TRUE(sawCopyright && sawDedication && sawContents);
    ASSERT_GT(titlePage, 0);
    // The title wraps onto two lines set at least its size apart: 10.5-point type on 5 x 8, the title 11 points
    // larger. (Inherited, the body's exact leading of 13.9 points would lay the second line over the first.)
    constexpr double kTitlePoints = 21.5;
    const auto first = WordTops(pdf, titlePage, {"Long", "Quiet"});
    const auto second = WordTops(pdf, titlePage, {"Northern", "Lights"});
    ASSERT_FALSE(first.empty() || second.empty());
    EXPECT_GE(second.front() - first.front(), kTitlePoints) << "the title's lines overlap";
}

TEST_F(BookStructureEndToEnd, PicturesThatDoNotDecodeAreRefusedAndADamagedOneIsNamedByItsScene) {
    ::setenv("ORRINVALE_CLI_DIALOG", Dialogs({std::begin(kDamagedExports), std::end(kDamagedExports)}).c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    ASSERT_NO_FATAL_FAILURE(BuildBook(session));
    const fs::path inlineFolder = home / "Documents" / "Orrinvale" / "Harbour Lights" / "Images" / "Inline";
    const std::string refused =
        "1\t{\"Message\":\"The image could not be read. Use a PNG, JPEG, WebP or BMP picture that is not damaged or "
        "too large.\"}";

    // "Not a picture." in Base64, with a picture's name.
    const std::string letter = "Tm90IGEgcGljdHVyZS4=";
    EXPECT_EQ(session.Call("saveInlineImage", "{\"base64\":\"" + letter + "\",\"extension\":\"png\"}"), refused);
    EXPECT_EQ(std::distance(fs::directory_iterator(inlineFolder), fs::directory_iterator()), 1);
    const std::string mapImage = session.Call("getMapImage", mapArgument + "}");
    EXPECT_EQ(
        session.Call("setMapImageFromBase64", mapArgument + ",\"base64\":\"" + letter + "\",\"extension\":\"png\"}"),
        refused);
    EXPECT_EQ(session.Call("getMapImage", mapArgument + "}"), mapImage);

    // A picture damaged on disk, or stored before pictures were checked, fails each print-ready export by name.
    std::ofstream(inlineFolder / orv::testing::kPrintBookInlineId, std::ios::binary | std::ios::trunc) << "RIFF";
    for (const auto& format : kFormats) {
        if (format.ExportFormat == 0) continue;
        SCOPED_TRACE(format.Name);
        const std::string reply = session.Call("export", Options(format, 3));
        EXPECT_TRUE(
            reply.starts_with("0\t{\"success\":false,\"message\":\"The inline picture in the chapter "
                              "\\u201CChapter 1\\u201D, scene \\u201CLater\\u201D could not be read: "))
            << reply;
    }
    for (const char* name : kDamagedExports) {
        for (const char* extension : {".pdf", ".docx", ".epub"}) {
            EXPECT_FALSE(fs::exists(out / (std::string(name) + extension))) << name << extension;
        }
    }
}

}  // namespace
