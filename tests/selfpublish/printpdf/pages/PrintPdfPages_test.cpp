// The frame every print-ready PDF section shares: margins, heads and numbers, on the document model.
#include "selfpublish/printpdf/PrintPdfPages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "selfpublish/printpdf/sections/SectionsFixture.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportRequest;

// Returned by value, so a test can change margins or header choices for one case without touching
// the next.
ExportRequest Request() {
    return testing::SixByNine();
}

// Each run of a paragraph as (text, size); a run without its own size is the paragraph's.
std::vector<std::pair<std::string, double>> Runs(const pdf::Paragraph& paragraph) {
    // A page number field becomes ("#", 0), since its digits are not known before layout, and a
    // footer can then be compared as plain pairs. Inlines of other kinds are left out, so the
    // number of pairs can be smaller than the number of inlines. A text run where neither it nor
    // its paragraph has a size gets 0.
    std::vector<std::pair<std::string, double>> runs;
    for (const pdf::Inline& item : paragraph.Inlines) {
        if (const auto* run = std::get_if<pdf::TextRun>(&item)) {
            runs.emplace_back(run->Text, run->FontSize.value_or(paragraph.FontSize.value_or(0)));
        } else if (std::holds_alternative<pdf::PageNumberField>(item)) {
            runs.emplace_back("#", 0);
        }
    }
    return runs;
}

TEST(PrintPdfPageSetup, MirrorsOnlyWhenInsideAndOutsideDiffer) {
    // NaN compares unequal to everything, so a NaN margin beside 0.75 counts as "different" and
    // the page is expected to be mirrored.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float inside, outside;
        bool mirrored;
        // Margins in points, from inches times 72: 0.875 gives 63 and 0.625 gives 45. The inside
        // margin is the left one, as on a right-hand page.
        double left, right;
    } cases[] = {
        {0.875f, 0.625f, true, 63, 45},
        {0.75f, 0.75f, false, 54, 54},
        {nan, 0.75f, true, std::nan(""), 54},
        {0.75f, nan, true, 54, std::nan("")},
    };
    for (const Case& c : cases) {
        ExportRequest request = Request();
        request.InsideMargin = c.inside;
        request.OutsideMargin = c.outside;
        pdf::Section section;
        // Set to something other than the expected value, so the check below proves that the setup
        // overwrites the start. A caller that wants a right-hand start has to set it after the
        // setup.
        section.Start = pdf::SectionStart::OddPage;
        ApplySectionPageSetup(section, request);
        SCOPED_TRACE(std::to_string(c.inside) + " / " + std::to_string(c.outside));
        EXPECT_EQ(section.Start, pdf::SectionStart::NewPage);
        EXPECT_EQ(section.Setup.MirrorMargins, c.mirrored);
        EXPECT_DOUBLE_EQ(section.Setup.Width, 432);
        EXPECT_DOUBLE_EQ(section.Setup.Height, 648);
        EXPECT_NEAR(section.Setup.TopMargin, 0.85 * 72, 1e-3);
        EXPECT_DOUBLE_EQ(section.Setup.BottomMargin, section.Setup.TopMargin);
        // A NaN side has no value to compare, and EXPECT_NEAR would fail on it. The other side is
        // still checked, so one bad margin must not spoil its neighbour.
        if (!std::isnan(c.left)) {
            EXPECT_NEAR(section.Setup.LeftMargin, c.left, 1e-4);
        }
        if (!std::isnan(c.right)) {
            EXPECT_NEAR(section.Setup.RightMargin, c.right, 1e-4);
        }
    }
}

