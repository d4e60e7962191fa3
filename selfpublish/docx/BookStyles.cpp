// Sizes and spacings of the book's styles, all derived from the request's font size and line height.
#include "selfpublish/docx/BookStyles.h"

#include <algorithm>
#include <cmath>

#include "export/xml/XmlWriter.h"

namespace orv::selfpublish::docx {
namespace {

using exporting::docx::HalfPoints;

// Derives the book's paragraph styles from the request and writes them to the styles part.
// SetupStyles stores the document defaults and the finished XML of each style in book.State, and
// WriteStylesPart later copies both into the package, so it has to run after everything that adds
// a style. Body, header and fine print styles go through CreateStyle, which fixes the line height
// exactly, while titles and headings use HeadingSpacing, which only sets a minimum. The size
// helpers are public so that other code can compute the same measures.
RunProperties StyleRun(std::string_view family, std::int32_t halfPoints) {
    RunProperties run;
    run.Fonts = std::string(family);
    run.HalfPointSize = halfPoints;
    return run;
}

// Name, based-on, paragraph properties, run properties: the order of CT_Style.
std::string Style(std::string_view id, std::string_view name, bool custom, std::optional<std::string_view> basedOn,
                  const std::optional<ParagraphProperties>& paragraph, const RunProperties& run) {
    exporting::xml::XmlWriter xml;
    xml.Start("w:style").Attr("w:type", "paragraph");
    if (custom) xml.Attr("w:customStyle", "1");
    xml.Attr("w:styleId", id);
    xml.Empty("w:name", {{"w:val", name}});
    // Without a base, the style takes what it does not set from the document defaults.
    if (basedOn) xml.Empty("w:basedOn", {{"w:val", *basedOn}});
    if (paragraph) exporting::docx::WriteParagraphProperties(xml, *paragraph);
    exporting::docx::WriteRunProperties(xml, run);
    xml.End();
    return xml.Take();
}

// Clamps while still in 64 bits, so the narrowing cannot overflow. The limit of 31680 twips is 22
// inches.
std::int32_t ClampTwips(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -31680, 31680));
}

}  // namespace

std::int64_t GetLeadingTwips(const ExportRequest& request) noexcept {
    // Twenty twips make a point: 12 points at a line height of 1.5 give 360.
    return RoundEven(request.FontSize * request.LineHeight * 20.0);
}

double FinePrintPoints(const ExportRequest& request) noexcept {
    // Two points below the body but never under 8: a body of 11 gives 9, a body of 9 gives 8.
    return std::max(8.0, request.FontSize - 2.0);
}

std::int64_t FinePrintLeadingTwips(const ExportRequest& request) noexcept {
    // Leading is 1.2 times the fine print size and ignores the request's line height: 9 points
    // give 216 twips.
    return RoundEven(FinePrintPoints(request) * 1.2 * 20.0);
}

std::int32_t GetHeaderFontSizeHalfPoints(const ExportRequest& request) noexcept {
    // One point below the body with a floor of 6, so 11 points give 20 half-points.
    return HalfPoints(std::max(6.0, request.FontSize - 1.0));
}

std::int64_t TextWidthTwips(const ExportRequest& request) noexcept {
    // Each measure is cut to whole twips before subtracting, as the page size and margins in the
    // section properties are, so the result matches the text width on the page. A page of 6 inches
    // with margins of 0.75 gives 8640 - 1080 - 1080 = 6480.
    const auto twips = [](float inches) { return static_cast<std::int64_t>(inches * 1440.0f); };
    return twips(request.PageWidth) - twips(request.OutsideMargin) - twips(request.InsideMargin);
}

ParagraphSpacing HeadingSpacing(std::optional<std::int32_t> before, std::optional<std::int32_t> after, double points) {
    // With "atLeast", a line grows if its content is taller than the given size, so large type is
    // not cut off.
    return ParagraphSpacing{before, after, ClampTwips(RoundEven(points * 20.0)), "atLeast"};
}

std::string CreateStyle(std::string_view id, std::string_view name, std::int32_t halfPoints, std::string_view family,
                        std::int64_t lineTwips, std::optional<std::int64_t> firstLine) {
    ParagraphProperties paragraph;
    paragraph.Spacing = ParagraphSpacing{std::nullopt, std::nullopt, ClampTwips(lineTwips), "exact"};
    // An absent value writes no indentation, while 0 states it explicitly; Normal relies on this
    // when paragraphs are not indented.
    if (firstLine) paragraph.Indentation = ParagraphIndentation{std::nullopt, std::nullopt, ClampTwips(*firstLine)};
    return Style(id, name, true, std::nullopt, paragraph, StyleRun(family, halfPoints));
}

