// The document model the PDF renderer lays out: sections with their page setup, heads and feet, and paragraphs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace orv::selfpublish::pdf {

// Every length in the model is in points; callers speak inches and convert once.
constexpr double Inches(double inches) noexcept {
    return inches * 72.0;
}

enum class Alignment { Left, Center, Right, Justify };

enum class TabAlignment { Left, Right, Center };

struct TabStop {
    double Position = 0;  // from the paragraph's left edge
    TabAlignment Align = TabAlignment::Left;
};

// Single is the face's own line height (ascent plus descent); the multiples scale it, Exact fixes the pitch. An
// exact line shares its pitch out as the face does its em: the baseline lies pitch x (1 - descent / em) below the
// line's top, so lines of different sizes at one pitch stand on one grid.
enum class LineSpacingRule { Single, Double, Multiple, Exact };

struct LineSpacing {
    LineSpacingRule Rule = LineSpacingRule::Single;
    double Value = 0;  // the factor for Multiple, the pitch in points for Exact
};

enum class NumberFormat { Arabic, LowerRoman };

// Where a run's text leads when clicked: a bookmark of this document or a web address.
enum class LinkKind { Bookmark, Uri };

struct Link {
    LinkKind Kind = LinkKind::Bookmark;
    std::string Target;
};

// Run text may hold "\n" (a line break inside the paragraph), "\t" (to the next tab stop) and U+00AD (a soft
// hyphen: a break opportunity that shows a hyphen only where the line breaks).
struct TextRun {
    TextRun() = default;
    explicit TextRun(std::string text, bool bold = false, bool italic = false, bool underline = false)
        : Text(std::move(text)), Bold(bold), Italic(italic), Underline(underline) {}

    std::string Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::optional<double> FontSize;  // the paragraph's size when absent
    std::optional<pdf::Link> Link;   // a clickable area over the run's text wherever it is placed
};

// The number of the page the field stands on, in its section's numbering.
struct PageNumberField {};

// The number of the page on which the paragraph carrying the bookmark begins; "?" for an unknown bookmark.
struct PageReferenceField {
    std::string Bookmark;
};

// A picture standing in the line like a large character, its bottom on the baseline. The bytes are any format the
// imaging module decodes; JPEG goes into the PDF as it is, the others as decoded pixels. Nothing touches the disk.
struct InlinePicture {
    std::shared_ptr<const std::vector<std::uint8_t>> Bytes;
    double Width = 0;  // points on the page
    double Height = 0;
};

using Inline = std::variant<TextRun, PageNumberField, PageReferenceField, InlinePicture>;

struct TextFrame;

struct Paragraph {
    Paragraph() = default;
    explicit Paragraph(std::vector<Inline> inlines) : Inlines(std::move(inlines)) {}

    std::vector<Inline> Inlines;
    std::optional<std::string> FontFamily;  // the document's "Normal" family when absent
    std::optional<double> FontSize;         // the document's "Normal" size when absent
    Alignment Align = Alignment::Left;
    LineSpacing Spacing;
    double SpaceBefore = 0;
    double SpaceAfter = 0;
    double FirstLineIndent = 0;
    double LeftIndent = 0;
    double RightIndent = 0;
    bool PageBreakBefore = false;
    bool KeepWithNext = false;  // headings: never the last thing on a page
    std::vector<TabStop> Tabs;  // none: the default stops every half inch
    // A named destination at the paragraph's first line; the target of page references and outline entries.
    std::optional<std::string> Bookmark;
    // When set with a bookmark, the paragraph is an entry of the document outline at this level (1 = top).
    std::optional<std::string> OutlineTitle;
    std::int32_t OutlineLevel = 1;
    // Frames drawn on the page where this paragraph's first line is placed; they never move the text around them.
    std::vector<TextFrame> Frames;
};

enum class FrameAnchor { Page, Paragraph };

// A box of paragraphs placed apart from the flow: by the page (the title page's blocks) or level with its anchor
// paragraph (a drop cap beside the first lines). Text in the frame wraps at its width and is not clipped.
struct TextFrame {
    FrameAnchor Anchor = FrameAnchor::Paragraph;
    double Left = 0;  // Page: from the page's left edge; Paragraph: from the left edge of the text block
    double Top = 0;   // Page: from the page's top edge; Paragraph: from the top of the anchor's first line
    double Width = 0;
    double Height = 0;
    double InnerTopMargin = 0;  // the first paragraph starts this far below the frame's top
    std::vector<Paragraph> Paragraphs;
};

struct HeaderFooter {
    std::vector<Paragraph> Paragraphs;
};

struct PageSetup {
    double Width = Inches(8.5);
    double Height = Inches(11);
    double TopMargin = Inches(1);
    double BottomMargin = Inches(1);
    double LeftMargin = Inches(1);   // the inside margin when mirrored
    double RightMargin = Inches(1);  // the outside margin when mirrored
    bool MirrorMargins = false;      // even pages swap the left and right margins
    double HeaderDistance = Inches(0.5);
    double FooterDistance = Inches(0.5);

    double TextWidth() const noexcept { return Width - LeftMargin - RightMargin; }
};

// Where a section's first page falls; a skipped page is left blank, with no head, foot or number on it. Odd and
// even are the page's place in the document (the first page is odd, a recto), whatever number it prints; mirrored
// margins and odd and even heads go by the same sides.
enum class SectionStart { NewPage, OddPage, EvenPage };

struct Section {
    PageSetup Setup;
    SectionStart Start = SectionStart::NewPage;
    std::optional<std::int32_t> RestartNumberingAt;  // continues the previous section's count when absent
    NumberFormat Numbering = NumberFormat::Arabic;
    bool DifferentFirstPage = false;
    bool DifferentOddAndEven = false;
    HeaderFooter Header;  // every page, or the odd pages when odd and even differ
    HeaderFooter EvenHeader;
    HeaderFooter FirstHeader;
    HeaderFooter Footer;
    HeaderFooter EvenFooter;
    HeaderFooter FirstFooter;
    std::vector<Paragraph> Paragraphs;
};

struct DocumentStyle {
    std::string FontFamily = "Liberation Serif";
    double FontSize = 12;
};

struct Document {
    std::string Title;
    std::string Author;
    DocumentStyle Normal;
    std::vector<Section> Sections;
};

}  // namespace orv::selfpublish::pdf
