// Builds the manuscript package: two styles, one header, the title-page section and the body section.
#include "export/manuscript/ManuscriptExporterDocX.h"

#include <string>
#include <string_view>

#include <unicode/unistr.h>

#include "export/delta/QuillDeltaNormalizer.h"
#include "export/docx/DocxPackage.h"
#include "export/docx/WordXml.h"
#include "export/xml/XmlWriter.h"

namespace orv::exporting::manuscript {
namespace {

using docx::ParagraphIndentation;
using docx::ParagraphProperties;
using docx::ParagraphSpacing;
using docx::RunProperties;

// Turns one export request into the bytes of a Word package. Styles are written first, then the
// running header, then the main document, which needs the relationship id that adding the header
// returned. Each step reads the same Context, so font and size agree across the styles and the
// title page, while body runs leave both unset and take them from the styles. The main document is
// two sections: a title page without a header, then numbered parts and chapters whose pages count
// from 1.
constexpr std::int32_t kPageWidth = 12240;
constexpr std::int32_t kPageHeight = 15840;
constexpr std::int32_t kMargin = 1440;
// With the "auto" rule the line value counts 240ths of a line, so 480 is double spacing and
// kSingleLine, 240, is single.
constexpr std::int32_t kBodyLine = 480;
constexpr std::int32_t kFirstLineIndent = 720;
constexpr std::int32_t kSingleLine = 240;
// Spacing, like page size and margins, is in twentieths of a point, 1440 to the inch: 4320 drops a
// heading 3 inches, and 1872 is 1.3 inches.
constexpr std::int32_t kHeadingDrop = 4320;
constexpr std::int32_t kChapterAfterPartDrop = 1872;
constexpr std::int32_t kChapterAfter = 480;
constexpr std::int32_t kWordCountDrop = 5760;
// The text area is 12240 - 2 * 1440 = 9360 wide, so a right tab at 8640 ends the page number half
// an inch inside the right margin.
constexpr std::int32_t kHeaderTab = 8640;
constexpr std::string_view kHeaderPart = "word/header1.xml";
constexpr std::string_view kStylesPart = "word/styles.xml";

// What every step of one export reads: the request and the size every w:sz carries.
struct Context {
    // Held by reference, so a Context must not outlive the request passed to Export.
    const ExportRequest& request;
    std::int32_t size;
    std::string family;
};

// An absent value becomes empty text, so the line or separator around it stays: without a last
// name the header reads " / Title".
std::string Text(const std::optional<std::string>& value) {
    return value.value_or(std::string());
}

// ICU maps whole characters rather than bytes, so accented letters are raised too and the result
// can be longer than the input: "ß" becomes "SS".
std::string Upper(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toUpper().toUTF8String(out);
    return out;
}

RunProperties FontAndSize(const Context& context) {
    RunProperties run;
    run.Fonts = context.family;
    run.HalfPointSize = context.size;
    return run;
}

// The zeros are written out on purpose. An unset first-line value would inherit the 720 of the
// Normal style and push centered lines off center.
ParagraphIndentation NoIndent() {
    return ParagraphIndentation{0, std::nullopt, 0};
}

void WriteStyles(docx::DocxPackage& package, const Context& context) {
    xml::XmlWriter xml;
    xml.Declaration();
    docx::StartWordRoot(xml, "w:styles");
    // The "Normal" style has neither name nor default flag, so a reader may not take it as the base style; the
    // document defaults carry the same font and size so that every run shows in the manuscript's one font.
    xml.Start("w:docDefaults").Start("w:rPrDefault");
    docx::WriteRunProperties(xml, FontAndSize(context));
    xml.End().End();

    xml.Start("w:style").Attr("w:type", "paragraph").Attr("w:styleId", "Normal");
    ParagraphProperties normal;
    normal.Spacing = ParagraphSpacing{std::nullopt, std::nullopt, kBodyLine, "auto"};
    normal.Indentation = ParagraphIndentation{std::nullopt, std::nullopt, kFirstLineIndent};
    docx::WriteParagraphProperties(xml, normal);
    docx::WriteRunProperties(xml, FontAndSize(context));
    xml.End();

    xml.Start("w:style").Attr("w:type", "paragraph").Attr("w:customStyle", "1").Attr("w:styleId", "TitlePage");
    xml.Empty("w:name", {{"w:val", "TitlePage"}});
    // Font, size and double spacing come down from Normal; the indentation is the one thing this
    // style changes.
    xml.Empty("w:basedOn", {{"w:val", "Normal"}});
    ParagraphProperties title;
    title.Indentation = NoIndent();
    docx::WriteParagraphProperties(xml, title);
    xml.End();

    package.AddPart(std::string(kStylesPart), docx::content_type::Styles, xml.Take());
    package.Relate(docx::DocxPackage::MainPart, docx::relationship_type::Styles, kStylesPart);
}

// The running header: "Last / Title", a right tab, the page number.
std::string AddHeader(docx::DocxPackage& package, const Context& context) {
    xml::XmlWriter xml;
    xml.Declaration();
    docx::StartWordRoot(xml, "w:hdr");
    xml.Start("w:p");
    ParagraphProperties header;
    header.Style = "Normal";
    header.Tabs.push_back({"right", kHeaderTab});
    docx::WriteParagraphProperties(xml, header);
    docx::WriteTextRun(xml, Text(context.request.AuthorLastName) + " / " + Text(context.request.Title), {}, false);
    xml.Start("w:r").Start("w:tab").End().End();
    // The "1" is only the stored result of the PAGE field, shown until the reading program works
    // out the real number for each page.
    xml.Start("w:fldSimple").Attr("w:instr", "PAGE");
    docx::WriteTextRun(xml, "1", {}, false);
    xml.End();
    xml.End();
    package.AddPart(std::string(kHeaderPart), docx::content_type::Header, xml.Take());
    // The returned id has to reach the body section's properties; a header part that no section
    // names is not shown.
    return package.Relate(docx::DocxPackage::MainPart, docx::relationship_type::Header, kHeaderPart);
}

// The properties are taken by value, so setting the style here leaves the caller's copy as it was.
void TitlePageParagraph(xml::XmlWriter& xml, ParagraphProperties properties, const Context& context,
                        const std::string& text) {
    properties.Style = "TitlePage";
    xml.Start("w:p");
    docx::WriteParagraphProperties(xml, properties);
    docx::WriteTextRun(xml, text, FontAndSize(context), false);
    xml.End();
}

void AppendTitlePage(xml::XmlWriter& xml, const Context& context) {
    const ExportRequest& r = context.request;
    const std::string name = Text(r.AuthorFirstName) + " " + Text(r.AuthorLastName);

    xml.Start("w:p");
    ParagraphProperties contact;
    contact.Style = "TitlePage";
    // Single spacing is set on the paragraph itself because TitlePage would otherwise pass on
    // Normal's double spacing.
    contact.Spacing = ParagraphSpacing{std::nullopt, std::nullopt, kSingleLine, "auto"};
    contact.Indentation = NoIndent();
    docx::WriteParagraphProperties(xml, contact);
    xml.Start("w:r");
    docx::WriteRunProperties(xml, FontAndSize(context));
    // The block has four lines whatever is missing, since an absent value leaves an empty line
    // between its breaks. All four sit in one run of one paragraph.
    const std::string lines[] = {name, Text(r.AuthorAddress), Text(r.AuthorPhone), Text(r.AuthorEmail)};
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        if (i > 0) xml.Start("w:br").End();
        xml.Start("w:t").Text(lines[i]).End();
    }
    xml.End();
    xml.End();

