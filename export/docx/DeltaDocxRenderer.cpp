// The fixed styles and numbering of the world documents and the line walk over a delta.
#include "export/docx/DeltaDocxRenderer.h"

#include <algorithm>
#include <string>

namespace orv::exporting::docx {
namespace {

// Builds Word documents from deltas. BuildWorldPackage adds the styles and numbering parts, lets
// the caller fill the body, usually through Render, and saves the package. Render gathers runs
// until a newline closes the paragraph, and the block attributes on that newline choose the
// heading, list or quotation. The style names and list numbers it writes must match those that
// SetupStyles and SetupNumbering define.
constexpr std::string_view kStylesPart = "word/styles.xml";
constexpr std::string_view kNumberingPart = "word/numbering.xml";
// In half-points, indexed by level - 1: level 1 is 36, or 18 pt, and level 6 is 20, or 10 pt.
constexpr std::int32_t kHeadingSizes[] = {36, 30, 26, 24, 22, 20};
// These two are the w:numId values SetupNumbering writes; change them together.
constexpr std::int32_t kBulletList = 1;
constexpr std::int32_t kNumberedList = 2;

ParagraphProperties NormalParagraph() {
    ParagraphProperties properties;
    properties.Style = "Normal";
    return properties;
}

// The line being gathered. Its runs wait in a writer of their own because the line's format is
// known only at its newline, while Word wants the paragraph properties ahead of the runs.
struct OpenParagraph {
    ParagraphProperties properties = NormalParagraph();
    xml::XmlWriter runs;
    bool hasRun = false;
};

// Writes the line, even one without runs, which gives a blank paragraph, and readies the struct
// for the next. The properties are reset so that a heading or list does not carry over; the runs
// are cleared by nothing but Take.
void Flush(xml::XmlWriter& body, OpenParagraph& paragraph) {
    body.Start("w:p");
    WriteParagraphProperties(body, paragraph.properties);
    body.Raw(paragraph.runs.Take());
    body.End();
    paragraph.properties = NormalParagraph();
    paragraph.hasRun = false;
}

}  // namespace

void DeltaDocxRenderer::SetupStyles(DocxPackage& package) const {
    xml::XmlWriter xml;
    xml.Declaration();
    StartWordRoot(xml, "w:styles");
    // NormalParagraph and every heading's w:basedOn refer to this id.
    xml.Start("w:style").Attr("w:type", "paragraph").Attr("w:default", "1").Attr("w:styleId", "Normal");
    xml.Empty("w:name", {{"w:val", "Normal"}});
    ParagraphProperties normal;
    // Under "auto" a line value counts 240ths of a line, so 276 is 1.15 lines; 160 is in
    // twentieths of a point, or 8 pt.
    normal.Spacing = ParagraphSpacing{std::nullopt, 160, 276, "auto"};
    WriteParagraphProperties(xml, normal);
    xml.Start("w:rPr").Empty("w:rFonts", {{"w:ascii", "Calibri"}, {"w:hAnsi", "Calibri"}});
    // 24 half-points is 12 pt. The first End closes w:sz and the second w:rPr; the style itself is
    // closed on the next line.
    xml.Start("w:sz").Attr("w:val", 24).End().End();
    xml.End();
    // Gives Heading1 to Heading6, the ids ApplyBlockAttributes forms from the header number.
    for (int level = 1; level <= 6; ++level) {
        xml.Start("w:style").Attr("w:type", "paragraph").Attr("w:styleId", "Heading" + std::to_string(level));
        xml.Empty("w:name", {{"w:val", "heading " + std::to_string(level)}});
        xml.Empty("w:basedOn", {{"w:val", "Normal"}});
        ParagraphProperties heading;
        heading.KeepNext = true;
        heading.KeepLines = true;
        heading.Spacing = ParagraphSpacing{240, 80, std::nullopt, std::nullopt};
        WriteParagraphProperties(xml, heading);
        RunProperties run;
        run.Bold = true;
        run.HalfPointSize = kHeadingSizes[level - 1];
        WriteRunProperties(xml, run);
        xml.End();
    }
    package.AddPart(std::string(kStylesPart), content_type::Styles, xml.Take());
    package.Relate(DocxPackage::MainPart, relationship_type::Styles, kStylesPart);
}

void DeltaDocxRenderer::SetupNumbering(DocxPackage& package) const {
    static constexpr std::string_view kBullets[] = {"\u2022", "\u25E6", "\u25AA"};
    static constexpr std::string_view kFormats[] = {"decimal", "lowerLetter", "lowerRoman"};
    xml::XmlWriter xml;
    xml.Declaration();
    StartWordRoot(xml, "w:numbering");
    for (int abstract = 0; abstract < 2; ++abstract) {
        xml.Start("w:abstractNum").Attr("w:abstractNumId", abstract);
        // Nine levels, 0 to 8, the same range ApplyBlockAttributes clamps an indent to.
        for (int level = 0; level < 9; ++level) {
            xml.Start("w:lvl").Attr("w:ilvl", level);
            xml.Start("w:start").Attr("w:val", 1).End();
            if (abstract == 0) {
                xml.Empty("w:numFmt", {{"w:val", "bullet"}});
                // Three glyphs serve nine levels in turn: level 3 has the bullet of level 0 again.
                // The number formats below repeat the same way.
                xml.Empty("w:lvlText", {{"w:val", kBullets[level % 3]}});
            } else {
                xml.Empty("w:numFmt", {{"w:val", kFormats[level % 3]}});
                // The placeholder counts levels from 1, so level 2 gets "%3." and shows its own
                // counter alone, without those of its parents.
                xml.Empty("w:lvlText", {{"w:val", "%" + std::to_string(level + 1) + "."}});
            }
            // In twentieths of a point, so each level adds half an inch. At level 0 the text
            // stands at 720 and its marker hangs back to 360.
            xml.Start("w:pPr").Start("w:ind").Attr("w:left", (level + 1) * 720).Attr("w:hanging", 360).End().End();
            if (abstract == 0)
                xml.Start("w:rPr").Empty("w:rFonts", {{"w:ascii", "Symbol"}, {"w:hAnsi", "Symbol"}}).End();
            xml.End();
        }
        xml.End();
    }
    // The schema wants every w:abstractNum ahead of the first w:num, hence a second loop. Number 1
    // points to definition 0, the bullets, and number 2 to definition 1, the numerals.
    for (int num = 1; num <= 2; ++num) {
        xml.Start("w:num").Attr("w:numId", num).Start("w:abstractNumId").Attr("w:val", num - 1).End().End();
    }
    package.AddPart(std::string(kNumberingPart), content_type::Numbering, xml.Take());
    package.Relate(DocxPackage::MainPart, relationship_type::Numbering, kNumberingPart);
}

// Changes only what the attributes set, so the rest keeps the Normal defaults. The cases are not
// exclusive: a line may be both centred and a list item.
void DeltaDocxRenderer::ApplyBlockAttributes(ParagraphProperties& properties,
                                             const std::optional<delta::QuillAttributes>& attributes) {
    if (!attributes) return;
    if (attributes->Header) properties.Style = "Heading" + std::to_string(*attributes->Header);
    if (attributes->Align) properties.Justification = std::string(Justification(attributes->Align));
    if (attributes->List) {
        // Word refuses a level outside 0 to 8.
        const std::int32_t level = std::clamp(attributes->Indent.value_or(0), 0, 8);
        // Any list kind other than "ordered" gets bullets. The indent is read only here, so it has
        // no effect on a line outside a list.
        properties.Numbering = NumberingReference{level, *attributes->List == "ordered" ? kNumberedList : kBulletList};
    }
    if (attributes->Blockquote.value_or(false)) {
        properties.Indentation = ParagraphIndentation{720, std::nullopt, std::nullopt};
        properties.LeftBorder = Border{"single", 12, 4, "CCCCCC"};
    }
}

// An attribute that is false counts as absent. No attributes, or none of these four set, gives no
// value, which the callers turn into a plain run.
std::optional<RunProperties> DeltaDocxRenderer::BuildRunProperties(
    const std::optional<delta::QuillAttributes>& attributes) {
    if (!attributes) return std::nullopt;
    RunProperties run;
    run.Bold = attributes->Bold.value_or(false);
    run.Italic = attributes->Italic.value_or(false);
    run.Strike = attributes->Strike.value_or(false);
    run.Underline = attributes->Underline.value_or(false);
    if (run.IsEmpty()) return std::nullopt;
    return run;
}

// Does not look for newlines; Render calls it only for text that has none.
void DeltaDocxRenderer::ConvertOpToRun(xml::XmlWriter& paragraph, const delta::QuillOp& op) {
    const std::string* text = op.Text();
    if (text == nullptr || text->empty()) return;
    WriteTextRun(paragraph, *text, BuildRunProperties(op.Attributes).value_or(RunProperties{}), true);
}

// Each call keeps its own open paragraph, so several deltas can be rendered one after another into
// the same body. "Title" followed by a "\n" with header 2 gives one Heading2 paragraph.
void DeltaDocxRenderer::Render(xml::XmlWriter& body, const std::optional<delta::QuillDelta>& delta) const {
    if (!delta || !delta->Ops) return;
    OpenParagraph paragraph;
    for (const auto& op : *delta->Ops) {
        const std::string* text = op.Text();
        if (text == nullptr) continue;
        // Text of newlines alone carries block attributes. Split deltas have their line ends in
        // this form, but a run such as "\n\n" is taken too.
        if (!text->empty() && text->find_first_not_of('\n') == std::string::npos) {
            for (std::size_t i = 0; i < text->size(); ++i) {
                // Applied again for each newline because Flush resets the properties: "\n\n" with
                // a list gives two list items, the second one empty.
                ApplyBlockAttributes(paragraph.properties, op.Attributes);
                Flush(body, paragraph);
            }
            continue;
        }
        if (text->find('\n') != std::string::npos) {
            // In mixed text the attributes are used for the runs alone, one format for all pieces.
            const RunProperties run = BuildRunProperties(op.Attributes).value_or(RunProperties{});
            std::size_t start = 0;
            while (true) {
                const std::size_t newline = text->find('\n', start);
                const std::string_view piece = std::string_view(*text).substr(
                    start, newline == std::string::npos ? std::string::npos : newline - start);
                if (!piece.empty()) {
                    WriteTextRun(paragraph.runs, piece, run, true);
                    paragraph.hasRun = true;
                }
                if (newline == std::string::npos) break;
                // No block attributes are applied here. With "a\nb" and then a "\n" with header 1,
                // "a" is a Normal paragraph and "b" a Heading1.
                Flush(body, paragraph);
                start = newline + 1;
            }
            continue;
        }
        // Empty text must not set hasRun, or it could add a blank paragraph at the end.
        if (text->empty()) continue;
        ConvertOpToRun(paragraph.runs, op);
        paragraph.hasRun = true;
    }
    // Text after the last newline still gets its paragraph, in Normal style. A delta that ends
    // with a newline has no run open, so nothing is added.
    if (paragraph.hasRun) Flush(body, paragraph);
}

std::vector<std::uint8_t> BuildWorldDocument(
    const std::function<void(xml::XmlWriter& body, const DeltaDocxRenderer& renderer)>& content) {
    return BuildWorldPackage(
        [&](DocxPackage&, xml::XmlWriter& body, const DeltaDocxRenderer& renderer) { content(body, renderer); });
}

// The package is handed to the callback as well, so that content can add parts of its own while it
// writes the body. The main part goes in last, once the callback has finished the text.
std::vector<std::uint8_t> BuildWorldPackage(
    const std::function<void(DocxPackage& package, xml::XmlWriter& body, const DeltaDocxRenderer& renderer)>& content) {
    DocxPackage package;
    const DeltaDocxRenderer renderer;
    xml::XmlWriter document;
    document.Declaration();
    StartWordRoot(document, "w:document");
    // Stays open while the callback runs, so whatever it writes lands inside the body; elements it
    // starts must be ended by it.
    document.Start("w:body");
    renderer.SetupStyles(package);
    renderer.SetupNumbering(package);
    content(package, document, renderer);
    package.AddPart(std::string(DocxPackage::MainPart), content_type::Document, document.Take());
    return package.Save();
}

}  // namespace orv::exporting::docx
