// Glossary entries as WordprocessingML paragraphs on the world document frame.
#include "export/world/GlossaryExporterDocX.h"

#include <algorithm>

#include "export/docx/DeltaDocxRenderer.h"
#include "export/docx/WordXml.h"
#include "export/world/WorldText.h"

namespace orv::exporting::world {

namespace {

// Writes glossary entries as paragraphs of a Word document. Both exports give the document frame a
// callback that fills the body writer; it runs AppendEntry for each entry, which writes a heading
// paragraph, then the definition and the labelled sections that have text. StartParagraph leaves
// its w:p element open, so whoever calls it must add the runs and then call End on the body.
constexpr std::int32_t kQualifierHalfPoints = 24;

void StartParagraph(xml::XmlWriter& body, std::string_view style) {
    body.Start("w:p");
    docx::ParagraphProperties properties;
    properties.Style = std::string(style);
    // Paragraph properties must come before any run, because WordprocessingML expects them as the
    // first child of w:p.
    docx::WriteParagraphProperties(body, properties);
}

void AppendRun(xml::XmlWriter& body, std::string_view text, const docx::RunProperties& properties = {}) {
    body.Start("w:r");
    docx::WriteRunProperties(body, properties);
    // Without xml:space="preserve" Word would drop the outer spaces of pieces such as " [" or
    // "Etymology. ".
    body.Start("w:t").Attr("xml:space", "preserve").Text(text).End();
    body.End();
}

// Lines stay in one paragraph, separated by breaks; blank lines become consecutive breaks.
void AppendRunsWithBreaks(xml::XmlWriter& body, std::string_view text) {
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty()) AppendRun(body, lines[i]);
        // A break goes between lines, not after the last: "a\n\nb" gives run a, two breaks, run b.
        if (i + 1 < lines.size()) body.Start("w:r").Start("w:br").End().End();
    }
}

void AppendLabeledSection(xml::XmlWriter& body, std::string_view label, const std::optional<std::string>& text) {
    // Leaves out the label along with the text, and makes the dereference of text below valid.
    if (IsBlank(text)) return;
    StartParagraph(body, "Normal");
    docx::RunProperties bold;
    bold.Bold = true;
    AppendRun(body, std::string(label) + ". ", bold);
    AppendRunsWithBreaks(body, *text);
    body.End();
}

}  // namespace

// The leading space separates the qualifier from the word before it in the heading: "noun" and
// "Latin" give " (noun, Latin)".
std::optional<std::string> GlossaryExporterDocX::BuildQualifier(const wire::GlossaryEntry& entry) {
    const bool speech = !IsBlank(entry.PartOfSpeech);
    const bool language = !IsBlank(entry.Language);
    if (speech && language) return " (" + *entry.PartOfSpeech + ", " + *entry.Language + ")";
    if (speech) return " (" + *entry.PartOfSpeech + ")";
    if (language) return " (" + *entry.Language + ")";
    return std::nullopt;
}

void GlossaryExporterDocX::AppendEntry(xml::XmlWriter& body, const wire::GlossaryEntry& entry,
                                       std::string_view headingStyle) {
    StartParagraph(body, headingStyle);
    // ExportToDocx does not filter on the word, so the heading may hold just the qualifier and
    // pronunciation, or nothing.
    if (!IsBlank(entry.Word)) AppendRun(body, *entry.Word);
    docx::RunProperties small;
    small.HalfPointSize = kQualifierHalfPoints;
    if (const auto qualifier = BuildQualifier(entry)) AppendRun(body, *qualifier, small);
    if (!IsBlank(entry.Pronunciation)) {
        AppendRun(body, " [", small);
        // Copied from small so that the pronunciation keeps the reduced size; the brackets around
        // it stay upright.
        docx::RunProperties italic = small;
        italic.Italic = true;
        AppendRun(body, *entry.Pronunciation, italic);
        AppendRun(body, "]", small);
    }
    body.End();
    if (!IsBlank(entry.Definition)) {
        StartParagraph(body, "Normal");
        AppendRunsWithBreaks(body, *entry.Definition);
        body.End();
    }
    AppendLabeledSection(body, "Etymology", entry.Etymology);
    AppendLabeledSection(body, "Usage", entry.UsageExample);
}

std::vector<std::uint8_t> GlossaryExporterDocX::ExportToDocx(const std::optional<wire::GlossaryEntry>& entry) const {
    return docx::BuildWorldDocument([&](xml::XmlWriter& body, const docx::DeltaDocxRenderer&) {
        if (entry) AppendEntry(body, *entry, "Heading1");
    });
}

std::vector<std::uint8_t> GlossaryExporterDocX::ExportAllToDocx(const wire::List<wire::GlossaryEntry>& entries) const {
    std::vector<const wire::GlossaryEntry*> kept;
    if (entries) {
        for (const auto& entry : *entries) {
            // Keeps pointers into the caller's list, not copies. Dropping blank words here is also
            // what lets the comparison below dereference Word unchecked.
            if (entry && !IsBlank(entry->Word)) kept.push_back(&*entry);
        }
    }
    // Case is ignored so that "apple" comes before "Zebra", which plain byte order would reverse.
    std::stable_sort(kept.begin(), kept.end(), [](const wire::GlossaryEntry* a, const wire::GlossaryEntry* b) {
        return LessIgnoringCase(*a->Word, *b->Word);
    });
    return docx::BuildWorldDocument([&](xml::XmlWriter& body, const docx::DeltaDocxRenderer&) {
        StartParagraph(body, "Heading1");
        AppendRun(body, "Glossary");
        body.End();
        for (const auto* entry : kept) AppendEntry(body, *entry, "Heading2");
    });
}

}  // namespace orv::exporting::world
