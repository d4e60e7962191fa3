// The sections around the story in a rendered print-ready PDF, read back by poppler: their order, the cover and its
// blank back, the title page's frames, map pages, and the contents' numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "SectionsFixture.h"
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"
#include "support/PdfEngineFixture.h"
#include "support/TempFolder.h"

namespace orv::selfpublish::printpdf {
namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

class PrintPdfSectionsRender : public orv::testing::PdfEngineFixture {};

exporting::ExportRequest WholeBook() {
    auto request = testing::SixByNine();
    request.CoverImage = testing::PngDataUri(60, 90);
    request.TitlePage = wire::TitlePage{};
    request.TitlePage->Title = "The Salt Road";
    request.TitlePage->Author = "Ada Marsh";
    request.TitlePage->Footnote = "Saltmere Press";
    request.TitlePage->ImagePlacement = 1;
    request.TitlePageImage = testing::PngDataUri(50, 50);
    request.Maps = std::vector<exporting::MapExport>{{"The Coast", testing::PngDataUri(80, 40), 0, {}, {}}};
    request.Copyright = testing::Delta(R"([{"insert":"Copyright Ada Marsh.\n"}])");
    request.IncludeTableOfContents = true;
    request.Foreword = testing::Delta(R"([{"insert":"Forewarned is forearmed.\n"}])");
    exporting::ExportChapter one;
    one.Title = "Harbour";
    one.Scenes = {testing::Delta(R"([{"insert":"The boats came home.\n"}])")};
    exporting::ExportChapter act;
    act.Title = "Part Two";
    act.IsActPage = true;
    exporting::ExportChapter two;
    two.Title = "Skerries";
    two.Image = testing::PngDataUri(40, 20);
    two.Scenes = {testing::Delta(R"([{"insert":"Rocks under the water.\n"}])")};
    request.Chapters = {one, act, two};
    request.BackMatter = std::vector<exporting::ExportBackMatterSection>(1);
    (*request.BackMatter)[0].Title = "Afterword";
    (*request.BackMatter)[0].Content = testing::Delta(R"([{"insert":"After the words.\n"}])");
    wire::GlossaryEntry entry;
    entry.Word = "Skerry";
    entry.Definition = "A rocky islet.";
    request.GlossaryEntries = std::vector<wire::GlossaryEntry>{entry};
    request.StartChaptersOnRightPage = true;
    return request;
}

TEST_F(PrintPdfSectionsRender, EverySectionReadsBackInItsPlace) {
    for (const char* tool : {"pdfinfo", "pdftotext"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    orv::testing::TempFolder folder;
    const auto file = folder.Path() / "book.pdf";
    {
        const auto bytes = SelfPublishExporterPdf().Export(WholeBook());
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string info = Shell("pdfinfo '" + file.string() + "'");
    EXPECT_NE(info.find("Page size:       432 x 648 pts"), std::string::npos) << info;

    // One text per page, form feeds between pages.
    std::vector<std::string> pages;
    const std::string text = Shell("pdftotext -layout '" + file.string() + "' -");
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find('\f', start);
        pages.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The first page at or after `from` that shows the text.
    auto pageOf = [&](const std::string& needle, int from = 1) {
        for (std::size_t i = from - 1; i < pages.size(); ++i) {
            if (pages[i].find(needle) != std::string::npos) return static_cast<int>(i) + 1;
        }
        return 0;
    };
    auto blank = [&](int page) { return pages.at(page - 1).find_first_not_of(" \n") == std::string::npos; };

    // Cover, its blank back, then the title page on a recto with its footnote at the foot of the text block.
    EXPECT_TRUE(blank(1));
    EXPECT_TRUE(blank(2));
    EXPECT_EQ(pageOf("The Salt Road"), 3);
    EXPECT_EQ(pageOf("Saltmere Press"), 3);
    EXPECT_LT(pages[2].find("Ada Marsh"), pages[2].find("Saltmere Press"));
    // The map on the next recto with its caption, the blank verso before it left empty.
    EXPECT_TRUE(blank(4));
    EXPECT_EQ(pageOf("The Coast"), 5);
    // The cover, the title page's picture in its frame and the map are drawn on their pages.
    if (Have("pdfimages")) {
        for (const int page : {1, 3, 5}) {
            const std::string list = Shell("pdfimages -list -f " + std::to_string(page) + " -l " +
                                           std::to_string(page) + " '" + file.string() + "'");
            EXPECT_NE(list.find("\n   " + std::to_string(page) + " "), std::string::npos) << page << "\n" << list;
        }
    }
    const std::vector<std::pair<std::string, int>> order = {
        {"Copyright Ada Marsh.", 6}, {"Table of Contents", 7}, {"Forewarned is forearmed.", 8}};
    for (const auto& [needle, page] : order) EXPECT_EQ(pageOf(needle), page) << needle;
    // Chapters, the act page and back matter each open on a recto; the contents give the numbers they show.
    int previous = 8;
    for (const char* needle :
         {"The boats came home.", "Part Two", "Rocks under the water.", "After the words.", "A rocky islet."}) {
        const int page = pageOf(needle, previous + 1);
        EXPECT_GT(page, previous) << needle;
        EXPECT_EQ(page % 2, 1) << needle;
        previous = page;
    }
    const std::string& contents = pages.at(6);
    for (const auto& [entry, number] : std::vector<std::pair<std::string, std::string>>{{"Foreword", "i"},
                                                                                        {"Harbour", "1"},
                                                                                        {"Part Two", "3"},
                                                                                        {"Skerries", "5"},
                                                                                        {"Afterword", "7"},
                                                                                        {"Glossary", "9"}}) {
        const auto at = contents.find(entry);
        ASSERT_NE(at, std::string::npos) << entry << " in\n" << contents;
        const auto lineEnd = contents.find('\n', at);
        const std::string line = contents.substr(at, lineEnd - at);
        EXPECT_EQ(line.substr(line.find_last_not_of(' ') + 1 - number.size()), number) << line;
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf
