// Builds the manuscript in the PDF document model: the title-page section, then the story section.
#include "selfpublish/manuscript/ManuscriptExporterPdf.h"

#include <string>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "export/delta/QuillDeltaNormalizer.h"
#include "selfpublish/pdf/PdfRenderer.h"

namespace orv::selfpublish::manuscript {
namespace {

using exporting::ExportRequest;
using pdf::Alignment;
using pdf::Inches;
using pdf::LineSpacing;
using pdf::LineSpacingRule;
using pdf::Paragraph;
using pdf::TextRun;

// Drops are in inches. This one stands above the title on the title page, scaled there to the page
// height, and unscaled above part and chapter headings.
constexpr double kHeadingDrop = 3;
// Smaller, because a chapter right after a part heading shares that heading's page.
constexpr double kChapterAfterPartDrop = 0.85;
constexpr double kWordCountDrop = 4;
// The page height at which the title page's drops apply in full.
constexpr double kLetterHeight = 11;
constexpr double kFirstLineIndent = 0.5;

// A missing field reads as empty text, so the pieces joined around it keep their separators.
std::string Text(const std::optional<std::string>& value) {
    return value.value_or(std::string());
}

// The root locale, so that the user's language settings cannot change the file (a Turkish locale would dot the
// capital I).
std::string Upper(const std::string& text) {
    // ICU maps whole strings and not single letters, so the result can be longer than the input: a
    // German sharp s becomes "SS". The conversion back appends to its target, which is why that
    // starts empty.
    std::string out;
    icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

// Every paragraph but the empty lines names the manuscript's font and size on itself.
Paragraph Styled(const ExportRequest& request, Alignment align, LineSpacingRule spacing) {
    // Fields not set here keep the model's defaults. Callers adjust the result afterwards, as
    // AddDeltaToSection does with the alignment.
    Paragraph paragraph;
    paragraph.FontFamily = request.FontFamily;
    paragraph.FontSize = request.FontSize;
    paragraph.Align = align;
    paragraph.Spacing = LineSpacing{spacing, 0};
    return paragraph;
}

// Puts the whole text into one run; newlines in it stay inside the paragraph, which the address
// block of the title page relies on.
Paragraph Line(const ExportRequest& request, Alignment align, LineSpacingRule spacing, std::string text) {
    Paragraph paragraph = Styled(request, align, spacing);
    paragraph.Inlines.push_back(TextRun{std::move(text)});
    return paragraph;
}

// The drop is the space after a paragraph holding a single space. The page break sits on that same
// paragraph, so the break comes first and the drop then opens the new page.
Paragraph Spacer(const ExportRequest& request, double after, bool pageBreakBefore) {
    Paragraph spacer;
    spacer.FontFamily = request.FontFamily;
    spacer.Inlines.push_back(TextRun{" "});
    spacer.SpaceAfter = Inches(after);
    spacer.PageBreakBefore = pageBreakBefore;
    return spacer;
}

// A missing alignment equals none of the names and falls through to left, as does an unknown name.
Alignment DeltaAlignmentToParagraphAlignment(const std::optional<std::string>& align) {
    if (align == "center") return Alignment::Center;
    if (align == "right") return Alignment::Right;
    if (align == "justify") return Alignment::Justify;
    return Alignment::Left;
}

// Starts out left aligned, which stays in force for a last line that has no newline op to name
// another alignment.
Paragraph CreateContentParagraph(const ExportRequest& request) {
    Paragraph paragraph = Styled(request, Alignment::Left, LineSpacingRule::Double);
    paragraph.FirstLineIndent = Inches(kFirstLineIndent);
    return paragraph;
}

// Returns nothing for a picture or an empty text, so the caller adds no empty run. Bold, italic
// and underline are carried over; a format that is not given counts as off.
std::optional<TextRun> ConvertOpToFormattedText(const exporting::delta::QuillOp& op) {
    const std::string* text = op.Text();
    if (text == nullptr || text->empty()) return std::nullopt;
    TextRun run{*text};
    if (op.Attributes) {
        run.Bold = op.Attributes->Bold.value_or(false);
        run.Italic = op.Attributes->Italic.value_or(false);
        run.Underline = op.Attributes->Underline.value_or(false);
    }
    return run;
}

void ApplySectionPageSetup(pdf::Section& section, const ExportRequest& request) {
    // One request value serves all four sides, and as left and right are equal there is nothing to
    // mirror.
    const double margin = Inches(request.OutsideMargin);
    section.Setup.Width = Inches(request.PageWidth);
    section.Setup.Height = Inches(request.PageHeight);
    section.Setup.TopMargin = margin;
    section.Setup.BottomMargin = margin;
    section.Setup.LeftMargin = margin;
    section.Setup.RightMargin = margin;
    section.Setup.MirrorMargins = false;
    // The head sits halfway into the top margin.
    section.Setup.HeaderDistance = margin / 2;
}

void AppendTitlePage(pdf::Document& document, const ExportRequest& request) {
    pdf::Section& section = document.Sections.emplace_back();
    ApplySectionPageSetup(section, request);
    const std::string name = Text(request.AuthorFirstName) + " " + Text(request.AuthorLastName);
    // One paragraph with line breaks, not four paragraphs. A missing phone number leaves its line
    // empty, and the lines after it keep their places.
    section.Paragraphs.push_back(Line(request, Alignment::Left, LineSpacingRule::Single,
                                      name + "\n" + Text(request.AuthorAddress) + "\n" + Text(request.AuthorPhone) +
                                          "\n" + Text(request.AuthorEmail)));
    // The two drops are a letter page's; a smaller trim takes them in proportion to its height, or the word count
    // falls onto a page of its own.
    const double scale = request.PageHeight / kLetterHeight;
    Paragraph title = Line(request, Alignment::Center, LineSpacingRule::Single, Upper(Text(request.Title)));
    // On a page 9 inches high the scale is 9/11, or 0.82, so this drop shrinks from 3 to about
    // 2.45 inches and the one above the word count from 4 to about 3.27.
    title.SpaceBefore = Inches(kHeadingDrop * scale);
    section.Paragraphs.push_back(std::move(title));
    section.Paragraphs.push_back(Line(request, Alignment::Center, LineSpacingRule::Single, "by " + name));
    Paragraph count = Line(request, Alignment::Center, LineSpacingRule::Single,
                           "Approximately " + std::to_string(request.WordCount) + " words");
    count.SpaceBefore = Inches(kWordCountDrop * scale);
    section.Paragraphs.push_back(std::move(count));
}

// The story gets a section of its own so that the running head and the page numbers leave out the
// title page.
pdf::Section& SetupManuscriptSection(pdf::Document& document, const ExportRequest& request) {
    pdf::Section& section = document.Sections.emplace_back();
    ApplySectionPageSetup(section, request);
    // The first page of the story is page 1, however many pages the title section takes.
    section.RestartNumberingAt = 1;
    Paragraph header = Line(request, Alignment::Left, LineSpacingRule::Single,
                            Text(request.AuthorLastName) + " / " + Text(request.Title) + "\t");
    // The width is read from the page setup, so ApplySectionPageSetup must have run before. A
    // right tab at the full text width puts the page number against the right margin.
    header.Tabs.push_back({section.Setup.TextWidth(), pdf::TabAlignment::Right});
    // Has to follow the text, whose closing tab character carries the number over to the tab stop.
    header.Inlines.emplace_back(pdf::PageNumberField{});
    section.Header.Paragraphs.push_back(std::move(header));
    return section;
}

// Works line by line like the EPUB's DeltaToHtml: runs gather in current, and the newline op that
// ends the line brings its alignment. Splitting first makes each newline an op of its own.
void AddDeltaToSection(pdf::Section& section, const exporting::delta::QuillDelta& scene, const ExportRequest& request) {
    const exporting::delta::QuillDelta split = exporting::delta::QuillDeltaNormalizer::SplitNewlines(scene);
    Paragraph current = CreateContentParagraph(request);
    if (split.Ops) {
        for (const auto& op : *split.Ops) {
            const std::string* text = op.Text();
            // Pictures have no text and are passed over without ending the line.
            if (text == nullptr || text->empty()) continue;
            if (*text == "\n") {
                // Empty lines are dropped. A line of spaces is kept, because it does hold a run.
                if (!current.Inlines.empty()) {
                    current.Align =
                        DeltaAlignmentToParagraphAlignment(op.Attributes ? op.Attributes->Align : std::nullopt);
                    section.Paragraphs.push_back(std::move(current));
                }
                // The paragraph may just have been moved away, so a fresh one with the default
                // indent and spacing must replace it before the next run is added.
                current = CreateContentParagraph(request);
                continue;
            }
            if (auto run = ConvertOpToFormattedText(op)) current.Inlines.emplace_back(std::move(*run));
        }
    }
    // A scene need not end in a newline; the text left over becomes a last, left-aligned
    // paragraph.
    if (!current.Inlines.empty()) section.Paragraphs.push_back(std::move(current));
}

}  // namespace

pdf::Document ManuscriptExporterPdf::BuildDocument(const ExportRequest& request) {
    pdf::Document document;
    document.Title = Text(request.Title);
    document.Author = Text(request.AuthorFirstName) + " " + Text(request.AuthorLastName);
    document.Normal.FontFamily = request.FontFamily;
    document.Normal.FontSize = request.FontSize;
    AppendTitlePage(document, request);
    // The reference points into the document's list of sections, so no further section should be
    // added while the story is being filled.
    pdf::Section& story = SetupManuscriptSection(document, request);

    // The two counts are independent and chapters do not start again in a new part: Part 1 with
    // two chapters is followed by Part 2 with Chapter 3.
    std::int32_t chapterNumber = 0;
    std::int32_t partNumber = 0;
    bool afterPart = false;
    for (std::size_t i = 0; i < request.Chapters.size(); ++i) {
        const exporting::ExportChapter& chapter = request.Chapters[i];
        if (chapter.IsActPage) {
            // The first entry needs no break, as it already opens the story section.
            story.Paragraphs.push_back(Spacer(request, kHeadingDrop, i > 0));
            Paragraph heading =
                Line(request, Alignment::Center, LineSpacingRule::Double, "Part " + std::to_string(++partNumber));
            // Keeps the heading from standing alone at the foot of a page.
            heading.KeepWithNext = true;
            story.Paragraphs.push_back(std::move(heading));
            afterPart = true;
            continue;
        }
        // A chapter right after a part heading stays on its page with the small drop. Otherwise it
        // starts a new page, except as the first entry of the book.
        story.Paragraphs.push_back(afterPart ? Spacer(request, kChapterAfterPartDrop, false)
                                             : Spacer(request, kHeadingDrop, i > 0));
        Paragraph heading =
            Line(request, Alignment::Center, LineSpacingRule::Double, "Chapter " + std::to_string(++chapterNumber));
        heading.KeepWithNext = true;
        story.Paragraphs.push_back(std::move(heading));
        story.Paragraphs.emplace_back();  // the empty line under the heading
        for (std::size_t k = 0; k < chapter.Scenes.size(); ++k) {
            AddDeltaToSection(story, chapter.Scenes[k], request);
            // The mark goes between scenes only, followed by an empty line. Three scenes get two
            // marks, and the last scene runs on to the next heading or the end line.
            if (k + 1 < chapter.Scenes.size()) {
                story.Paragraphs.push_back(Line(request, Alignment::Center, LineSpacingRule::Double, "#"));
                story.Paragraphs.emplace_back();
            }
        }
        // Just the first chapter after a part shares its page; the next one starts a new page
        // again.
        afterPart = false;
    }
    // Closes the story after the last scene, and is written even when the request has no chapters.
    story.Paragraphs.push_back(Line(request, Alignment::Center, LineSpacingRule::Single, "END"));
    return document;
}

std::vector<std::uint8_t> ManuscriptExporterPdf::Export(const ExportRequest& request) {
    // The whole document is built before rendering starts, so BuildDocument can be used on its own
    // to look at the paragraphs.
    return pdf::PdfRenderer::Render(BuildDocument(request));
}

}  // namespace orv::selfpublish::manuscript
