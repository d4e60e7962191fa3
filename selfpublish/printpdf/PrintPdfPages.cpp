// Every section's page setup, and the running heads and page numbers of the story sections.
#include "selfpublish/printpdf/PrintPdfPages.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Utf8.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportRequest;
using pdf::Inches;

// Gives sections their sheet size and margins, then fills the heads and feet of story sections
// from the request's header, style and numbering codes. CreateStoryContentSection leads the way:
// AddSection applies the page setup, the text width is read from it, and that width places the
// right tab of the odd-page heads and feet. So the setup has to be complete before a head or foot
// is built. No state is kept between calls; results go into the book, section or paragraph passed
// in.
constexpr std::int32_t kHeaderTitle = 1;
constexpr std::int32_t kHeaderSectionTitle = 2;
constexpr std::int32_t kHeaderAuthor = 3;

// A style value outside these three prints the text as it was typed, at the head's size.
constexpr std::int32_t kStyleSmallCaps = 0;
constexpr std::int32_t kStyleItalic = 1;
constexpr std::int32_t kStyleAllCaps = 2;

// With a value other than these two, the number stands at the outside edge: right on odd pages,
// left on even ones.
constexpr std::int32_t kNumbersCentred = 1;
constexpr std::int32_t kNoNumbers = 2;

constexpr double kMinimumHeaderSize = 6;
constexpr double kSmallCapsScale = 0.78;

// Letters are the categories that have a case or stand for one: upper, lower, title, modifier and other letters.
bool IsLetter(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
            return true;
        default:
            return false;
    }
}

// One code point at a time, as the invariant mapping does: no language rules, no letter that becomes two.
std::string UpperInvariant(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // DecodeNext moves i past the code point it reads, so the loop has no step of its own. A
        // letter such as ß stays as it is, because its full capital form would be two letters.
        base::utf8::Append(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(base::utf8::DecodeNext(text, i)))));
    }
    return out;
}

// Half a tenth goes to the even tenth, so that 11 x 0.78 = 8.58 becomes 8.6 and 8.25 becomes 8.2.
double RoundToTenthEven(double value) {
    // nearbyint follows the current rounding mode, which by default sends halves to even;
    // std::round would turn 82.5 into 83 and give 8.3.
    return std::nearbyint(value * 10) / 10;
}

std::string AuthorName(const ExportRequest& request) {
    return request.AuthorFirstName.value_or("") + " " + request.AuthorLastName.value_or("");
}

pdf::Paragraph HeadParagraph(const ExportRequest& request) {
    pdf::Paragraph paragraph;
    paragraph.FontFamily = request.FontFamily;
    paragraph.FontSize = GetHeaderFontSize(request);
    return paragraph;
}

// The stop lies one text width from the left margin, so what follows the tab ends at the right
// margin. Earlier stops are cleared so that one tab character reaches it, and the tab has to go in
// before the text or number.
void SetRightTab(pdf::Paragraph& paragraph, double textWidth) {
    paragraph.Tabs.clear();
    paragraph.Tabs.push_back({textWidth, pdf::TabAlignment::Right});
    paragraph.Inlines.emplace_back(pdf::TextRun{"\t"});
}

void AddHeaderContent(pdf::HeaderFooter& header, const ExportRequest& request, std::int32_t headerContent,
                      const std::string& sectionTitle, double textWidth, bool rightTab) {
    const std::optional<std::string> text = ResolveHeaderContent(headerContent, request, sectionTitle);
    // Without a value the head gets no paragraph at all, while an empty title still gets one.
    if (!text) return;
    pdf::Paragraph paragraph = HeadParagraph(request);
    if (rightTab) SetRightTab(paragraph, textWidth);
    AddHeaderText(paragraph, *text, request);
    header.Paragraphs.push_back(std::move(paragraph));
}

void FlushHeaderRun(pdf::Paragraph& paragraph, std::string& buffer, double size) {
    // Nothing is buffered when the text is empty or opens with a lower-case letter; no empty run
    // is made then.
    if (buffer.empty()) return;
    pdf::TextRun run{std::move(buffer)};
    run.FontSize = size;
    paragraph.Inlines.emplace_back(std::move(run));
    // A moved-from string has no guaranteed content, so it is emptied before the caller appends to
    // it again.
    buffer.clear();
}

pdf::Paragraph NumberParagraph(const ExportRequest& request, double textWidth, bool outsideRight) {
    pdf::Paragraph paragraph = HeadParagraph(request);
    if (request.PageNumbers == kNumbersCentred) {
        paragraph.Align = pdf::Alignment::Center;
    } else if (outsideRight) {
        SetRightTab(paragraph, textWidth);
    }
    paragraph.Inlines.emplace_back(pdf::PageNumberField{});
    return paragraph;
}

}  // namespace

void ApplySectionPageSetup(pdf::Section& section, const ExportRequest& request) {
    section.Start = pdf::SectionStart::NewPage;
    pdf::PageSetup& setup = section.Setup;
    setup.Width = Inches(request.PageWidth);
    setup.Height = Inches(request.PageHeight);
    setup.TopMargin = Inches(request.HeaderDistance);
    setup.BottomMargin = Inches(request.HeaderDistance);
    // Compared as stored: a margin that is not a number differs from everything, itself included.
    if (request.InsideMargin != request.OutsideMargin) {
        // The left margin takes the inside value because the setup describes a right-hand page;
        // mirroring swaps the two on left-hand pages.
        setup.LeftMargin = Inches(request.InsideMargin);
        setup.RightMargin = Inches(request.OutsideMargin);
        setup.MirrorMargins = true;
    } else {
        setup.LeftMargin = Inches(request.OutsideMargin);
        setup.RightMargin = Inches(request.OutsideMargin);
        setup.MirrorMargins = false;
    }
}

