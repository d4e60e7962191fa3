// The pages before the story: cover, blank verso, title page in two frames, maps, and the front matter texts.
#include "selfpublish/printpdf/PrintPdfFrontMatter.h"

#include <algorithm>
#include <utility>

#include "base/Utf8.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/printpdf/PrintPdfPages.h"
#include "selfpublish/printpdf/PrintPdfPictures.h"
#include "selfpublish/printpdf/PrintPdfStory.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportRequest;
using pdf::Inches;

// Builds the sections that come before the story and sizes their pictures. Each public function
// adds its own section to the book, a map spread two, and fills it with a picture, frames or delta
// text. A picture's pixel size gives only its proportions; its printed size comes from the page or
// from the frame it stands in. Page measures in the request are in inches and pass through Inches
// before they meet the page setup's values. Parts that are optional in the request are left out
// when absent.
constexpr double kFootnoteBandShare = 0.2;
constexpr double kFootnoteBandMaximum = Inches(1);
constexpr double kFootnoteTopGap = Inches(0.35);
constexpr double kMainFrameTopShare = 0.28;
constexpr double kTitlePagePictureSpaceAfter = Inches(0.25);

// The 1 by 1 default stands for an unreadable header: the picture is then treated as square, and
// the divisions by width or height stay defined.
struct PixelSize {
    double Width = 1;
    double Height = 1;
};

// PictureFor has decoded the bytes once already, so the header is known to be readable.
PixelSize PixelsOf(const PictureBytes& bytes) {
    const auto info = imaging::ReadImageInfo(*bytes);
    if (!info) return {};
    return {static_cast<double>(info->width), static_cast<double>(info->height)};
}

// Reckoned from the header distance at both ends, not from the top and bottom margins. A 9 inch
// page with a distance of 0.5 gives 8 inches.
double TextBlockHeight(const ExportRequest& request) {
    return Inches(static_cast<double>(request.PageHeight) - 2.0 * request.HeaderDistance);
}

// Tests for emptiness only, so a string of spaces counts as present; text that will be printed is
// tested with IsBlank instead.
bool IsPresent(const std::optional<std::string>& text) {
    return text && !text->empty();
}

pdf::Paragraph PictureParagraph(PictureBytes bytes, double width, double height, pdf::Alignment align) {
    pdf::Paragraph paragraph;
    paragraph.Align = align;
    paragraph.Inlines.emplace_back(pdf::InlinePicture{std::move(bytes), width, height});
    return paragraph;
}

// Title page sizes of the picture, as shares of the frame's width.
double TitlePagePictureShare(std::int32_t imageSize) {
    switch (imageSize) {
        case 0:
            return 0.25;
        case 2:
            return 0.55;
        // Takes 1 and any value outside the known ones, so an unexpected size still yields a
        // picture of medium width.
        default:
            return 0.4;
    }
}

// A missing or blank text adds no paragraph at all, so its space after vanishes with it and the
// next text moves up. The space is given in inches, the font size in points.
void AddTitlePageParagraph(pdf::TextFrame& frame, const ExportRequest& request, const std::optional<std::string>& text,
                           bool italic, double size, double spaceAfterInches) {
    if (!text || base::utf8::IsBlank(*text)) return;
    pdf::Paragraph& paragraph = frame.Paragraphs.emplace_back();
    paragraph.FontFamily = request.FontFamily;
    paragraph.FontSize = size;
    paragraph.Align = pdf::Alignment::Center;
    paragraph.SpaceAfter = Inches(spaceAfterInches);
    paragraph.Inlines.emplace_back(pdf::TextRun{*text, false, italic});
}

void AddTitlePageImage(PrintPdfBook& book, pdf::TextFrame& frame) {
    const ExportRequest& request = book.Request;
    if (!IsPresent(request.TitlePageImage)) return;
    PictureBytes bytes = PictureFor(book, *request.TitlePageImage, "title page picture");
    // Read before the bytes are moved into the paragraph, after which the local pointer is empty.
    const PixelSize pixels = PixelsOf(bytes);
    // The width is fixed by the share and the height follows the picture. In a frame 300 wide, a
    // share of 0.4 gives 120, and 800 by 1000 pixels then make it 150 high. TitlePage must be set
    // here.
    const double width = frame.Width * TitlePagePictureShare(request.TitlePage->ImageSize);
    frame.Paragraphs.push_back(
        PictureParagraph(std::move(bytes), width, width * pixels.Height / pixels.Width, pdf::Alignment::Center));
    frame.Paragraphs.emplace_back(pdf::Paragraph{{pdf::TextRun{""}}}).SpaceAfter = kTitlePagePictureSpaceAfter;
}

