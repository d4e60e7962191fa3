// The manuscript's PDF document laid out: title page, headings and their drops, scene breaks, header and trim size.
#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <mutex>
#include <string>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "selfpublish/manuscript/ManuscriptExporterPdf.h"
#include "selfpublish/pdf/PdfLayout.h"
#include "selfpublish/pdf/PdfLibraryLock.h"
#include "support/PdfEngineFixture.h"

namespace {

using namespace orv::selfpublish;
using orv::exporting::ExportChapter;
using orv::exporting::ExportRequest;

// Lays manuscript documents out in memory, without writing a PDF file, and checks the text and
// geometry that come back. The free functions build the input: a letter-size request with one-inch
// margins, and chapters or parts parsed from Quill delta JSON. A test changes a few fields of that
// request, hands it to the fixture's LayOut and reads the pages as plain strings and point
// coordinates. Expected distances use line indices, so a body line added to or dropped from a page
// shifts every index after it.
ExportRequest Request() {
    ExportRequest request;
    request.Title = "the quiet harbour";
    request.AuthorFirstName = "Ann";
    request.AuthorLastName = "Lee";
    request.AuthorAddress = "1 Quay Street";
    request.AuthorPhone = "555 0100";
    request.AuthorEmail = "ann@example.org";
    request.FontFamily = "Liberation Serif";
    request.FontSize = 12;
    request.WordCount = 1234;
    request.PageWidth = 8.5f;
    request.PageHeight = 11;
    request.OutsideMargin = 1;
    return request;
}

// The parse result is dereferenced directly, so callers must pass JSON that parses.
orv::exporting::delta::QuillDelta Delta(const std::string& json) {
    return *orv::exporting::delta::QuillDeltaJson::Parse(json);
}

// Each string becomes one scene of one paragraph. The text goes into the JSON unescaped, so it
// must hold no quotes or backslashes; the \n of the raw literal is a JSON escape that ends the
// paragraph.
ExportChapter Chapter(std::vector<std::string> scenes) {
    ExportChapter chapter;
    for (const auto& text : scenes) chapter.Scenes.push_back(Delta(R"({"ops":[{"insert":")" + text + R"(\n"}]})"));
    return chapter;
}

// Content is filled so that the exact page comparisons fail if a part's own text is ever written
// below its heading.
ExportChapter Part() {
    ExportChapter part;
    part.IsActPage = true;
    part.Content = Delta(R"({"ops":[{"insert":"Part text that is never written\n"}]})");
    return part;
}

class ManuscriptPdfLayout : public orv::testing::PdfEngineFixture {
protected:
    // Each page's body lines, and its head, as text.
    struct Page {
        std::vector<std::string> Body;
        // Baselines and Starts run parallel to Body: the same index is the same line, in points,
        // with baselines growing down the page.
        std::vector<double> Baselines;
        std::vector<double> Starts;
        std::string Head;
        double Width = 0;
        double Height = 0;
    };

    std::vector<Page> LayOut(const ExportRequest& request) {
        // Held until return, so the layout and the LineText reads both run under the library lock;
        // callers get only copied strings and numbers.
        std::lock_guard guard(pdf::PdfLibraryLock());
        const pdf::LaidOutDocument laidOut =
            pdf::LayOutDocument(manuscript::ManuscriptExporterPdf::BuildDocument(request));
        std::vector<Page> pages;
        for (const auto& page : laidOut.Pages) {
            Page& out = pages.emplace_back();
            out.Width = page.Width;
            out.Height = page.Height;
            for (const auto& line : page.Lines) {
                // Header lines are kept out of Body so that index 0 is the first body line on
                // every page.
                if (line.Region == pdf::LineRegion::Header) {
                    out.Head += laidOut.LineText(line);
                } else {
                    out.Body.push_back(laidOut.LineText(line));
                    out.Baselines.push_back(line.Baseline);
                    out.Starts.push_back(line.X);
                }
            }
        }
        return pages;
    }
};

TEST_F(ManuscriptPdfLayout, TitlePageThenEndAloneWhenThereAreNoChapters) {
    const auto pages = LayOut(Request());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Body, (std::vector<std::string>{"Ann Lee", "1 Quay Street", "555 0100", "ann@example.org",
                                                       "THE QUIET HARBOUR", "by Ann Lee", "Approximately 1234 words"}));
    EXPECT_EQ(pages[0].Head, "");
    EXPECT_EQ(pages[1].Body, (std::vector<std::string>{"END"}));
    // The title is upper-cased on the title page only.
    EXPECT_EQ(pages[1].Head, "Lee / the quiet harbour\t1");
    // Three inches before the title, four before the word count.
    EXPECT_NEAR(pages[0].Baselines[4] - pages[0].Baselines[3], 216 + 13.3, 0.5);
    EXPECT_NEAR(pages[0].Baselines[6] - pages[0].Baselines[5], 288 + 13.3, 0.5);
}