pdf::Section& AddSection(PrintPdfBook& book) {
    pdf::Section& section = book.Document.Sections.emplace_back();
    ApplySectionPageSetup(section, book.Request);
    return section;
}

pdf::Section& CreateStoryContentSection(PrintPdfBook& book, bool isFirstChapter, const std::string& sectionTitle) {
    const ExportRequest& request = book.Request;
    pdf::Section& section = AddSection(book);
    // Heads and feet stand a fixed half inch from the edge; the request's HeaderDistance sets the
    // top and bottom margins of the text instead.
    section.Setup.HeaderDistance = Inches(0.5);
    section.Setup.FooterDistance = Inches(0.5);
    section.DifferentFirstPage = true;
    section.DifferentOddAndEven = true;
    // Replaces the new-page start that AddSection has just set.
    if (request.StartChaptersOnRightPage) section.Start = pdf::SectionStart::OddPage;
    if (isFirstChapter) section.RestartNumberingAt = 1;

    const double textWidth = section.Setup.TextWidth();
    AddHeaderContent(section.Header, request, request.OddPageHeader, sectionTitle, textWidth, true);
    // Even pages get no right tab, so the head stays at the left, which is the outside edge there.
    AddHeaderContent(section.EvenHeader, request, request.EvenPageHeader, sectionTitle, textWidth, false);
    // The first page has a head of its own, so when this is skipped that page stays without one;
    // otherwise it repeats the odd-page head.
    if (!request.SuppressHeaderOnFirstPage) {
        AddHeaderContent(section.FirstHeader, request, request.OddPageHeader, sectionTitle, textWidth, true);
    }
    AddPageNumberFooter(section, request, pdf::NumberFormat::Arabic);
    return section;
}

void AddPageNumberFooter(pdf::Section& section, const ExportRequest& request, pdf::NumberFormat format) {
    // The numbering is the section's even without a visible number: the contents still print it.
    section.Numbering = format;
    if (request.PageNumbers == kNoNumbers) return;
    // Set here as well, since a section that comes straight from AddSection has not been given it,
    // and the two feet below differ by side.
    section.DifferentOddAndEven = true;
    const double textWidth = section.Setup.TextWidth();
    section.Footer.Paragraphs.push_back(NumberParagraph(request, textWidth, true));
    section.EvenFooter.Paragraphs.push_back(NumberParagraph(request, textWidth, false));
    if (!request.SuppressPageNumberOnFirstPage) {
        section.FirstFooter.Paragraphs.push_back(NumberParagraph(request, textWidth, true));
    }
}

double GetHeaderFontSize(const ExportRequest& request) {
    // Body type of 11 gives heads of 10; body type of 6.5 gives 6, not 5.5.
    return std::max(kMinimumHeaderSize, request.FontSize - 1);
}

std::optional<std::string> ResolveHeaderContent(std::int32_t headerContent, const ExportRequest& request,
                                                const std::string& sectionTitle) {
    switch (headerContent) {
        case kHeaderTitle:
            return request.Title.value_or("");
        case kHeaderSectionTitle:
            return sectionTitle;
        case kHeaderAuthor:
            return AuthorName(request);
        default:
            return std::nullopt;
    }
}

void AddHeaderText(pdf::Paragraph& paragraph, const std::string& text, const ExportRequest& request) {
    const double size = GetHeaderFontSize(request);
    switch (request.HeaderStyle) {
        case kStyleItalic:
            paragraph.Inlines.emplace_back(pdf::TextRun{text, false, true});
            return;
        case kStyleAllCaps:
            paragraph.Inlines.emplace_back(pdf::TextRun{UpperInvariant(text)});
            return;
        case kStyleSmallCaps:
            break;
        default:
            paragraph.Inlines.emplace_back(pdf::TextRun{text});
            return;
    }
    // Lower-case letters become capitals at the small size; capitals and other letters stay at the full size;
    // spaces, digits and punctuation go with the run they follow.
    const double small = RoundToTenthEven(size * kSmallCapsScale);
    // "Of Ash 2" becomes "O" full, "F " small, "A" full and "SH 2" small: a run ends only where a
    // letter changes the size. Digits or quotes before the first letter start at the full size.
    std::string buffer;
    bool inSmall = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = base::utf8::DecodeNext(text, i);
        if (IsLetter(c)) {
            const bool lower = u_islower(static_cast<UChar32>(c));
            if (lower != inSmall) {
                // The finished run is flushed before inSmall changes, because the old value still
                // decides its size.
                FlushHeaderRun(paragraph, buffer, inSmall ? small : size);
                inSmall = lower;
            }
        }
        if (inSmall) {
            // The bytes from start to i are exactly the code point just read; a space or digit in
            // a small run passes through the mapping unchanged.
            buffer += UpperInvariant(std::string_view(text).substr(start, i - start));
        } else {
            buffer.append(text, start, i - start);
        }
    }
    // The last run has no change of size after it to flush it.
    FlushHeaderRun(paragraph, buffer, inSmall ? small : size);
}

}  // namespace orv::selfpublish::printpdf