void AddMapPageSection(PrintPdfBook& book, const std::string& dataUri, const std::optional<std::string>& caption,
                       pdf::SectionStart start, pdf::Alignment align) {
    const ExportRequest& request = book.Request;
    // Fetched before the section is added, so a picture that fails with an exception leaves no
    // empty map page behind.
    PictureBytes bytes = PictureFor(book, dataUri, "map picture");
    pdf::Section& section = AddSection(book);
    section.Start = start;

    // The box is the text block with the inside and outside margins, whichever side the page puts them on.
    const PixelSize pixels = PixelsOf(bytes);
    const double boxHeight = TextBlockHeight(request);
    const double boxWidth =
        Inches(static_cast<double>(request.PageWidth) - request.InsideMargin - request.OutsideMargin);
    // The largest size that fits the box without distortion. In a box of 324 by 576, a 1000 by
    // 2000 picture is held by the height and becomes 288 by 576; a 2000 by 1000 one is held by the
    // width and becomes 324 by 162.
    const double width = std::min(boxWidth, boxHeight * pixels.Width / pixels.Height);
    section.Paragraphs.push_back(
        PictureParagraph(std::move(bytes), width, width * pixels.Height / pixels.Width, align));

    if (caption && !base::utf8::IsBlank(*caption)) {
        // The caption goes into the section's footer, so the picture can take the full height of
        // the box without the caption being pushed to another page.
        pdf::Paragraph& paragraph = section.Footer.Paragraphs.emplace_back();
        paragraph.FontFamily = request.FontFamily;
        paragraph.FontSize = request.FontSize;
        paragraph.Align = pdf::Alignment::Center;
        paragraph.Inlines.emplace_back(pdf::TextRun{*caption});
    }
}

}  // namespace

void AddCoverImage(PrintPdfBook& book) {
    const ExportRequest& request = book.Request;
    PictureBytes bytes = PictureFor(book, request.CoverImage.value_or(""), "cover picture");
    const PixelSize pixels = PixelsOf(bytes);
    // Here the height is the fixed side and the width follows: at 576 high, a 1600 by 2400 cover
    // is 384 wide.
    const double height = TextBlockHeight(request);
    pdf::Section& section = AddSection(book);
    section.Paragraphs.push_back(
        PictureParagraph(std::move(bytes), height * pixels.Width / pixels.Height, height, pdf::Alignment::Center));
}

void AddBlankVersoSection(PrintPdfBook& book) {
    // The empty run gives the section a paragraph to lay out, though nothing is printed.
    AddSection(book).Paragraphs.emplace_back(pdf::Paragraph{{pdf::TextRun{""}}});
}