    ParagraphProperties title;
    title.Spacing = ParagraphSpacing{kHeadingDrop, std::nullopt, std::nullopt, std::nullopt};
    title.Indentation = NoIndent();
    title.Justification = "center";
    TitlePageParagraph(xml, title, context, Upper(Text(r.Title)));

    ParagraphProperties byline;
    byline.Indentation = NoIndent();
    byline.Justification = "center";
    TitlePageParagraph(xml, byline, context, "by " + name);

    // The word-count line closes the title-page section, which has no header.
    ParagraphProperties count;
    count.Spacing = ParagraphSpacing{kWordCountDrop, std::nullopt, std::nullopt, std::nullopt};
    count.Indentation = NoIndent();
    count.Justification = "center";
    docx::SectionProperties section;
    section.Type = "nextPage";
    section.Width = kPageWidth;
    section.Height = kPageHeight;
    section.Margin = kMargin;
    // Section properties inside a paragraph make that paragraph the last of its section, so
    // nothing more may be added to the title page after this one.
    count.SectionProperties = docx::SectionPropertiesXml(section);
    TitlePageParagraph(xml, count, context, "Approximately " + std::to_string(r.WordCount) + " words");
}

void CenteredParagraph(xml::XmlWriter& xml, ParagraphProperties properties, const std::string& text) {
    properties.Style = "Normal";
    properties.Justification = "center";
    xml.Start("w:p");
    docx::WriteParagraphProperties(xml, properties);
    docx::WriteTextRun(xml, text, {}, false);
    xml.End();
}

// Only bold, italic and underline are carried over. Font and size stay unset so that the styles
// decide them.
RunProperties BodyRun(const delta::QuillOp& op) {
    RunProperties run;
    if (op.Attributes) {
        run.Bold = op.Attributes->Bold.value_or(false);
        run.Italic = op.Attributes->Italic.value_or(false);
        run.Underline = op.Attributes->Underline.value_or(false);
    }
    return run;
}

// One scene: its lines as body paragraphs; empty lines vanish and only the alignment of a line is kept.
void AddDeltaToBody(xml::XmlWriter& xml, const delta::QuillDelta& scene) {
    // After the split a line end is an op of its own, which the comparison with "\n" below relies
    // on.
    const delta::QuillDelta split = delta::QuillDeltaNormalizer::SplitNewlines(scene);
    if (!split.Ops) return;
    // A delta puts a line's alignment on the newline that ends it, but Word wants it before the
    // runs. The runs are therefore gathered here until the newline is met.
    xml::XmlWriter runs;
    bool hasRun = false;
    auto endLine = [&](const std::optional<std::string>& align) {
        if (hasRun) {
            ParagraphProperties body;
            body.Style = "Normal";
            body.Justification = std::string(docx::Justification(align));
            xml.Start("w:p");
            docx::WriteParagraphProperties(xml, body);
            xml.Raw(runs.Take());
            xml.End();
        }
        runs.Take();
        hasRun = false;
    };
    for (const auto& op : *split.Ops) {
        const std::string* text = op.Text();
        // An op without text, such as an embedded picture, adds nothing to the manuscript.
        if (text == nullptr) continue;
        if (*text == "\n") {
            endLine(op.Attributes ? op.Attributes->Align : std::nullopt);
            continue;
        }
        docx::WriteTextRun(runs, *text, BodyRun(op), true);
        hasRun = true;
    }
    // Writes a last line that has no newline after it. When the scene ended with one, hasRun is
    // false and no paragraph is added.
    endLine(std::nullopt);
}

std::string Document(const Context& context, const std::string& headerId) {
    xml::XmlWriter xml;
    xml.Declaration();
    docx::StartWordRoot(xml, "w:document");
    xml.Start("w:body");
    AppendTitlePage(xml, context);

    // Neither counter is reset, so chapters number on across parts: two chapters in Part 1 make
    // the first of Part 2 "Chapter 3".
    std::int32_t chapterNumber = 0;
    std::int32_t partNumber = 0;
    bool afterPart = false;
    const auto& chapters = context.request.Chapters;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const ExportChapter& chapter = chapters[i];
        ParagraphProperties heading;
        if (chapter.IsActPage) {
            // The first entry needs no page break, because the section break after the title page
            // already starts a new page.
            heading.PageBreakBefore = i > 0;
            heading.Spacing = ParagraphSpacing{kHeadingDrop, 0, std::nullopt, std::nullopt};
            CenteredParagraph(xml, heading, "Part " + std::to_string(++partNumber));
            afterPart = true;
            continue;
        }
        // The first chapter after a part page stays on that page, below the part heading, with a
        // smaller drop and no page break.
        if (afterPart) {
            heading.Spacing = ParagraphSpacing{kChapterAfterPartDrop, kChapterAfter, std::nullopt, std::nullopt};
        } else {
            heading.PageBreakBefore = i > 0;
            heading.Spacing = ParagraphSpacing{kHeadingDrop, kChapterAfter, std::nullopt, std::nullopt};
        }
        CenteredParagraph(xml, heading, "Chapter " + std::to_string(++chapterNumber));
        for (std::size_t k = 0; k < chapter.Scenes.size(); ++k) {
            AddDeltaToBody(xml, chapter.Scenes[k]);
            // The mark stands between scenes only: three scenes give two, and the last is followed
            // directly by the next heading or "END".
            if (k + 1 < chapter.Scenes.size()) CenteredParagraph(xml, {}, "#");
        }
        afterPart = false;
    }

    ParagraphProperties closing;
    closing.Indentation = NoIndent();
    closing.Justification = "center";
    TitlePageParagraph(xml, closing, context, "END");

    docx::SectionProperties section;
    section.DefaultHeaderId = headerId;
    section.Width = kPageWidth;
    section.Height = kPageHeight;
    section.Margin = kMargin;
    // Restarting at 1 keeps the title page out of the page count.
    section.PageNumberStart = 1;
    // The section properties that are a direct child of the body describe the last section and
    // must be its final element, so new content belongs above this call.
    docx::WriteSectionProperties(xml, section);
    return xml.Take();
}

}  // namespace

// Everything for one document lives in local variables, so the exporter has no state to reset
// between exports.
std::vector<std::uint8_t> ManuscriptExporterDocX::Export(const ExportRequest& request) {
    const Context context{request, docx::HalfPoints(request.FontSize), request.FontFamily};
    docx::DocxPackage package;
    WriteStyles(package, context);
    const std::string headerId = AddHeader(package, context);
    package.AddPart(std::string(docx::DocxPackage::MainPart), docx::content_type::Document,
                    Document(context, headerId));
    return package.Save();
}

}  // namespace orv::exporting::manuscript
