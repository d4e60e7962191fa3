// Cover, title page and maps: each picture fitted to the text block, each opening section closed on its page.
#include "selfpublish/docx/BookOpening.h"

#include <cstdint>

#include "selfpublish/docx/BookPictures.h"
#include "selfpublish/docx/BookSections.h"
#include "selfpublish/docx/BookStyles.h"

namespace orv::selfpublish::docx {
namespace {

// Builds the cover, blank page, title page and map pages by appending paragraphs to book.Content.
// A picture is read from its data URI, stored as a part of the package, sized in EMU and placed as
// a drawing run in a paragraph of its own. The title page and the map pages also end their
// section, and they do so after their paragraphs are appended, because section properties apply to
// the content before them. The cover and the blank page leave their section open for whatever
// follows.
constexpr double kEmuPerInch = 914400.0;

// Works in float and cuts off any fraction of an EMU: 6 inches give 5486400.
std::int64_t Emu(float inches) {
    return static_cast<std::int64_t>(inches * static_cast<float>(kEmuPerInch));
}

Paragraph Centered() {
    Paragraph paragraph;
    paragraph.Properties.Justification = "center";
    return paragraph;
}

void AddCenteredTextParagraph(Book& book, const std::optional<std::string>& text, double points, bool italic,
                              double spaceAfterInches) {
    // Missing or blank text adds no paragraph at all, so its spacing vanishes too. The check must
    // come before text is dereferenced below.
    if (IsBlank(text)) return;
    Paragraph paragraph = Centered();
    // The gap is converted to twips with the fraction cut off: 0.28 inches is 403.2, stored as
    // 403.
    paragraph.Properties.Spacing =
        HeadingSpacing(std::nullopt, static_cast<std::int32_t>(spaceAfterInches * 1440), points);
    RunProperties run;
    run.Fonts = book.Request().FontFamily;
    run.HalfPointSize = exporting::docx::HalfPoints(points);
    run.Italic = italic;
    paragraph.Children.push_back(TextRun(*text, run));
    book.Content.Append(std::move(paragraph));
}

// Needs both TitlePageImage and TitlePage to be set, as both are dereferenced; AddTitlePage checks
// the picture before it calls this.
void AddTitlePageImage(Book& book) {
    const ExportRequest& request = book.Request();
    const auto picture = ReadPicture(*request.TitlePageImage, "title page picture");
    const std::string id = AddPicturePart(book, picture);
    const std::int32_t size = request.TitlePage->ImageSize;
    // Share of the text width the picture takes: a quarter for 0, 0.55 for 2 and 0.4 for every
    // other value. With 4.5 inches of text width and size 1, the picture is 1.8 inches wide, and a
    // 1200 by 800 picture becomes 1.2 inches high.
    const double share = size == 0 ? 0.25 : size == 2 ? 0.55 : 0.4;
    const double widthInches = share * (request.PageWidth - request.InsideMargin - request.OutsideMargin);
    const double ratio = static_cast<double>(picture.Width) / picture.Height;
    const auto width = static_cast<std::int64_t>(widthInches * kEmuPerInch);
    const auto height = static_cast<std::int64_t>(kEmuPerInch * widthInches / ratio);
    Paragraph paragraph = Centered();
    paragraph.Properties.Spacing = ParagraphSpacing{std::nullopt, 360, std::nullopt, std::nullopt};
    paragraph.Children.push_back(DrawingRun(BuildPictureDrawing(book, id, width, height, "Chapter Image")));
    book.Content.Append(std::move(paragraph));
}

void AddMapImagePage(Book& book, std::string_view dataUri, const std::optional<std::string>& caption,
                     std::string_view start, std::string_view justification) {
    const ExportRequest& request = book.Request();
    const auto picture = ReadPicture(dataUri, "map picture");
    const std::string id = AddPicturePart(book, picture);
    const double ratio = static_cast<double>(picture.Width) / picture.Height;
    const double availableWidth = request.PageWidth - request.InsideMargin - request.OutsideMargin;
    const double availableHeight = request.PageHeight - 2.0 * request.HeaderDistance;
    double width = availableWidth;
    double height = availableWidth / ratio;
    // Fits the width first and falls back to the height when the picture would be too tall. In a
    // block of 4.5 by 7.5 inches, a picture of ratio 0.5 would be 9 inches high, so it becomes
    // 3.75 by 7.5.
    if (availableWidth / ratio > availableHeight) {
        width = availableHeight * ratio;
        height = availableHeight;
    }
    Paragraph paragraph;
    paragraph.Properties.Spacing = ParagraphSpacing{0, 0, std::nullopt, std::nullopt};
    paragraph.Properties.Justification = std::string(justification);
    paragraph.Children.push_back(
        DrawingRun(BuildPictureDrawing(book, id, static_cast<std::int64_t>(width * kEmuPerInch),
                                       static_cast<std::int64_t>(height * kEmuPerInch), "Chapter Image")));
    book.Content.Append(std::move(paragraph));
    // The caption is not part of the page's text; it travels in the section's footer.
    book.Content.CloseSection(CreateMapSectionProperties(book, start, caption));
}

}  // namespace

// Dereferences CoverImage, so call it only when the request has one. An unreadable picture throws
// before a part or paragraph is added.
void AddCoverImage(Book& book) {
    const ExportRequest& request = book.Request();
    const std::string id = AddPicturePart(book, ReadPicture(*request.CoverImage, "cover picture"));
    // The cover fills the whole text block; its own proportions are not kept.
    const std::int64_t width = Emu(request.PageWidth - 2 * request.OutsideMargin);
    const std::int64_t height = Emu(request.PageHeight - 2 * request.HeaderDistance);
    Paragraph paragraph = Centered();
    paragraph.Children.push_back(DrawingRun(BuildPictureDrawing(book, id, width, height, "Cover Image")));
    book.Content.Append(std::move(paragraph));
}

void AddBlankPage(Book& book) {
    Paragraph paragraph;
    paragraph.Properties.PageBreakBefore = true;
    book.Content.Append(std::move(paragraph));
}

void AddTitlePage(Book& book, bool bodyHasContent) {
    const ExportRequest& request = book.Request();
    const auto& page = *request.TitlePage;
    // The space above the first line is 28 percent of the text height: for 7.5 inches, about 3024
    // twips or 2.1 inches.
    const auto spacer = static_cast<std::int32_t>((request.PageHeight - 2 * request.HeaderDistance) * 1440.0f * 0.28f);
    Paragraph top;
    // Follows the caller's flag alone; the method does not look at the content itself.
    top.Properties.PageBreakBefore = bodyHasContent;
    top.Properties.Spacing = ParagraphSpacing{std::nullopt, spacer, std::nullopt, std::nullopt};
    book.Content.Append(std::move(top));

    const bool hasPicture = request.TitlePageImage && !request.TitlePageImage->empty();
    // Slots 0 to 4 lie before, between and after the four texts. A slot counts even when the text
    // beside it is blank, so slot 2 without a subtitle puts the picture right after the title. Any
    // other placement leaves the picture out silently.
    auto pictureAt = [&](std::int32_t slot) {
        if (hasPicture && page.ImagePlacement == slot) AddTitlePageImage(book);
    };
    const double size = request.FontSize;
    pictureAt(0);
    AddCenteredTextParagraph(book, page.Title, size + 11, false, 0.1);
    pictureAt(1);
    AddCenteredTextParagraph(book, page.Subtitle, size + 2, true, 0.28);
    pictureAt(2);
    AddCenteredTextParagraph(book, page.Series, size - 1, false, 0.18);
    pictureAt(3);
    AddCenteredTextParagraph(book, page.Author, size + 1, false, 0.25);
    pictureAt(4);
    book.Content.CloseSection(CreateTitlePageSectionProperties(book));
}

void AddMapSection(Book& book, const exporting::MapExport& map) {
    // A spread needs both halves to be present and not empty; otherwise the single image is used,
    // and if that is empty too, nothing is added.
    const bool spread =
        map.PageSpan == 1 && map.LeftHalf && !map.LeftHalf->empty() && map.RightHalf && !map.RightHalf->empty();
    if (spread) {
        if (!book.Content.HasParagraph()) {
            // A spread at the very start needs a first page before its even page.
            Paragraph anchor;
            anchor.Properties.SectionProperties = CreateMapSectionProperties(book, "nextPage", std::nullopt);
            book.Content.Append(std::move(anchor));
        }
        // The left half is pushed right and the right half left, so that they meet at the fold.
        AddMapImagePage(book, *map.LeftHalf, map.Caption, "evenPage", "right");
        AddMapImagePage(book, *map.RightHalf, map.Caption, "oddPage", "left");
        return;
    }
    if (!map.Image.empty()) AddMapImagePage(book, map.Image, map.Caption, "oddPage", "center");
}

}  // namespace orv::selfpublish::docx