void AddTitlePageSection(PrintPdfBook& book) {
    const ExportRequest& request = book.Request;
    // Dereferenced without a test, so the caller must call this only when the request has a title
    // page.
    const wire::TitlePage& titlePage = *request.TitlePage;
    pdf::Section& section = AddSection(book);
    const pdf::PageSetup& setup = section.Setup;
    const double textWidth = setup.TextWidth();
    const double textHeight = setup.Height - setup.TopMargin - setup.BottomMargin;
    // A fifth of the text height, but at most one inch. A height of 300 gives a band of 60; a
    // height of 500 would give 100 and is held to 72, leaving 428 for the main frame. The band is
    // kept free even when there is no footnote.
    const double band = std::min(kFootnoteBandShare * textHeight, kFootnoteBandMaximum);
    const double mainHeight = textHeight - band;

    pdf::TextFrame main;
    main.Anchor = pdf::FrameAnchor::Page;
    main.Left = setup.LeftMargin;
    main.Top = setup.TopMargin;
    main.Width = textWidth;
    main.Height = mainHeight;
    main.InnerTopMargin = kMainFrameTopShare * mainHeight;
    // The picture goes in at the one slot its placement names: before the title, after the title, the subtitle,
    // the series or the author.
    const bool hasPicture = IsPresent(request.TitlePageImage);
    // The slots are positions, not texts: with placement 2 and no subtitle, the picture directly
    // follows the title. A placement outside 0 to 4 matches no slot and prints no picture.
    auto pictureAt = [&](std::int32_t slot) {
        if (hasPicture && titlePage.ImagePlacement == slot) AddTitlePageImage(book, main);
    };
    // The sizes are offsets from the body size. At 11 points the title is 22, the subtitle 13, the
    // series 10, the author 12 and the footnote 9.
    const double size = request.FontSize;
    pictureAt(0);
    AddTitlePageParagraph(main, request, titlePage.Title, false, size + 11, 0.1);
    pictureAt(1);
    AddTitlePageParagraph(main, request, titlePage.Subtitle, true, size + 2, 0.28);
    pictureAt(2);
    AddTitlePageParagraph(main, request, titlePage.Series, false, size - 1, 0.18);
    pictureAt(3);
    AddTitlePageParagraph(main, request, titlePage.Author, false, size + 1, 0.25);
    pictureAt(4);

    // The frames stand on the page; the one empty paragraph of the section only anchors them to it.
    pdf::Paragraph& anchor = section.Paragraphs.emplace_back(pdf::Paragraph{{pdf::TextRun{""}}});
    // Moved only now, because pictureAt holds main by reference and writes into it up to the last
    // slot.
    anchor.Frames.push_back(std::move(main));
    if (titlePage.Footnote && !base::utf8::IsBlank(*titlePage.Footnote)) {
        pdf::TextFrame footnote;
        footnote.Anchor = pdf::FrameAnchor::Page;
        footnote.Left = setup.LeftMargin;
        footnote.Top = setup.TopMargin + mainHeight;
        footnote.Width = textWidth;
        footnote.Height = band;
        // Pushes the footnote down to the last 0.35 inch of its band: 72 - 25.2 gives 46.8. A band
        // smaller than the gap starts at its top.
        footnote.InnerTopMargin = std::max(0.0, band - kFootnoteTopGap);
        AddTitlePageParagraph(footnote, request, titlePage.Footnote, false, size - 2, 0);
        anchor.Frames.push_back(std::move(footnote));
    }
}

void AddMapSections(PrintPdfBook& book, const exporting::MapExport& map) {
    // A spread needs both halves. If either is missing, the whole image is used on a single odd
    // page, and a map without an image adds nothing.
    if (map.PageSpan == 1 && IsPresent(map.LeftHalf) && IsPresent(map.RightHalf)) {
        // A spread: each half leans towards the gutter so that the two meet across it.
        AddMapPageSection(book, *map.LeftHalf, map.Caption, pdf::SectionStart::EvenPage, pdf::Alignment::Right);
        AddMapPageSection(book, *map.RightHalf, map.Caption, pdf::SectionStart::OddPage, pdf::Alignment::Left);
    } else if (!map.Image.empty()) {
        AddMapPageSection(book, map.Image, map.Caption, pdf::SectionStart::OddPage, pdf::Alignment::Center);
    }
}

void AddFrontMatterSection(PrintPdfBook& book, const exporting::delta::QuillDelta& delta, TextRenderMode mode,
                           const std::optional<std::string>& bookmarkName, bool restartNumbering) {
    pdf::Section& section = AddSection(book);
    AddDeltaToSection(book, section, delta, mode, false);
    // The section stays, but numbering and footer are skipped, so restartNumbering has no effect
    // without a bookmark. The test for paragraphs also guards front() below.
    if (!bookmarkName || base::utf8::IsBlank(*bookmarkName) || section.Paragraphs.empty()) return;
    section.Paragraphs.front().Bookmark = *bookmarkName;
    if (restartNumbering) section.RestartNumberingAt = 1;
    // The first page shows its number like the others: a foreword opens on page i.
    section.DifferentFirstPage = false;
    AddPageNumberFooter(section, book.Request, pdf::NumberFormat::LowerRoman);
}

}  // namespace orv::selfpublish::printpdf
