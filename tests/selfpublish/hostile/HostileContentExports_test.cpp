// A book of the content writers paste (controls, noncharacters, lone surrogates, Hebrew, Arabic, Greek, emoji, a
// two-line title) exported through "orrinvale-cli session" to all five formats and every trim, then read back by
// independent tools: nothing may block an export, and every visible character must come back in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "support/EpubCheck.h"
#include "support/PdfFontRows.h"
#include "support/PrintBookSession.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TextOrder.h"

namespace {

namespace fs = std::filesystem;
using orv::testing::ExpectInOrder;
using orv::testing::Have;
using orv::testing::PdfFontRows;
using orv::testing::Shell;
using orv::testing::manuscript::FirstId;
using orv::testing::manuscript::Session;

// The stems of the bundled families' PostScript names, by ExportFont value.
const char* const kFaceStems[] = {"LiberationSerif", "LiberationSans", "CrimsonPro",          "EBGaramond",
                                  "LibertinusSerif", "STIXTwoText",    "AtkinsonHyperlegible"};

enum class Kind { Pdf, Docx, Epub };

struct ExportCase {
    std::string Name;
    int Format;  // 0 the standard manuscript, 1 the print-ready book
    Kind Type;
    int Font;
    int PageSize;
};

// The manuscript in both file types, the print-ready PDF and DOCX in every trim (each with another family, Atkinson
// Hyperlegible on the EPUB), and the EPUB.
std::vector<ExportCase> Exports() {
    std::vector<ExportCase> exports{{"manuscript-pdf", 0, Kind::Pdf, 0, 3}, {"manuscript-docx", 0, Kind::Docx, 0, 3}};
    for (int trim = 0; trim < 6; ++trim) {
        exports.push_back({"print-pdf-" + std::to_string(trim), 1, Kind::Pdf, trim, trim});
        exports.push_back({"print-docx-" + std::to_string(trim), 1, Kind::Docx, trim, trim});
    }
    exports.push_back({"ebook", 1, Kind::Epub, 6, 3});
    return exports;
}

const char* Extension(Kind kind) {
    return kind == Kind::Pdf ? ".pdf" : kind == Kind::Docx ? ".docx" : ".epub";
}

// Every visible character of the hostile paragraphs, in the order the book holds them.
std::vector<std::string> VisibleText() {
    std::vector<std::string> visible;
    for (const auto& paragraph : orv::testing::HostileParagraphs()) {
        visible.insert(visible.end(), paragraph.Visible.begin(), paragraph.Visible.end());
    }
    return visible;
}

// The text as a reader gets it, without the characters that are never drawn (joiners and selectors), which readers
// give back or leave out as they please.
std::string Visible(std::string text) {
    for (const std::string hidden : {"\u200D", "\uFE0F", "\u00AD"}) {
        for (auto at = text.find(hidden); at != std::string::npos; at = text.find(hidden, at)) {
            text.erase(at, hidden.size());
        }
    }
    return text;
}

// pdffonts rows: the face names after the subset tag, each checked to be embedded.
std::set<std::string> EmbeddedFaces(const fs::path& pdf) {
    std::set<std::string> faces;
    for (const auto& font : PdfFontRows(pdf)) {
        EXPECT_GE(font.Fields.size(), 7u) << font.Text;
        if (font.Fields.size() < 7) continue;
        EXPECT_TRUE(font.Embedded()) << "not embedded: " << font.Text;
        EXPECT_TRUE(font.Subset()) << "not a subset: " << font.Text;
        const std::string& name = font.Fields.front();
        const auto plus = name.find('+');
        faces.insert(plus == std::string::npos ? name : name.substr(plus + 1));
    }
    return faces;
}

class HostileContentExports : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"pdfinfo", "pdffonts", "pdftotext", "qpdf", "pandoc", "convert"}) {
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        home = folder.Path() / "home";
        out = folder.Path() / "out";
        fs::create_directories(home);
        fs::create_directories(out);
    }

    orv::testing::TempFolder folder;
    fs::path home;
    fs::path out;
};

TEST_F(HostileContentExports, EveryFormatAndTrimExportsAndReadsBackEveryVisibleCharacter) {
    const std::vector<ExportCase> exports = Exports();
    std::string dialogs = "[";
    for (const ExportCase& e : exports) dialogs += (dialogs.size() > 1 ? ",\"" : "\"") + (out / e.Name).string() + "\"";
    ::setenv("ORRINVALE_CLI_DIALOG", (dialogs + "]").c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");

    orv::testing::PrintBook book;
    ASSERT_NO_FATAL_FAILURE(orv::testing::BuildHostileBook(session, home, book));
    const std::string draft = std::to_string(book.DraftId);
    const std::string titlePage = session.Call("getTitlePage", "{\"draftId\":" + draft + "}");
    const auto titlePageId = FirstId(titlePage);
    ASSERT_TRUE(titlePageId) << titlePage;
    ASSERT_EQ(session.Call("updateTitlePage", "{\"page\":{\"id\":" + std::to_string(*titlePageId) + ",\"draftId\":" +
                                                  draft + R"(,"title":"Salt\nand\uFFFE Stone","author":"Ann Lee"}})"),
              "0\t{\"success\":true,\"message\":null}");

    auto options = [&](const ExportCase& e) {
        return "{\"options\":{\"bookId\":1,\"draftId\":" + draft + ",\"exportFormat\":" + std::to_string(e.Format) +
               ",\"fileType\":" + std::to_string(static_cast<int>(e.Type)) + ",\"font\":" + std::to_string(e.Font) +
               ",\"pageSize\":" + std::to_string(e.PageSize) +
               ",\"printLayout\":true,\"useDropCap\":" + (e.PageSize % 2 ? "true" : "false") +
               ","
               "\"sceneBreakType\":1,\"sceneBreakValue\":\"***\","
               "\"includeTitlePage\":true,\"includeTableOfContents\":true,\"includeForeword\":true,"
               "\"includeGlossary\":true,\"authorFirstName\":\"Ann\",\"authorLastName\":\"Lee\","
               "\"selectedChapterIds\":[" +
               book.ChapterIdList() + "],\"selectedSceneIds\":[" + book.SceneIdList() +
               "],\"selectedBackMatterSectionIds\":[" + std::to_string(book.BackMatterId) + "]}}";
    };

    // The preview is the manuscript PDF in memory: a noncharacter in the book's title used to fail it.
    const std::string preview = session.Call("generatePreview", options(exports.front()));
    EXPECT_TRUE(preview.starts_with("0\t{\"success\":true,\"message\":null,\"pdfBase64\":\""))
        << preview.substr(0, 300);

    const std::vector<std::string> visible = VisibleText();
    for (const ExportCase& e : exports) {
        SCOPED_TRACE(e.Name);
        ASSERT_EQ(session.Call("export", options(e)),
                  "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}");
        const fs::path file = out / (e.Name + Extension(e.Type));
        ASSERT_TRUE(fs::exists(file));
        switch (e.Type) {
            case Kind::Pdf: {
                int status = 0;
                const std::string check = Shell("qpdf --check '" + file.string() + "'", &status);
                EXPECT_EQ(status, 0) << check;
                const std::string text = Visible(Shell("pdftotext '" + file.string() + "' -"));
                ExpectInOrder(text, visible);
                EXPECT_NE(Shell("pdfinfo '" + file.string() + "'").find("The Quiet Harbour"), std::string::npos);
                if (e.Format == 1) ExpectInOrder(text, {"Salt", "and Stone"});

                // The chosen family sets the Latin text; only the fallback faces join it, for what it lacks.
                const std::string chosen = e.Format == 0 ? "LiberationSerif" : kFaceStems[e.Font];
                const std::set<std::string> faces = EmbeddedFaces(file);
                bool chosenSeen = false;
                bool arabicSeen = false;
                bool emojiSeen = false;
                for (const std::string& face : faces) {
                    const bool isChosen = face.starts_with(chosen);
                    // Noto Serif and Noto Serif Hebrew both start so.
                    const bool isFallback = face.starts_with("NotoSerif") || face.starts_with("NotoNaskhArabic") ||
                                            face.starts_with("Symbola");
                    EXPECT_TRUE(isChosen || isFallback) << face;
                    chosenSeen = chosenSeen || isChosen;
                    arabicSeen = arabicSeen || face.starts_with("NotoNaskhArabic");
                    emojiSeen = emojiSeen || face.starts_with("Symbola");
                }
                EXPECT_TRUE(chosenSeen && arabicSeen && emojiSeen) << ::testing::PrintToString(faces);
                break;
            }
            case Kind::Docx:
            case Kind::Epub: {
                int status = 0;
                const std::string text = Visible(Shell("pandoc --wrap=none -t plain '" + file.string() + "'", &status));
                ASSERT_EQ(status, 0) << text;
                ExpectInOrder(text, visible);
                if (e.Type == Kind::Epub && orv::testing::HaveEpubcheck()) {
                    const auto result = orv::testing::RunEpubcheck(file);
                    EXPECT_TRUE(result.Clean()) << result.Report;
                }
                break;
            }
        }
    }
}

}  // namespace