void SetupStyles(Book& book) {
    const ExportRequest& request = book.Request();
    const std::string& family = request.FontFamily;
    const std::int64_t leading = GetLeadingTwips(request);
    auto& styles = book.State.Styles;

    exporting::xml::XmlWriter defaults;
    defaults.Start("w:docDefaults").Start("w:rPrDefault");
    exporting::docx::WriteRunProperties(defaults, StyleRun(family, book.Context.BodySize));
    defaults.End().Start("w:pPrDefault");
    ParagraphProperties flat;
    // Sets paragraph spacing to zero for the whole document, so gaps appear only where a style or
    // paragraph asks for them.
    flat.Spacing = ParagraphSpacing{0, 0, std::nullopt, std::nullopt};
    exporting::docx::WriteParagraphProperties(defaults, flat);
    defaults.End().End();
    book.State.StyleDefaults = defaults.Take();

    styles.push_back(CreateStyle("FinePrint", "Fine Print",
                                 static_cast<std::int32_t>(RoundEven(FinePrintPoints(request) * 2.0)), family,
                                 FinePrintLeadingTwips(request), std::nullopt));
    styles.push_back(CreateStyle("FrontMatter", "Front Matter", book.Context.BodySize, family, leading, std::nullopt));
    styles.push_back(CreateStyle("HeaderFooter", "Header Footer", GetHeaderFontSizeHalfPoints(request), family, leading,
                                 std::nullopt));
    // The indent equals one line of leading, so it grows with the font size and line height.
    styles.push_back(CreateStyle("Normal", "Manuscript Normal", book.Context.BodySize, family, leading,
                                 request.IndentParagraphs ? leading : 0));

    // The title's top sits a quarter of the page below the paper's edge; the top margin is the header distance.
    const float quarter = request.PageHeight * 1440.0f * 0.25f;
    // Space before the title counts from the top margin, so the margin is taken off the quarter
    // page: on a 9 inch page with a header distance of 0.75, 3240 - 1080 = 2160 twips.
    const float top = request.HeaderDistance * 1440.0f;
    ParagraphProperties title;
    title.Spacing = HeadingSpacing(ClampTwips(RoundEven(quarter - top)), 360, request.FontSize + 9);
    title.Justification = "center";
    styles.push_back(Style("ChapterTitle", "Chapter Title", true, std::nullopt, title,
                           StyleRun(family, HalfPoints(request.FontSize + 9))));
    ParagraphProperties subtitle;
    subtitle.Spacing = HeadingSpacing(72, 360, request.FontSize + 3);
    subtitle.Justification = "center";
    styles.push_back(Style("ChapterSubtitle", "Chapter Subtitle", true, std::nullopt, subtitle,
                           StyleRun(family, HalfPoints(request.FontSize + 3))));
    // Each level is one point smaller than the last. In an 11 point book Header1 has 20 points and
    // Header9 has 12, still one above the body.
    for (int n = 1; n <= 9; ++n) {
        ParagraphProperties heading;
        heading.Spacing = HeadingSpacing(std::nullopt, std::nullopt, request.FontSize + 10 - n);
        styles.push_back(Style("Header" + std::to_string(n), "Header " + std::to_string(n), true, std::nullopt, heading,
                               StyleRun(family, HalfPoints(request.FontSize + 10 - n))));
    }
    ParagraphProperties toc;
    // The right tab stands at the full text width, so whatever follows a tab character ends at the
    // right margin.
    toc.Tabs.push_back({"right", ClampTwips(TextWidthTwips(request))});
    toc.Spacing = ParagraphSpacing{std::nullopt, 144, std::nullopt, std::nullopt};
    // Based on Normal, which supplies the line height that this style leaves unset.
    styles.push_back(Style("TOC", "TOC", false, "Normal", toc, StyleRun(family, book.Context.BodySize)));
}

// Call once, after all styles are set up: styles added to the list later do not reach the part.
void WriteStylesPart(Book& book) {
    constexpr std::string_view kPart = "word/styles.xml";
    exporting::xml::XmlWriter xml;
    xml.Declaration();
    exporting::docx::StartWordRoot(xml, "w:styles");
    xml.Raw(book.State.StyleDefaults);
    for (const auto& style : book.State.Styles) xml.Raw(style);
    xml.End();
    book.Package.AddPart(std::string(kPart), exporting::docx::content_type::Styles, xml.Take());
    book.Package.Relate(exporting::docx::DocxPackage::MainPart, exporting::docx::relationship_type::Styles, kPart);
}

}  // namespace orv::selfpublish::docx
