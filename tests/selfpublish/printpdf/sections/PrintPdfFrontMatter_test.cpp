// The pages before the story on the document model: cover, blank verso, title page frames and map pages.
#include "selfpublish/printpdf/PrintPdfFrontMatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SectionsFixture.h"
#include "support/PdfEngineFixture.h"

namespace orv::selfpublish::printpdf {
namespace {

using testing::PictureIn;
using testing::PngDataUri;
using testing::SixByNine;
using testing::TextOf;

// Looks at the even-page and first-page variants too, since a head left in one of them would still
// print on some pages. A part counts as present once it has a paragraph, even one without text.
bool HasHeadOrFoot(const pdf::Section& section) {
    for (const pdf::HeaderFooter* part : {&section.Header, &section.EvenHeader, &section.FirstHeader, &section.Footer,
                                          &section.EvenFooter, &section.FirstFooter}) {
        if (!part->Paragraphs.empty()) return true;
    }
    return false;
}

TEST(PrintPdfCover, APictureAsHighAsTheTextBlockAndABlankVersoAfterIt) {
    auto request = SixByNine();
    request.CoverImage = PngDataUri(200, 300);
    PrintPdfBook book(request);
    AddCoverImage(book);
    AddBlankVersoSection(book);

    ASSERT_EQ(book.Document.Sections.size(), 2u);
    const pdf::Section& cover = book.Document.Sections[0];
    EXPECT_FALSE(HasHeadOrFoot(cover));
    ASSERT_EQ(cover.Paragraphs.size(), 1u);
    EXPECT_EQ(cover.Paragraphs[0].Align, pdf::Alignment::Center);
    const pdf::InlinePicture* picture = PictureIn(cover.Paragraphs[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_NEAR(picture->Height, 7.3 * 72, 1e-3);
    EXPECT_NEAR(picture->Width, 7.3 * 72 * 2 / 3, 1e-3);

    const pdf::Section& verso = book.Document.Sections[1];
    EXPECT_FALSE(HasHeadOrFoot(verso));
    // The blank page is a section of its own with one empty paragraph. It takes up the back of the
    // cover leaf, so what follows lands on a right-hand page.
    ASSERT_EQ(verso.Paragraphs.size(), 1u);
    EXPECT_EQ(TextOf(verso.Paragraphs[0]), "");

    // An unusable cover stops the export with an exception, unlike a map without a picture, which
    // is skipped.
    request.CoverImage = "data:image/png;base64,AAA";
    PrintPdfBook broken(request);
    EXPECT_THROW(AddCoverImage(broken), std::invalid_argument);
}

// The texts shared by the title page tests. The placement matters only where a test supplies a
// picture, and the picture test sets its own for each case.
wire::TitlePage TitlePage() {
    wire::TitlePage page;
    page.Title = "The Salt Road";
    page.Subtitle = "A Novel";
    page.Series = "Coast Books";
    page.Author = "Ada Marsh";
    page.ImagePlacement = 9;
    return page;
}

// The title page puts its text in two frames anchored to the page, not in the section's
// paragraphs. The section holds one empty paragraph whose job is to carry the frames. The texts
// stack in the main frame in a fixed order, title, subtitle, series and author, and the footnote
// gets a frame of its own below.
TEST(PrintPdfTitlePage, TwoFramesOnTheTextBlockWithTheLinesInTheirSizes) {
    auto request = SixByNine();
    request.TitlePage = TitlePage();
    request.TitlePage->Footnote = "First edition";
    PrintPdfBook book(request);
    AddTitlePageSection(book);

    ASSERT_EQ(book.Document.Sections.size(), 1u);
    const pdf::Section& section = book.Document.Sections[0];
    EXPECT_FALSE(HasHeadOrFoot(section));
    ASSERT_EQ(section.Paragraphs.size(), 1u);
    EXPECT_EQ(TextOf(section.Paragraphs[0]), "");
    const auto& frames = section.Paragraphs[0].Frames;
    ASSERT_EQ(frames.size(), 2u);

    // Text block 324 x 525.6 points from (63, 61.2); the footnote band is a fifth of it, at most an inch.
    const pdf::TextFrame& main = frames[0];
    EXPECT_EQ(main.Anchor, pdf::FrameAnchor::Page);
    EXPECT_NEAR(main.Left, 63, 1e-3);
    EXPECT_NEAR(main.Top, 61.2, 1e-3);
    EXPECT_NEAR(main.Width, 324, 1e-3);
    // A fifth of 525.6 would be 105.12, so the one-inch limit applies and the band is 72 points.
    // The main frame gets the rest: 525.6 - 72 = 453.6.
    EXPECT_NEAR(main.Height, 453.6, 1e-3);
    // The title starts 28 percent down the main frame, about 127 points below its top. The share
    // is taken of the frame's height, not of the page's, so it moves with the size of the footnote
    // band.
    EXPECT_NEAR(main.InnerTopMargin, 0.28 * 453.6, 1e-3);
    struct Line {
        std::string text;
        double size;
        bool italic;
        // In points: 7.2 is a tenth of an inch, 18 a quarter, and the two products are 20.16 and
        // 12.96.
        double spaceAfter;
    } lines[] = {{"The Salt Road", 22, false, 7.2},
                 {"A Novel", 13, true, 0.28 * 72},
                 {"Coast Books", 10, false, 0.18 * 72},
                 {"Ada Marsh", 12, false, 18}};
    // The count has to match before the loop, which reads the paragraphs by the table's index.
    ASSERT_EQ(main.Paragraphs.size(), std::size(lines));
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        const pdf::Paragraph& paragraph = main.Paragraphs[i];
        EXPECT_EQ(TextOf(paragraph), lines[i].text);
        EXPECT_DOUBLE_EQ(paragraph.FontSize.value_or(0), lines[i].size);
        EXPECT_EQ(std::get<pdf::TextRun>(paragraph.Inlines[0]).Italic, lines[i].italic);
        EXPECT_FALSE(std::get<pdf::TextRun>(paragraph.Inlines[0]).Bold);
        EXPECT_NEAR(paragraph.SpaceAfter, lines[i].spaceAfter, 1e-9);
        EXPECT_EQ(paragraph.Align, pdf::Alignment::Center);
    }

    const pdf::TextFrame& footnote = frames[1];
    // The footnote frame begins where the main frame ends, at 514.8 points, so the two fill the
    // text block without a gap or an overlap.
    EXPECT_NEAR(footnote.Top, 61.2 + 453.6, 1e-3);
    EXPECT_NEAR(footnote.Height, 72, 1e-3);
    // The top margin pushes the text down to the last 25.2 points (0.35 inch) of the band: 72 -
    // 25.2 = 46.8.
    EXPECT_NEAR(footnote.InnerTopMargin, 72 - 25.2, 1e-3);
    ASSERT_EQ(footnote.Paragraphs.size(), 1u);
    EXPECT_EQ(TextOf(footnote.Paragraphs[0]), "First edition");
    EXPECT_DOUBLE_EQ(footnote.Paragraphs[0].FontSize.value_or(0), 9);
    EXPECT_DOUBLE_EQ(footnote.Paragraphs[0].SpaceAfter, 0);
}

// A text of nothing but white space counts as empty. The footnote frame is then left out, but the
// main frame is still made, so code that reads the first frame can rely on it being there.
TEST(PrintPdfTitlePage, EmptyTextsLeaveTheMainFrameEmptyAndNoFootnoteFrame) {
    auto request = SixByNine();
    request.TitlePage = wire::TitlePage{};
    request.TitlePage->Title = " ";
    request.TitlePage->Footnote = "\t";
    PrintPdfBook book(request);
    AddTitlePageSection(book);
    const auto& frames = book.Document.Sections[0].Paragraphs[0].Frames;
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].Paragraphs.empty());
}

// The width is a share of the 324-point text width chosen by the size: a quarter is 81, 0.4 is
// 129.6 and 0.55 is 178.2. The picture has 30 x 15 pixels, so it is enlarged to that width and its
// height is half of it. Placement 0 comes before the title, 1 right after it and 4 after the
// author, while 5 names no slot and drops the picture although one was supplied.
TEST(PrintPdfTitlePage, ThePictureGoesInTheSlotItsPlacementNames) {
    struct Case {
        std::int32_t placement;
        std::int32_t size;
        std::vector<std::string> order;  // "P" for the picture, "" for the empty line after it
        double width;
    } cases[] = {
        {0, 0, {"P", "", "The Salt Road", "A Novel", "Coast Books", "Ada Marsh"}, 81},
        {1, 1, {"The Salt Road", "P", "", "A Novel", "Coast Books", "Ada Marsh"}, 129.6},
        {4, 2, {"The Salt Road", "A Novel", "Coast Books", "Ada Marsh", "P", ""}, 178.2},
        {5, 1, {"The Salt Road", "A Novel", "Coast Books", "Ada Marsh"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        auto request = SixByNine();
        request.TitlePage = TitlePage();
        request.TitlePage->ImagePlacement = c.placement;
        request.TitlePage->ImageSize = c.size;
        request.TitlePageImage = PngDataUri(30, 15);
        PrintPdfBook book(request);
        AddTitlePageSection(book);
        // Uses at() so that a missing frame ends the test with an exception and not with a read
        // past the end.
        const pdf::TextFrame& main = book.Document.Sections[0].Paragraphs[0].Frames.at(0);
        std::vector<std::string> order;
        for (const pdf::Paragraph& paragraph : main.Paragraphs) {
            // A paragraph with a picture is noted as "P", and others by their text, so a single
            // comparison of the two lists checks order, count and placement together.
            if (const pdf::InlinePicture* picture = PictureIn(paragraph)) {
                order.push_back("P");
                EXPECT_NEAR(picture->Width, c.width, 1e-6);
                EXPECT_NEAR(picture->Height, c.width / 2, 1e-6);
                EXPECT_EQ(paragraph.Align, pdf::Alignment::Center);
            } else {
                order.push_back(TextOf(paragraph));
                // The lone empty line is the one that follows the picture; its 18 points set the
                // picture off from the next text. The title page's own texts are not empty, so
                // they do not reach this check.
                if (order.back().empty()) {
                    EXPECT_NEAR(paragraph.SpaceAfter, 18, 1e-9);
                }
            }
        }
        EXPECT_EQ(order, c.order);
    }
}

// A map is fitted into the text block by whichever side is tighter. The wide one is held by the
// width, 324 points, which makes it 81 high. The tall one, 100 x 400, is held by the height,
// 525.6, which makes it 131.4 wide. A spread puts its halves on an even and then an odd page, the
// left half aligned right and the right half aligned left, so that they meet at the fold.
TEST(PrintPdfMaps, OnePageOnARectoOrASpreadAcrossTheGutter) {
    // 4000 x 1000 pixels on 6 x 9 with 0.75-inch margins: box 4.5 inches wide, so the map is 4.5 x 1.125 inches
    // (888.9 pixels per inch).
    auto request = SixByNine();
    // Equal margins leave 432 - 2 x 54 = 324 points for the text, so the box is the same on both
    // pages of a spread.
    request.InsideMargin = 0.75f;
    request.OutsideMargin = 0.75f;
    const std::string wide = PngDataUri(4000, 1000);
    const std::string tall = PngDataUri(100, 400);
    struct Case {
        const char* name;
        exporting::MapExport map;
        // One entry for each section expected. An empty list means that the map adds no section to
        // the book.
        std::vector<pdf::SectionStart> starts;
        std::vector<pdf::Alignment> aligns;
        double width, height;
    } cases[] = {
        {"single",
         {"Coast", wide, 0, std::nullopt, std::nullopt},
         {pdf::SectionStart::OddPage},
         {pdf::Alignment::Center},
         324,
         81},
        {"spread",
         {"Coast", "", 1, wide, wide},
         {pdf::SectionStart::EvenPage, pdf::SectionStart::OddPage},
         {pdf::Alignment::Right, pdf::Alignment::Left},
         324,
         81},
        {"spread without a half",
         {std::nullopt, tall, 1, wide, ""},
         {pdf::SectionStart::OddPage},
         {pdf::Alignment::Center},
         7.3 * 72 / 4,
         7.3 * 72},
        {"no picture", {"Coast", "", 0, std::nullopt, std::nullopt}, {}, {}, 0, 0},
    };
    // In the spread case the single picture is empty, so both pages can come only from the halves.
    // In the case without a half the single picture is the tall one, so its size proves that the
    // one good half was dropped in favour of it. Half a spread is not printed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintPdfBook book(request);
        AddMapSections(book, c.map);
        ASSERT_EQ(book.Document.Sections.size(), c.starts.size());
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            const pdf::Section& section = book.Document.Sections[i];
            EXPECT_EQ(section.Start, c.starts[i]);
            ASSERT_EQ(section.Paragraphs.size(), 1u);
            EXPECT_EQ(section.Paragraphs[0].Align, c.aligns[i]);
            const pdf::InlinePicture* picture = PictureIn(section.Paragraphs[0]);
            ASSERT_NE(picture, nullptr);
            EXPECT_NEAR(picture->Width, c.width, 1e-3);
            EXPECT_NEAR(picture->Height, c.height, 1e-3);
            // The caption stands under every page of the section; the map pages have no number.
            EXPECT_FALSE(section.DifferentOddAndEven);
            EXPECT_TRUE(section.EvenFooter.Paragraphs.empty() && section.FirstFooter.Paragraphs.empty());
            if (c.map.Caption) {
                ASSERT_EQ(section.Footer.Paragraphs.size(), 1u);
                const pdf::Paragraph& caption = section.Footer.Paragraphs[0];
                EXPECT_EQ(TextOf(caption), "Coast");
                EXPECT_EQ(caption.Align, pdf::Alignment::Center);
                EXPECT_DOUBLE_EQ(caption.FontSize.value_or(0), 11);
            } else {
                EXPECT_TRUE(section.Footer.Paragraphs.empty());
            }
        }
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf

namespace orv::selfpublish::printpdf {
namespace {

// A suite of its own, because these tests run on the engine's fixture while the ones above need
// only the document model.
class PrintPdfFrontMatterPages : public orv::testing::PdfEngineFixture {};

// The bookmark decides whether a page is numbered: without one, or with a blank one, there is no
// footer at all. The last argument restarts the count, so the foreword begins at i and the
// introduction goes on from wherever the foreword ended.
TEST_F(PrintPdfFrontMatterPages, OnlyBookmarkedPagesAreNumberedInRomanOnEveryPage) {
    // The \n stands inside a raw string, so the JSON parser turns it into a line break, not the
    // C++ compiler. The text gives three paragraphs, the middle one empty.
    const auto text = testing::Delta(R"([{"insert":"A few words.\n\nMore words.\n"}])");
    struct Case {
        const char* name;
        TextRenderMode mode;
        std::optional<std::string> bookmark;
        bool restart;
    } cases[] = {
        {"copyright", TextRenderMode::FinePrint, std::nullopt, false},
        {"dedication", TextRenderMode::Matter, " ", false},
        {"foreword", TextRenderMode::Matter, "Foreword", true},
        {"introduction", TextRenderMode::Matter, "Introduction", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = testing::SixByNine();
        PrintPdfBook book(request);
        AddFrontMatterSection(book, text, c.mode, c.bookmark, c.restart);
        ASSERT_EQ(book.Document.Sections.size(), 1u);
        const pdf::Section& section = book.Document.Sections[0];
        ASSERT_EQ(section.Paragraphs.size(), 3u);  // the empty line stays a blank line on a designed page
        EXPECT_EQ(section.Start, pdf::SectionStart::NewPage);
        // Mirrors the rule under test for these cases: " " is present but counts as no bookmark,
        // and it must not be stored on the paragraph either.
        const bool numbered = c.bookmark && *c.bookmark != " ";
        EXPECT_EQ(HasHeadOrFoot(section), numbered);
        EXPECT_EQ(section.Paragraphs[0].Bookmark, numbered ? c.bookmark : std::nullopt);
        // The bookmark goes on the first paragraph alone, so a page reference finds the page where
        // the section begins.
        EXPECT_FALSE(section.Paragraphs[1].Bookmark);
        EXPECT_EQ(section.RestartNumberingAt, c.restart ? std::optional<std::int32_t>(1) : std::nullopt);
        if (!numbered) continue;
        // With no separate first page the ordinary footer also prints on the opening page. A short
        // foreword would otherwise show no number.
        EXPECT_FALSE(section.DifferentFirstPage);
        EXPECT_EQ(section.Numbering, pdf::NumberFormat::LowerRoman);
        EXPECT_TRUE(section.Header.Paragraphs.empty());
        ASSERT_EQ(section.Footer.Paragraphs.size(), 1u);
        // Looks at the last inline because a tab may stand before the number.
        EXPECT_TRUE(std::holds_alternative<pdf::PageNumberField>(section.Footer.Paragraphs[0].Inlines.back()));
    }

    // Without any paragraph there is nothing to carry the bookmark, and no numbers are added.
    auto request = testing::SixByNine();
    PrintPdfBook book(request);
    // The section itself is still added, so the book gains an entry even when the text is empty.
    AddFrontMatterSection(book, exporting::delta::QuillDelta{}, TextRenderMode::Matter, "Foreword", true);
    EXPECT_TRUE(book.Document.Sections.at(0).Paragraphs.empty());
    EXPECT_FALSE(HasHeadOrFoot(book.Document.Sections[0]));
}

}  // namespace
}  // namespace orv::selfpublish::printpdf
