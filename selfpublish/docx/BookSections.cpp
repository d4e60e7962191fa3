// Every w:sectPr of the book and the header and footer parts it refers to.
#include "selfpublish/docx/BookSections.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "export/xml/XmlWriter.h"
#include "selfpublish/docx/BookStyles.h"

namespace orv::selfpublish::docx {
namespace {

namespace wx = exporting::docx;
using exporting::xml::XmlWriter;

// Builds the section properties for text, transition, title and map pages, and creates the header
// and footer parts they name. The public methods first gather references, adding a part to the
// package wherever one is needed, and then pass them to SectionXml, which adds page size, margins
// and numbering. A reference carries the relationship id of its part, so the part has to exist
// before the section is written. Two empty parts are created on first use and shared through ids
// kept in book.State, while running heads, page numbers, footnotes and captions get new parts on
// each call.
struct Reference {
    std::string_view Element;  // w:headerReference or w:footerReference
    std::string_view Type;     // default, even, first
    std::string Id;
};

// Converts inches to whole twips, cutting off the fraction and holding the result within the
// target type: 6 inches give 8640, and a negative margin read as unsigned gives 0.
template <typename T>
T Twips(float inches) {
    const float product = inches * 1440.0f;
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here and never reaches the cast, where it would be undefined behaviour.
    if (!(product > static_cast<float>(std::numeric_limits<T>::min()))) return std::numeric_limits<T>::min();
    // The largest value of a 32-bit type rounds up when turned into float, so only a product
    // strictly below it may be cast.
    if (!(product < static_cast<float>(std::numeric_limits<T>::max()))) return std::numeric_limits<T>::max();
    return static_cast<T>(product);
}

// References, type, page size, margins, page numbers, title-page flag: the order of CT_SectPr.
std::string SectionXml(const ExportRequest& request, const std::vector<Reference>& references, std::string_view type,
                       bool gutter, std::optional<std::int32_t> pageNumberStart,
                       std::optional<std::string_view> pageNumberFormat, bool titlePage) {
    XmlWriter xml;
    xml.Start("w:sectPr");
    for (const auto& reference : references) {
        xml.Empty(reference.Element, {{"w:type", reference.Type}, {"r:id", reference.Id}});
    }
    xml.Empty("w:type", {{"w:val", type}});
    xml.Start("w:pgSz").Attr("w:w", Twips<std::uint32_t>(request.PageWidth));
    xml.Attr("w:h", Twips<std::uint32_t>(request.PageHeight)).End();
    // Top and bottom margins both come from HeaderDistance, whereas the header and footer
    // themselves sit at a fixed 720 twips, half an inch from the paper's edge.
    const std::int32_t vertical = Twips<std::int32_t>(request.HeaderDistance);
    xml.Start("w:pgMar").Attr("w:top", vertical).Attr("w:right", Twips<std::uint32_t>(request.OutsideMargin));
    xml.Attr("w:bottom", vertical).Attr("w:left", Twips<std::uint32_t>(request.InsideMargin));
    xml.Attr("w:header", 720).Attr("w:footer", 720);
    if (gutter) xml.Attr("w:gutter", 0);
    xml.End();
    // Left out when neither value is given; the numbering then runs on from the section before.
    if (pageNumberStart || pageNumberFormat) {
        xml.Start("w:pgNumType");
        if (pageNumberFormat) xml.Attr("w:fmt", *pageNumberFormat);
        if (pageNumberStart) xml.Attr("w:start", *pageNumberStart);
        xml.End();
    }
    // Without this flag the references of type "first" have no effect.
    if (titlePage) xml.Start("w:titlePg").End();
    xml.End();
    return xml.Take();
}

// Adds a header or footer part holding the given paragraphs and answers its relationship id.
std::string AddHeaderFooterPart(Book& book, bool footer, const std::string& paragraphs) {
    // Headers and footers are counted apart, so both header1.xml and footer1.xml can exist. Every
    // call makes a new part; sharing one is up to the caller.
    const std::int32_t number = footer ? ++book.State.FooterParts : ++book.State.HeaderParts;
    const std::string name = std::string(footer ? "word/footer" : "word/header") + std::to_string(number) + ".xml";
    XmlWriter xml;
    xml.Declaration();
    wx::StartWordRoot(xml, footer ? "w:ftr" : "w:hdr");
    xml.Raw(paragraphs);
    xml.End();
    book.Package.AddPart(name, footer ? wx::content_type::Footer : wx::content_type::Header, xml.Take());
    return book.Package.Relate(wx::DocxPackage::MainPart,
                               footer ? wx::relationship_type::Footer : wx::relationship_type::Header, name);
}

std::string ParagraphXml(const ParagraphProperties& properties, std::string_view children) {
    XmlWriter xml;
    xml.Start("w:p");
    wx::WriteParagraphProperties(xml, properties);
    xml.Raw(children);
    xml.End();
    return xml.Take();
}

std::string BuildHeaderRun(const ExportRequest& request, const std::string& text) {
    // The style picks one of small caps, italic or capitals; any other value leaves the text
    // plain.
    RunProperties run;
    run.SmallCaps = request.HeaderStyle == 0;
    run.Italic = request.HeaderStyle == 1;
    run.Caps = request.HeaderStyle == 2;
    return TextRun(text, run, true);
}

std::string RunningHead(Book& book, std::int32_t content, bool right, const std::optional<std::string>& headerText) {
    ParagraphProperties properties;
    properties.Style = "HeaderFooter";
    properties.Spacing = ParagraphSpacing{std::nullopt, 0, std::nullopt, std::nullopt};
    if (right) properties.Justification = "right";
    const auto text = ResolveHeaderContent(content, book.Request(), headerText);
    // A part with an empty paragraph is made even when there is no text, so the section has a
    // header of its own and does not take over the previous one.
    return AddHeaderFooterPart(book, false,
                               ParagraphXml(properties, text ? BuildHeaderRun(book.Request(), *text) : ""));
}

// With PageNumbers 2 the part stays empty; the references to it are still written.
std::string PageNumberFooter(Book& book, bool odd) {
    const std::int32_t mode = book.Request().PageNumbers;
    if (mode == 2) return AddHeaderFooterPart(book, true, "");
    ParagraphProperties properties;
    properties.Style = "HeaderFooter";
    // Mode 1 centers the number. The remaining modes put it on the outer edge: right on odd pages,
    // and on even pages at the default left side.
    if (mode == 1) {
        properties.Justification = "center";
    } else if (odd) {
        properties.Justification = "right";
    }
    XmlWriter field;
    field.Start("w:fldSimple").Attr("w:instr", " PAGE ").End();
    return AddHeaderFooterPart(book, true, ParagraphXml(properties, field.Take()));
}

std::string HiddenDotParagraph() {
    ParagraphProperties properties;
    properties.Style = "HeaderFooter";
    RunProperties hidden;
    // The run is hidden, so the paragraph holds text that does not show in print.
    hidden.Hidden = true;
    return ParagraphXml(properties, TextRun(".", hidden));
}

std::string CenteredRunParagraph(const ExportRequest& request, double points, const std::string& text,
                                 std::optional<std::string_view> style) {
    ParagraphProperties properties;
    if (style) properties.Style = std::string(*style);
    properties.Justification = "center";
    RunProperties run;
    // Font and size are set on the run itself, so they override whatever the paragraph style says.
    // A title page footnote in an 11 point book comes out at 9 points.
    run.Fonts = request.FontFamily;
    run.HalfPointSize = wx::HalfPoints(points);
    return ParagraphXml(properties, TextRun(text, run));
}

}  // namespace

bool IsBlank(const std::optional<std::string>& text) noexcept {
    // Missing, empty and all-whitespace text all count as blank. The character is taken as
    // unsigned because isspace is undefined for negative values, which bytes of UTF-8 text can be
    // where char is signed.
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::optional<std::string> ResolveHeaderContent(std::int32_t content, const ExportRequest& request,
                                                const std::optional<std::string>& headerText) {
    // Values other than 1, 2 and 3 give no text, which RunningHead turns into an empty header.
    switch (content) {
        case 1:
            return request.Title;
        case 2:
            return headerText;
        case 3:
            return request.AuthorFirstName.value_or("") + " " + request.AuthorLastName.value_or("");
        default:
            return std::nullopt;
    }
}

std::string GetOrCreateEmptyHeaderId(Book& book) {
    // Created at the first request only; all later sections refer to the same part through the
    // stored id.
    if (!book.State.EmptyHeaderId) book.State.EmptyHeaderId = AddHeaderFooterPart(book, false, HiddenDotParagraph());
    return *book.State.EmptyHeaderId;
}

std::string GetOrCreateEmptyFooterId(Book& book) {
    // Same scheme as the empty header, but a footer needs its own part and id because the root
    // element and relationship type differ.
    if (!book.State.EmptyFooterId) book.State.EmptyFooterId = AddHeaderFooterPart(book, true, HiddenDotParagraph());
    return *book.State.EmptyFooterId;
}

namespace {

// Default and even slots both named: a section that names no header or footer shows those of the section before
// it, so a page with none of its own must name the empty ones.
std::vector<Reference> EmptyReferences(Book& book, const std::string& footer) {
    // The header is always the shared empty one, while the footer is passed in so that map pages
    // can show a caption there.
    const std::string header = GetOrCreateEmptyHeaderId(book);
    return {{"w:headerReference", "default", header},
            {"w:headerReference", "even", header},
            {"w:footerReference", "default", footer},
            {"w:footerReference", "even", footer}};
}

}  // namespace

std::string CreateSectionProperties(Book& book, bool withParts, std::optional<std::int32_t> pageNumberStart,
                                    std::optional<std::string_view> pageNumberFormat, bool contentSection,
                                    const std::optional<std::string>& headerText) {
    const ExportRequest& request = book.Request();
    // One suppressed item is enough to need a first-page variant, because the title-page flag
    // switches header and footer together.
    const bool firstPage =
        contentSection && (request.SuppressHeaderOnFirstPage || request.SuppressPageNumberOnFirstPage);
    std::vector<Reference> references;
    if (withParts) {
        // The default slot serves the odd, right-hand pages, hence the right alignment; the even
        // slot below stays left.
        references.push_back(
            {"w:headerReference", "default", RunningHead(book, request.OddPageHeader, true, headerText)});
        references.push_back(
            {"w:headerReference", "even", RunningHead(book, request.EvenPageHeader, false, headerText)});
        references.push_back({"w:footerReference", "default", PageNumberFooter(book, true)});
        references.push_back({"w:footerReference", "even", PageNumberFooter(book, false)});
        // The item that is not suppressed must be repeated here, or it would be missing from the
        // first page as well. With only the header suppressed, the section adds two headers and
        // three footers and borrows the shared empty header.
        if (firstPage) {
            references.push_back({"w:headerReference", "first",
                                  request.SuppressHeaderOnFirstPage
                                      ? GetOrCreateEmptyHeaderId(book)
                                      : RunningHead(book, request.OddPageHeader, true, headerText)});
            references.push_back({"w:footerReference", "first",
                                  request.SuppressPageNumberOnFirstPage ? GetOrCreateEmptyFooterId(book)
                                                                        : PageNumberFooter(book, true)});
        }
    } else {
        references = EmptyReferences(book, GetOrCreateEmptyFooterId(book));
    }
    // The flag also depends on withParts, since a plain section has no references of type "first".
    return SectionXml(request, references, "nextPage", false, pageNumberStart, pageNumberFormat,
                      withParts && firstPage);
}

void AddChapterTransitionSection(Book& book) {
    Paragraph paragraph;
    // The properties sit on the paragraph itself, which makes it a whole section. If the text
    // before ends on page 7, this is page 8, and a section that starts on the next page then opens
    // on page 9.
    paragraph.Properties.SectionProperties =
        SectionXml(book.Request(), EmptyReferences(book, GetOrCreateEmptyFooterId(book)), "evenPage", false,
                   std::nullopt, std::nullopt, false);
    paragraph.Children.push_back(TextRun("\u00A0", {}, true));
    book.Content.Append(std::move(paragraph));
}

std::string CreateTitlePageSectionProperties(Book& book) {
    const ExportRequest& request = book.Request();
    std::vector<Reference> references;
    // The conditional makes a temporary copy, and binding it to a const reference keeps it alive
    // to the end of the method.
    const auto& footnote = request.TitlePage ? request.TitlePage->Footnote : std::nullopt;
    if (!IsBlank(footnote)) {
        // Only the footnote footer is referenced: a second default footer reference in one section is invalid
        // WordprocessingML, and the empty footer it would name shows nothing anyway.
        references.push_back(
            {"w:footerReference", "default",
             AddHeaderFooterPart(book, true,
                                 CenteredRunParagraph(request, request.FontSize - 2, *footnote, "HeaderFooter"))});
    }
    return SectionXml(request, references, "nextPage", true, std::nullopt, std::nullopt, false);
}

std::string CreateMapSectionProperties(Book& book, std::string_view start, const std::optional<std::string>& caption) {
    const ExportRequest& request = book.Request();
    // Blank captions share the empty footer, but each other call adds a new part, so a spread with
    // a caption gets two footers with the same text. EmptyReferences puts the footer in both
    // slots, so it shows on a left or a right page.
    const std::string footer =
        IsBlank(caption)
            ? GetOrCreateEmptyFooterId(book)
            : AddHeaderFooterPart(book, true, CenteredRunParagraph(request, request.FontSize, *caption, std::nullopt));
    return SectionXml(request, EmptyReferences(book, footer), start, true, std::nullopt, std::nullopt, false);
}

}  // namespace orv::selfpublish::docx
