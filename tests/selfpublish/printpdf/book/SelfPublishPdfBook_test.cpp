// The print-ready PDF of a whole book through "export" in the dev CLI on a fresh home, read back by poppler and qpdf:
// trim sizes, embedded families, section order, scene breaks, mirrored margins, right-hand chapter starts, page
// numbers and the page references of the contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "support/PdfFontRows.h"
#include "support/PrintBookSession.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/TextOrder.h"

namespace {

namespace fs = std::filesystem;
using orv::testing::JsonQuoted;
using orv::testing::manuscript::FirstId;
using orv::testing::manuscript::Session;

using orv::testing::Have;
using orv::testing::PdfFontRows;
using orv::testing::Shell;

using orv::testing::ExpectInOrder;

std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// 6 x 9 inches in Liberation Serif: 11.5-point type, so the top and bottom margins (the header distance) are
// 11.5 / 72 + 0.7 inches; the outside margin is 0.75 inch and the inside one 0.875 inch for a book this short.
constexpr double kHeaderDistance = (11.5 / 72 + 0.7) * 72;
constexpr double kOutside = 0.75 * 72;
constexpr double kInside = 0.875 * 72;

struct Word {
    double XMin, YMin, XMax, YMax;
    std::string Text;
};

// Words on one line of a page, left to right.
struct Row {
    double XMin, YMin, YMax;
    std::string Text;
};

struct Page {
    double Height = 0;
    std::vector<Word> Words;
    std::vector<Row> Head, Body, Foot;  // by band: the top margin, the text block, the bottom margin

    std::string Text() const {
        std::string text;
        for (const auto* band : {&Head, &Body, &Foot}) {
            for (const Row& row : *band) text += row.Text + "\n";
        }
        return text;
    }
    // The page number printed in the bottom margin, if any.
    std::optional<std::string> Number() const {
        static const std::regex number("^([0-9]+|[ivxlc]+)$");
        for (const Row& row : Foot) {
            if (std::regex_match(row.Text, number)) return row.Text;
        }
        return std::nullopt;
    }
    // The left edge of the text block, as the leftmost line of body text shows it.
    std::optional<double> BodyLeft() const {
        if (Body.empty()) return std::nullopt;
        return std::ranges::min_element(Body, {}, &Row::XMin)->XMin;
    }
};

std::string Unescaped(std::string text) {
    for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

void SortIntoRows(Page& page) {
    // A drop cap stands on the baseline of its third zone line, so a line is told by its top and its bottom alike:
    // the tall letter makes a row of its own.
    std::vector<std::vector<Word>> lines;
    for (const Word& word : page.Words) {
        const auto line = std::ranges::find_if(lines, [&](const std::vector<Word>& l) {
            return std::abs(l.front().YMax - word.YMax) < 2 && std::abs(l.front().YMin - word.YMin) < 2;
        });
        if (line == lines.end()) {
            lines.push_back({word});
        } else {
            line->push_back(word);
        }
    }
    std::ranges::sort(lines, {}, [](const std::vector<Word>& l) { return l.front().YMax; });
    for (auto& line : lines) {
        std::ranges::sort(line, {}, &Word::XMin);
        Row row{line.front().XMin, line.front().YMin, line.front().YMax, {}};
        for (const Word& word : line) {
            row.Text += (row.Text.empty() ? "" : " ") + word.Text;
            row.YMin = std::min(row.YMin, word.YMin);
            row.YMax = std::max(row.YMax, word.YMax);
        }
        if (row.YMax <= kHeaderDistance) {
            page.Head.push_back(row);
        } else if (row.YMin >= page.Height - kHeaderDistance) {
            page.Foot.push_back(row);
        } else {
            page.Body.push_back(row);
        }
    }
}

std::vector<Page> ReadPages(const fs::path& pdf) {
    const std::string xml = Shell("pdftotext -bbox-layout '" + pdf.string() + "' -");
    static const std::regex item(
        R"re(<page width="[\d.]+" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Page> pages;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            pages.push_back({std::stod(m[1]), {}, {}, {}, {}});
        } else if (!pages.empty()) {
            pages.back().Words.push_back(
                {std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), Unescaped(m[6])});
        }
    }
    for (Page& page : pages) SortIntoRows(page);
    return pages;
}

int NumberValue(const std::string& number) {
    if (std::isdigit(static_cast<unsigned char>(number[0]))) return std::stoi(number);
    const std::map<char, int> digits{{'i', 1}, {'v', 5}, {'x', 10}, {'l', 50}, {'c', 100}};
    int value = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
        const int digit = digits.at(number[i]);
        value += i + 1 < number.size() && digits.at(number[i + 1]) > digit ? -digit : digit;
    }
    return value;
}

// The first page from `from` on whose text holds `marker`.
std::optional<std::size_t> PageWith(const std::vector<Page>& pages, const std::string& marker, std::size_t from = 0) {
    for (std::size_t i = from; i < pages.size(); ++i) {
        if (pages[i].Text().find(marker) != std::string::npos) return i;
    }
    return std::nullopt;
}

std::string AllText(const std::vector<Page>& pages) {
    std::string text;
    for (const Page& page : pages) text += page.Text() + "\f";
    return text;
}

// Every numbered page with body text has its text block's left edge where the margins put it for its side of the
// sheet (the first page is a recto), and there are pages of both sides to see it.
void ExpectLeftEdges(const std::vector<Page>& pages, double oddLeft, double evenLeft) {
    int odd = 0;
    int even = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto number = pages[i].Number();
        const auto left = pages[i].BodyLeft();
        if (!number || !left) continue;
        const bool isOdd = i % 2 == 0;
        EXPECT_NEAR(*left, isOdd ? oddLeft : evenLeft, 1.0) << "page " << i + 1 << " numbered " << *number << ":\n"
                                                            << pages[i].Text();
        ++(isOdd ? odd : even);
    }
    EXPECT_GE(odd, 1);
    EXPECT_GE(even, 1);
}

// Each line of the contents names its destination and ends with the number printed on the page it leads to.
void ExpectContentsMatchPages(const std::vector<Page>& pages) {
    const auto contents = PageWith(pages, "Table of Contents");
    ASSERT_TRUE(contents);
    std::map<std::string, std::string> listed;
    static const std::regex entry(R"(^(.*\S) ([0-9]+|[ivxlc]+)$)");
    for (const Row& row : pages[*contents].Body) {
        std::smatch m;
        if (std::regex_match(row.Text, m, entry)) listed[m[1]] = m[2];
    }
    const auto afterword = PageWith(pages, "A word after.", *contents + 1);
    ASSERT_TRUE(afterword);
    const auto glossary = PageWith(pages, "Quay", *afterword + 1);
    const std::vector<std::pair<std::string, std::optional<std::size_t>>> destinations{
        {"Foreword", PageWith(pages, "A word before.", *contents + 1)},
        {"Chapter 1", PageWith(pages, "fell on the quay.", *contents + 1)},
        {"Storm", PageWith(pages, "2.1 goes on.", *contents + 1)},
        {"Return", PageWith(pages, "3.1 goes on.", *contents + 1)},
        {"Afterword", afterword},
        {"Glossary", glossary},
    };
    EXPECT_EQ(listed.size(), destinations.size()) << pages[*contents].Text();
    for (const auto& [title, page] : destinations) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(page);
        ASSERT_TRUE(listed.contains(title)) << pages[*contents].Text();
        const auto printed = pages[*page].Number();
        ASSERT_TRUE(printed) << pages[*page].Text();
        EXPECT_EQ(listed[title], *printed);
    }
}

struct PageSizeCase {
    int PageSize;
    double Width;
    double Height;
};
constexpr PageSizeCase kPageSizes[] = {{0, 360, 576}, {1, 378, 576},       {2, 396, 612},
                                       {3, 432, 648}, {4, 442.08, 663.12}, {5, 612, 792}};

// One export of the book: every bundled family once, every trim size at least once, the 6 x 9 book twice (print
// layout with right-hand starts, and neither).
struct ExportCase {
    const char* Name;
    int Font;
    const char* FaceStem;
    int PageSize;
    bool PrintLayout;
    bool RightHandStarts;
};
constexpr ExportCase kExports[] = {
    {"print", 0, "LiberationSerif", 3, true, true}, {"screen", 0, "LiberationSerif", 3, false, false},
    {"sans", 1, "LiberationSans", 0, true, false},  {"crimson", 2, "CrimsonPro", 1, true, true},
    {"garamond", 3, "EBGaramond", 2, true, false},  {"libertinus", 4, "LibertinusSerif", 4, true, true},
    {"stix", 5, "STIXTwoText", 5, true, false},     {"atkinson", 6, "AtkinsonHyperlegible", 0, false, false},
};

class SelfPublishPdfBook : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"pdfinfo", "pdffonts", "pdftotext", "pdfimages", "qpdf", "convert", "base64"}) {
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        home = folder.Path() / "home";
        out = folder.Path() / "out";
        temp = folder.Path() / "tmp";
        for (const auto& path : {home, out, temp}) fs::create_directories(path);
    }

    orv::testing::TempFolder folder;
    fs::path home;
    fs::path out;
    fs::path temp;
};