TEST_F(ManuscriptPdfLayout, PartsAndChaptersFollowTheirPageAndDropRules) {
    ExportRequest request = Request();
    // A chapter right after a part shares the part's page, other entries open a new one, so these
    // five fill three pages after the title page. Chapter numbers run on across parts: the one
    // under Part 2 is Chapter 3.
    request.Chapters = {Part(), Chapter({"One."}), Chapter({"Two."}), Part(), Chapter({"Three."})};
    const auto pages = LayOut(request);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[1].Body, (std::vector<std::string>{" ", "Part 1", " ", "Chapter 1", "", "One."}));
    EXPECT_EQ(pages[2].Body, (std::vector<std::string>{" ", "Chapter 2", "", "Two."}));
    EXPECT_EQ(pages[3].Body, (std::vector<std::string>{" ", "Part 2", " ", "Chapter 3", "", "Three.", "END"}));
    // The spacer's three inches put "Part 1" three inches and a double line below the spacer; the chapter under a
    // part drops 0.85 inch.
    const double single = pages[0].Baselines[1] - pages[0].Baselines[0];
    // The line pitch is measured on the title page's name and street lines, so the expected
    // distance follows the font instead of a fixed number.
    EXPECT_NEAR(pages[1].Baselines[1] - pages[1].Baselines[0], pdf::Inches(3) + 2 * single, 0.5);
    EXPECT_NEAR(pages[1].Baselines[3] - pages[1].Baselines[2], pdf::Inches(0.85) + 2 * single, 0.5);
    EXPECT_EQ(pages[1].Head, "Lee / the quiet harbour\t1");
    EXPECT_EQ(pages[3].Head, "Lee / the quiet harbour\t3");
}

TEST_F(ManuscriptPdfLayout, ScenesAreSeparatedByHashLinesAndEmptyLinesVanish) {
    ExportRequest request = Request();
    request.Chapters = {Chapter({"A.", "B.", "C."}), Chapter({"Only."})};
    request.Chapters.push_back(ExportChapter{});
    request.Chapters.back().Scenes.push_back(Delta(R"({"ops":[{"insert":"Hello\n\n\nWorld\n"}]})"));
    const auto pages = LayOut(request);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[1].Body, (std::vector<std::string>{" ", "Chapter 1", "", "A.", "#", "", "B.", "#", "", "C."}));
    EXPECT_EQ(pages[2].Body, (std::vector<std::string>{" ", "Chapter 2", "", "Only."}));
    EXPECT_EQ(pages[3].Body, (std::vector<std::string>{" ", "Chapter 3", "", "Hello", "World", "END"}));
    // Body lines open with the half-inch indent.
    EXPECT_NEAR(pages[3].Starts[3], pdf::Inches(1.5), 0.01);
}

TEST_F(ManuscriptPdfLayout, TrimSizeAndItsOutsideMarginOnEverySide) {
    ExportRequest request = Request();
    request.PageWidth = 5;
    request.PageHeight = 8;
    request.OutsideMargin = 0.5f;
    request.Chapters = {Chapter({"Words."})};
    const auto pages = LayOut(request);
    ASSERT_GE(pages.size(), 2u);
    for (const auto& page : pages) {
        // 5 x 72 = 360 and 8 x 72 = 576 points; the half-inch margin below is 36.
        EXPECT_DOUBLE_EQ(page.Width, 360);
        EXPECT_DOUBLE_EQ(page.Height, 576);
    }
    EXPECT_NEAR(pages[0].Starts[0], 36, 0.01);
    EXPECT_EQ(pages.back().Head, "Lee / the quiet harbour\t1");
}

TEST_F(ManuscriptPdfLayout, TitlePageStaysOnePageAtEveryTrimWithDropsInProportion) {
    struct Trim {
        float Width, Height, Margin;
    };
    for (const Trim trim : {Trim{5, 8, 0.5f}, Trim{5.25f, 8, 0.5f}, Trim{5.5f, 8.5f, 0.625f}, Trim{6, 9, 0.75f},
                            Trim{6.14f, 9.21f, 0.75f}, Trim{8.5f, 11, 1}}) {
        ExportRequest request = Request();
        request.PageWidth = trim.Width;
        request.PageHeight = trim.Height;
        request.OutsideMargin = trim.Margin;
        const auto pages = LayOut(request);
        // Full drops would not fit the smallest trim: 8 inches less two half-inch margins leave
        // 504 points, which three and four inches use up before any text.
        ASSERT_EQ(pages.size(), 2u) << trim.Height;
        ASSERT_EQ(pages[0].Body.size(), 7u) << trim.Height;
        EXPECT_EQ(pages[0].Body.back(), "Approximately 1234 words") << trim.Height;
        // Letter keeps three and four inches; a smaller page takes them in proportion to its height.
        const double scale = trim.Height / 11.0;
        // At 8 inches the scale is 8/11, so 216 shrinks to about 157 and 288 to about 209; the
        // 13.3 stays, as the font size does not change.
        EXPECT_NEAR(pages[0].Baselines[4] - pages[0].Baselines[3], 216 * scale + 13.3, 0.5) << trim.Height;
        EXPECT_NEAR(pages[0].Baselines[6] - pages[0].Baselines[5], 288 * scale + 13.3, 0.5) << trim.Height;
    }
}

TEST_F(ManuscriptPdfLayout, TitleIsUpperCasedTheSameWayUnderATurkishLocale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ExportRequest request = Request();
    // Turkish rules turn "i" into a dotted capital, so a title full of them shows whether the
    // default locale leaks into the upper-casing.
    request.Title = "digital istanbul";
    const auto pages = LayOut(request);
    // Restored before the first ASSERT, which returns on failure and would leave the process-wide
    // default Turkish for later tests.
    icu::Locale::setDefault(before, status);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0].Body.at(4), "DIGITAL ISTANBUL");
}

}  // namespace