// In style 0 capitals of the source keep the full size, while small letters are raised to capitals
// at 0.78 of it. A space stays in the run before it: "HE " is one small run and "3 " one full-size
// run. É counts as a capital, so case is not decided by ASCII alone. Style 2 raises the letters at
// one size and leaves ß as it is, so the text does not grow to "SS". The unlisted style 7 writes
// the text unchanged.
TEST(PrintPdfRunningHeads, EachHeaderStyleWritesTheTextItsWay) {
    struct Case {
        std::int32_t style;
        std::string text;
        std::vector<std::pair<std::string, double>> runs;
    } cases[] = {
        // 10-point heads: the small size is 7.8.
        {0, "The Salt Road", {{"T", 10}, {"HE ", 7.8}, {"S", 10}, {"ALT ", 7.8}, {"R", 10}, {"OAD", 7.8}}},
        {0, "3 little pigs", {{"3 ", 10}, {"LITTLE PIGS", 7.8}}},
        {0, "ÉCOLE été", {{"ÉCOLE ", 10}, {"ÉTÉ", 7.8}}},
        {0, "", {}},
        {1, "The Salt Road", {{"The Salt Road", 10}}},
        {2, "straße i", {{"STRAßE I", 10}}},
        {7, "The Salt Road", {{"The Salt Road", 10}}},
    };
    for (const Case& c : cases) {
        ExportRequest request = Request();
        request.HeaderStyle = c.style;
        pdf::Paragraph paragraph;
        paragraph.FontSize = 10;
        AddHeaderText(paragraph, c.text, request);
        SCOPED_TRACE(std::to_string(c.style) + " " + c.text);
        const auto runs = Runs(paragraph);
        // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.runs[i].first);
            EXPECT_NEAR(runs[i].second, c.runs[i].second, 1e-9);
        }
        if (c.style == 1) {
            EXPECT_TRUE(std::get<pdf::TextRun>(paragraph.Inlines[0]).Italic);
        }
    }
}

// The floor shows in the last pair: 5 less 1 would be 4, which is lifted to 6. The pair 7 and 6
// sits exactly on the limit.
TEST(PrintPdfRunningHeads, HeaderSizeIsOneBelowTheBodyButAtLeastSix) {
    ExportRequest request = Request();
    for (const auto& [body, head] : std::vector<std::pair<double, double>>{{11, 10}, {7, 6}, {5, 6}}) {
        request.FontSize = body;
        EXPECT_DOUBLE_EQ(GetHeaderFontSize(request), head);
    }
}

// Header choice 2 gives the title passed to the call and 3 gives "Ada Marsh", which has to come
// from the fixture's request, as this test sets no such name. Choices 0 and 9 give no head. The
// second argument decides whether numbering restarts at 1 or goes on from the section before.
TEST(PrintPdfStorySections, HeadsFollowTheHeaderChoicesAndTheFirstPageRule) {
    ExportRequest request = Request();
    request.HeaderStyle = 3;
    request.OddPageHeader = 2;
    request.EvenPageHeader = 3;
    request.SuppressHeaderOnFirstPage = false;
    request.StartChaptersOnRightPage = true;
    PrintPdfBook book(request);
    pdf::Section& section = CreateStoryContentSection(book, true, "Harbour Lights");
    EXPECT_EQ(section.Start, pdf::SectionStart::OddPage);
    EXPECT_EQ(section.RestartNumberingAt, 1);
    // The section keeps separate first-page parts even though suppression is off, so the first
    // page needs its own copy of the head. That is why FirstHeader is expected to hold a paragraph
    // below, and suppression amounts to leaving it empty.
    EXPECT_TRUE(section.DifferentFirstPage);
    EXPECT_TRUE(section.DifferentOddAndEven);
    EXPECT_DOUBLE_EQ(section.Setup.HeaderDistance, 36);
    EXPECT_DOUBLE_EQ(section.Setup.FooterDistance, 36);

    ASSERT_EQ(section.Header.Paragraphs.size(), 1u);
    const pdf::Paragraph& odd = section.Header.Paragraphs[0];
    // Odd pages lie on the right, so their outer edge is the right one: a right-aligned tab at the
    // full text width pushes the head there. Even pages have their outer edge on the left and need
    // no tab.
    ASSERT_EQ(odd.Tabs.size(), 1u);
    EXPECT_EQ(odd.Tabs[0].Align, pdf::TabAlignment::Right);
    EXPECT_DOUBLE_EQ(odd.Tabs[0].Position, section.Setup.TextWidth());
    EXPECT_EQ(Runs(odd), (std::vector<std::pair<std::string, double>>{{"\t", 10}, {"Harbour Lights", 10}}));
    ASSERT_EQ(section.EvenHeader.Paragraphs.size(), 1u);
    EXPECT_TRUE(section.EvenHeader.Paragraphs[0].Tabs.empty());
    EXPECT_EQ(Runs(section.EvenHeader.Paragraphs[0]), (std::vector<std::pair<std::string, double>>{{"Ada Marsh", 10}}));
    ASSERT_EQ(section.FirstHeader.Paragraphs.size(), 1u);

    request.SuppressHeaderOnFirstPage = true;
    request.StartChaptersOnRightPage = false;
    request.OddPageHeader = 0;
    request.EvenPageHeader = 9;
    // Built after the request has changed, so the section below reflects the new choices.
    PrintPdfBook quiet(request);
    pdf::Section& plain = CreateStoryContentSection(quiet, false, "Harbour Lights");
    EXPECT_EQ(plain.Start, pdf::SectionStart::NewPage);
    EXPECT_FALSE(plain.RestartNumberingAt);
    EXPECT_TRUE(plain.Header.Paragraphs.empty());
    EXPECT_TRUE(plain.EvenHeader.Paragraphs.empty());
    EXPECT_TRUE(plain.FirstHeader.Paragraphs.empty());
}