TEST_F(SelfPublishPdfBook, ExportedBookReadsBackInEveryTrimAndFamily) {
    std::string dialogs = "[";
    for (const auto& e : kExports)
        dialogs += std::string(dialogs.size() > 1 ? "," : "") + "\"" + (out / e.Name).string() + "\"";
    dialogs += "]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    const std::string previousTemp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    previousTemp.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", previousTemp.c_str(), 1);

    orv::testing::PrintBook book;
    ASSERT_NO_FATAL_FAILURE(orv::testing::BuildPrintBook(session, home, "Amber light fell on the quay.", book));
    const std::string draft = std::to_string(book.DraftId);

    // The second chapter runs over several pages, so that both parities of page carry body text.
    std::string longScene = R"({"ops":[{"insert":"Scene 2.3 goes on.\n"})";
    for (int i = 0; i < 40; ++i) {
        longScene += R"(,{"insert":"Paragraph )" + std::to_string(i) +
                     R"( of the long scene runs on across the page, so that the chapter turns over.\n"})";
    }
    ASSERT_NO_FATAL_FAILURE(orv::testing::SaveScene(session, book.SceneIds[1][2], longScene + "]}"));

    const std::string titlePage = session.Call("getTitlePage", "{\"draftId\":" + draft + "}");
    const auto titlePageId = FirstId(titlePage);
    ASSERT_TRUE(titlePageId) << titlePage;
    ASSERT_EQ(
        session.Call("updateTitlePage", "{\"page\":{\"id\":" + std::to_string(*titlePageId) + ",\"draftId\":" + draft +
                                            ",\"title\":\"The Quiet Harbour\",\"subtitle\":\"A Tale of the "
                                            "Coast\",\"author\":\"Ann Lee\",\"imageSize\":1}}"),
        "0\t{\"success\":true,\"message\":null}");
    ASSERT_EQ(
        session.Call("updateDraftFrontMatter",
                     "{\"id\":" + draft + ",\"type\":1,\"content\":" +
                         JsonQuoted(R"({"ops":[{"insert":"Copyright 2026 Ann Lee. All rights reserved.\n"}]})") + "}"),
        "0\t{\"success\":true,\"message\":null}");

    // A map of its own picture, captioned: the picture goes into the map's slot, then the record names it.
    std::string map = session.Call("createMap", "{\"draftId\":" + draft + "}");
    const auto mapId = FirstId(map);
    ASSERT_TRUE(mapId && map.starts_with("0\t")) << map;
    const fs::path chart = folder.Path() / "chart.png";
    ASSERT_EQ(std::system(("convert -size 300x200 xc:navy 'png:" + chart.string() + "'").c_str()), 0);
    const std::string chartBase64 = Shell("base64 -w0 '" + chart.string() + "'");
    ASSERT_EQ(session.Call("setMapImageFromBase64", "{\"mapId\":" + std::to_string(*mapId) + ",\"base64\":\"" +
                                                        chartBase64 + "\",\"extension\":\"png\"}"),
              "0\t{\"success\":true,\"message\":null}");
    map = std::regex_replace(map.substr(2), std::regex(R"("caption":null,"imagePath":null)"),
                             R"("caption":"Chart of the harbour","imagePath":")" + std::to_string(*mapId) + R"(.png")");
    ASSERT_EQ(session.Call("updateMap", "{\"map\":" + map + "}"), "0\t{\"success\":true,\"message\":null}");

    auto options = [&](const ExportCase& e) {
        return "{\"options\":{\"bookId\":1,\"draftId\":" + draft +
               ",\"exportFormat\":1,\"fileType\":0,\"font\":" + std::to_string(e.Font) +
               ",\"pageSize\":" + std::to_string(e.PageSize) +
               ",\"printLayout\":" + (e.PrintLayout ? "true" : "false") +
               ",\"startChaptersOnRightPage\":" + (e.RightHandStarts ? "true" : "false") +
               ",\"useDropCap\":true,\"indentParagraphs\":false,\"oddPageHeader\":2,\"evenPageHeader\":1,"
               "\"headerStyle\":1,\"pageNumbers\":0,\"suppressHeaderOnFirstPage\":true,"
               "\"suppressPageNumberOnFirstPage\":false,\"sceneBreakType\":1,\"sceneBreakValue\":\"***\","
               "\"includeTitlePage\":true,\"includeCopyright\":true,\"includeMaps\":true,"
               "\"includeTableOfContents\":true,\"includeForeword\":true,\"includeGlossary\":true,"
               "\"authorFirstName\":\"Ann\",\"authorLastName\":\"Lee\",\"selectedChapterIds\":[" +
               book.ChapterIdList() + "],\"selectedSceneIds\":[" + book.SceneIdList() +
               "],\"selectedBackMatterSectionIds\":[" + std::to_string(book.BackMatterId) + "]}}";
    };
    const std::string success = "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}";

    for (const ExportCase& e : kExports) {
        SCOPED_TRACE(e.Name);
        const std::string reply = session.Call("export", options(e));
        if (reply.find("is not available yet") != std::string::npos ||
            reply.find("is not built yet") != std::string::npos) {
            GTEST_SKIP() << "waits for the print-ready PDF exporter: " << reply;
        }
        ASSERT_EQ(reply, success);
        const fs::path pdf = out / (std::string(e.Name) + ".pdf");
        ASSERT_TRUE(fs::exists(pdf));

        const PageSizeCase& size = kPageSizes[e.PageSize];
        const std::string info = Shell("pdfinfo -f 1 -l 9999 '" + pdf.string() + "'");
        const std::regex pageSize(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
        int pages = 0;
        for (auto it = std::sregex_iterator(info.begin(), info.end(), pageSize); it != std::sregex_iterator();
             ++it, ++pages) {
            EXPECT_NEAR(std::stod((*it)[1]), size.Width, 0.01);
            EXPECT_NEAR(std::stod((*it)[2]), size.Height, 0.01);
        }
        EXPECT_GE(pages, 10) << info;

        int status = 0;
        const std::string check = Shell("qpdf --check '" + pdf.string() + "'", &status);
        EXPECT_EQ(status, 0) << check;
        EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;

        int faces = 0;
        for (const auto& font : PdfFontRows(pdf)) {
            ASSERT_GE(font.Fields.size(), 7u) << font.Text;
            ++faces;
            EXPECT_NE(font.Fields.front().find(std::string("+") + e.FaceStem), std::string::npos) << font.Text;
            EXPECT_TRUE(font.Embedded()) << "not embedded: " << font.Text;
        }
        EXPECT_GE(faces, 1);
    }

    // Both pictures went in at their own pixel size, the map and the WebP inline picture; the inline picture's
    // temporary file is gone.
    std::istringstream images(Shell("pdfimages -list '" + (out / "print.pdf").string() + "'"));
    std::vector<std::pair<int, int>> sizes;
    for (std::string row; std::getline(images, row);) {
        std::istringstream fields(row);
        std::string page, number, type;
        int width = 0;
        int height = 0;
        if (fields >> page >> number >> type >> width >> height && type == "image") sizes.emplace_back(width, height);
    }
    EXPECT_EQ(std::ranges::count(sizes, std::pair(300, 200)), 1);
    EXPECT_EQ(std::ranges::count(sizes, std::pair(40, 20)), 1);
    for (const auto& entry : fs::directory_iterator(temp)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("orrinvale_chapter_") || name.starts_with("orrinvale-title-page-")) << name;
    }

    for (const char* name : {"print", "screen"}) {
        SCOPED_TRACE(name);
        const bool print = std::string(name) == "print";
        const std::vector<Page> pages = ReadPages(out / (std::string(name) + ".pdf"));
        const std::string text = AllText(pages);
        // A chapter's opening is found by its later words: the drop cap takes the first letter out of the line.
        ExpectInOrder(text, {"The Quiet Harbour", "A Tale of the Coast", "Ann Lee", "Chart of the harbour",
                             "Copyright 2026 Ann Lee. All rights reserved.", "Table of Contents", "A word before.",
                             "fell on the quay.", "Scene 1.2 goes on.", "Scene 1.3 goes on.", "Storm", "2.1 goes on.",
                             "Paragraph 39", "Return", "3.1 goes on.", "Scene 3.3 goes on.", "A word after.",
                             "Glossary", "Quay"});

        // Two breaks between the three scenes of each chapter, none anywhere else.
        const std::vector<std::string> starts{"fell on the quay.", "2.1 goes on.", "3.1 goes on.", "A word after."};
        for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
            const auto from = text.find(starts[c]);
            const auto to = text.find(starts[c + 1], from);
            ASSERT_NE(to, std::string::npos);
            EXPECT_EQ(Count(text.substr(from, to - from), "***"), 2u) << "chapter " << c + 1;
        }
        EXPECT_EQ(Count(text, "***"), 6u);

        const auto foreword = PageWith(pages, "A word before.");
        ASSERT_TRUE(foreword);
        EXPECT_EQ(pages[*foreword].Number(), std::optional<std::string>("i")) << pages[*foreword].Text();

        // Print layout mirrors the margins: the wider inside margin is on the left of odd pages only.
        if (print) {
            ExpectLeftEdges(pages, kInside, kOutside);
        } else {
            ExpectLeftEdges(pages, kOutside, kOutside);
        }
        if (print) {
            for (const char* opening : {"fell on the quay.", "2.1 goes on.", "3.1 goes on."}) {
                const auto page = PageWith(pages, opening);
                ASSERT_TRUE(page && pages[*page].Number()) << opening;
                EXPECT_EQ(NumberValue(*pages[*page].Number()) % 2, 1) << opening << " on page " << *page + 1;
                EXPECT_EQ(*page % 2, 0u) << opening << " is not on a right-hand page: " << *page + 1;
            }
        }
        ExpectContentsMatchPages(pages);
    }
}

}  // namespace
