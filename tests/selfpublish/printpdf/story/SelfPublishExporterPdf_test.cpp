// The whole print-ready PDF export: its order of sections read back by poppler, and what ends it early.
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "wire/records/GlossaryEntry.h"
#include "wire/records/TitlePage.h"

namespace orv::selfpublish::printpdf::testing {
namespace {

using orv::testing::Have;
using orv::testing::Shell;

// Builds book requests in memory, exports them and judges the result from outside. One test writes
// the PDF bytes to a file and reads it back with qpdf, pdfinfo and pdftotext; the other expects
// the export to throw. Chapter turns plain strings into the delta scenes that a request holds, and
// Count tells how often a piece of text was printed. The first test is skipped when one of the
// tools is not installed; the second needs none of them.
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    // The search moves on by the whole length of the piece, so matches never overlap: "******"
    // holds two of "***", not four. The piece must not be empty, or the search would stay where it
    // is.
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// Each scene is spliced into the JSON as it stands, so its text must hold no double quote or
// backslash. The \n sits in a raw string and reaches the JSON as an escape, which ends the scene's
// paragraph.
exporting::ExportChapter Chapter(std::string title, const std::vector<std::string>& scenes) {
    exporting::ExportChapter chapter;
    chapter.Title = std::move(title);
    for (const std::string& scene : scenes) chapter.Scenes.push_back(Delta(R"([{"insert":")" + scene + R"(\n"}])"));
    return chapter;
}

class SelfPublishExporterPdfTest : public orv::testing::PdfEngineFixture {};

TEST_F(SelfPublishExporterPdfTest, ABookComesOutInItsOrderWithOneCapPerChapterAndBreaksBetweenScenes) {
    for (const char* tool : {"pdftotext", "pdfinfo", "qpdf"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    exporting::ExportRequest request = BookRequest();
    request.Title = "Saltmarsh";
    request.TitlePage = wire::TitlePage{};
    request.TitlePage->Title = "Saltmarsh";
    request.OddPageHeader = 0;
    request.EvenPageHeader = 0;
    request.Copyright = Delta(R"([{"insert":"All rights kept.\n"}])");
    request.IncludeTableOfContents = true;
    request.Foreword = Delta(R"([{"insert":"Foreword words.\n"}])");
    request.UseDropCap = true;
    request.SceneBreakType = 1;
    request.SceneBreakValue = "***";
    // Q and Z occur nowhere else in the texts set here, so counting them below finds a cap that is
    // printed twice or lost.
    request.Chapters.push_back(Chapter("Harbour", {"Quietly the tide turned.", "Second scene.", "Third scene."}));
    request.Chapters.push_back(Chapter("Inland", {"Zealous gulls cried.", "Fifth scene.", "Sixth scene."}));
    request.BackMatter =
        std::vector<exporting::ExportBackMatterSection>{{"Afterword", Delta(R"([{"insert":"Thanks to all.\n"}])")}};
    request.GlossaryEntries = std::vector<wire::GlossaryEntry>(1);
    request.GlossaryEntries->front().Word = "Brine";
    request.GlossaryEntries->front().Definition = "Salt water.";

    const std::vector<std::uint8_t> bytes = SelfPublishExporterPdf().Export(request);
    orv::testing::TempFolder folder;
    const std::string path = (folder.Path() / "book.pdf").string();
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before qpdf opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    int status = 0;
    const std::string check = Shell("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    const std::string info = Shell("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Title:           Saltmarsh"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Ada Marsh"), std::string::npos) << info;

    const std::string text = Shell("pdftotext '" + path + "' -");
    // Each marker is looked for after the one before it: the contents name the chapters before they begin.
    std::size_t at = 0;
    // The markers for the chapters' opening words lack the first letter because the cap stands in
    // its own frame and is read apart from its word. Harbour is sought only after the foreword, so
    // its line in the contents cannot pass for the chapter's heading.
    for (const char* marker :
         {"Saltmarsh", "All rights kept.", "Table of Contents", "Foreword words.", "Harbour", "uietly the tide turned.",
          "Third scene.", "Inland", "ealous gulls cried.", "Sixth scene.", "Thanks to all.", "Glossary", "Brine"}) {
        const std::size_t found = text.find(marker, at);
        ASSERT_NE(found, std::string::npos) << marker << " after " << at << " in\n" << text;
        at = found + 1;
    }
    EXPECT_EQ(Count(text, "Q"), 1u) << "each chapter's letter printed once, in its frame";
    EXPECT_EQ(Count(text, "Z"), 1u);
    EXPECT_EQ(Count(text, "***"), 4u) << "two breaks in each three-scene chapter";
}

TEST_F(SelfPublishExporterPdfTest, AnOrnamentThatCannotBeReadEndsTheExportWithAClearMessage) {
    orv::testing::TempFolder folder;
    const auto notAPicture = folder.Path() / "leaf.png";
    std::ofstream(notAPicture) << "not a picture";
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"a missing file", (folder.Path() / "gone.png").string()},
        {"a folder", folder.Path().string()},
        {"a file that is no picture", notAPicture.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exporting::ExportRequest request = BookRequest();
        request.SceneBreakType = 0;
        request.SceneBreakValue = c.path;
        SelfPublishExporterPdf exporter;
        try {
            exporter.Export(request);
            ADD_FAILURE() << "the export went on";
        } catch (const std::exception& e) {
            // rfind from position 0 can match only at the start, so the message must begin with
            // this sentence and may go on with details.
            EXPECT_EQ(std::string(e.what()).rfind("The scene break image could not be read.", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf::testing