TEST(PrintPdfPageNumbers, PlacementFollowsThePageNumbersChoice) {
    for (const std::int32_t choice : {0, 1, 2}) {
        for (const bool suppressFirst : {true, false}) {
            ExportRequest request = Request();
            request.PageNumbers = choice;
            request.SuppressPageNumberOnFirstPage = suppressFirst;
            pdf::Section section;
            // The page setup runs first, so the section has its width and margins before the
            // footer is added.
            ApplySectionPageSetup(section, request);
            AddPageNumberFooter(section, request, pdf::NumberFormat::LowerRoman);
            SCOPED_TRACE(std::to_string(choice) + (suppressFirst ? " suppressed" : " shown"));
            // Checked before the choice is looked at: the number format is set even when no number
            // is printed.
            EXPECT_EQ(section.Numbering, pdf::NumberFormat::LowerRoman);
            if (choice == 2) {
                EXPECT_TRUE(section.Footer.Paragraphs.empty());
                EXPECT_TRUE(section.EvenFooter.Paragraphs.empty());
                EXPECT_TRUE(section.FirstFooter.Paragraphs.empty());
                continue;
            }
            ASSERT_EQ(section.Footer.Paragraphs.size(), 1u);
            ASSERT_EQ(section.EvenFooter.Paragraphs.size(), 1u);
            // Suppression empties the first-page footer and leaves the odd and even ones alone.
            EXPECT_EQ(section.FirstFooter.Paragraphs.size(), suppressFirst ? 0u : 1u);
            const pdf::Paragraph& odd = section.Footer.Paragraphs[0];
            const pdf::Paragraph& even = section.EvenFooter.Paragraphs[0];
            EXPECT_EQ(odd.FontSize, 10);
            if (choice == 1) {
                EXPECT_EQ(odd.Align, pdf::Alignment::Center);
                EXPECT_EQ(even.Align, pdf::Alignment::Center);
                EXPECT_EQ(Runs(odd).size(), 1u);
            } else {
                // Choice 0 puts the number at the outer edge: after a tab on odd pages, flush left
                // on even ones. The tab's 10 is the paragraph's size, and the 0 beside "#" is what
                // Runs gives a field.
                EXPECT_EQ(Runs(odd), (std::vector<std::pair<std::string, double>>{{"\t", 10}, {"#", 0}}));
                EXPECT_EQ(Runs(even), (std::vector<std::pair<std::string, double>>{{"#", 0}}));
                EXPECT_EQ(even.Align, pdf::Alignment::Left);
            }
        }
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf
