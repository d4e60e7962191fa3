// Tree documents on the world document frame: headings by depth, each followed by the item's form or text.
#include "export/world/WorldTreeExporters.h"

#include "export/delta/QuillDeltaJson.h"
#include "export/docx/DeltaDocxRenderer.h"
#include "export/docx/WordXml.h"
#include "export/world/WorldText.h"
#include "export/world/WorldTree.h"

namespace orv::exporting::world {

namespace {

// Builds the Word documents for location and organization trees, notes and plots. In the tree
// exports WorldTree picks and orders the items, HeadingForDepth gives each its heading, and the
// walk's callback writes the heading followed by the item's form fields or, for notes, its
// rendered delta. A plot is flat: a heading, labelled sections and a list of events. Location and
// organization exports change the counter of the form writer they were given, so two that share
// one must not run at the same time.
constexpr std::int32_t kDeepestHeading = 6;

// The member pointer names the field that holds the parent's id, so one function serves record
// types whose parent fields differ.
template <class Record>
std::vector<std::uint8_t> ExportFormTree(DynamicFormExporterDocX& forms, std::string_view title,
                                         const wire::List<Record>& items, std::optional<std::int32_t> Record::*parent) {
    // Must come before any entity is written; otherwise drawing ids would carry on from the
    // previous document.
    forms.ResetImageCounter();
    // The tree holds pointers into items, so the list must stay unchanged until the walk is over.
    const WorldTree<Record> tree(items, parent);
    return docx::BuildWorldPackage(
        [&](docx::DocxPackage& package, xml::XmlWriter& body, const docx::DeltaDocxRenderer& renderer) {
            // The title takes Heading1, which is why top-level items start at Heading2.
            DynamicFormExporterDocX::AppendHeading(body, title, "Heading1", false);
            tree.Walk([&](const Record& item, const TreeHeading& heading, bool pageBreak) {
                forms.AppendEntity(package, body, renderer, heading.Text, item.Fields, heading.Style, {}, pageBreak);
            });
        });
}

void AppendParagraph(xml::XmlWriter& body, std::string_view style, const std::optional<std::string_view>& text,
                     std::optional<docx::NumberingReference> numbering = std::nullopt) {
    body.Start("w:p");
    docx::ParagraphProperties properties;
    properties.Style = std::string(style);
    properties.Numbering = numbering;
    docx::WriteParagraphProperties(body, properties);
    // With no text the paragraph is still written, just without a run, and so shows as an empty
    // line.
    if (text) body.Start("w:r").Start("w:t").Attr("xml:space", "preserve").Text(*text).End().End();
    body.End();
}

void AppendSection(xml::XmlWriter& body, std::string_view label, const std::optional<std::string>& text) {
    if (IsBlank(text)) return;
    AppendParagraph(body, "Heading3", label);
    // Each line becomes its own paragraph: "a\n\nb" gives three, the middle one empty.
    for (const auto& line : SplitLines(*text)) {
        AppendParagraph(body, "Normal", line.empty() ? std::nullopt : std::optional<std::string_view>(line));
    }
}

}  // namespace

TreeHeading HeadingForDepth(std::int32_t depth, const std::vector<std::string>& ancestors, const std::string& name) {
    // Depth 1 gives Heading2 and depth 5 gives Heading6, both with the bare name. Depth 6 has no
    // deeper style left, so it stays at Heading6 and shows its path instead: F under A to E
    // becomes "A › B › C › D › E › F".
    if (depth < kDeepestHeading) return {"Heading" + std::to_string(depth + 1), name};
    std::string text;
    for (const auto& ancestor : ancestors) text += ancestor + " \u203a ";
    return {"Heading6", text + name};
}

std::vector<std::uint8_t> LocationExporterDocX::ExportAllToDocx(const wire::List<wire::Location>& locations) const {
    return ExportFormTree(forms_, "Locations", locations, &wire::Location::ParentLocationId);
}

std::vector<std::uint8_t> OrganizationExporterDocX::ExportAllToDocx(
    const wire::List<wire::Organization>& organizations) const {
    return ExportFormTree(forms_, "Organizations", organizations, &wire::Organization::ParentOrganizationId);
}

std::vector<std::uint8_t> NoteExporter::ExportToDocx(const delta::QuillDelta& content) const {
    return docx::BuildWorldDocument(
        [&](xml::XmlWriter& body, const docx::DeltaDocxRenderer& renderer) { renderer.Render(body, content); });
}

std::vector<std::uint8_t> NoteExporter::ExportAllToDocx(const wire::List<wire::Note>& notes) const {
    const WorldTree<wire::Note> tree(notes, &wire::Note::ParentNoteId);
    return docx::BuildWorldDocument([&](xml::XmlWriter& body, const docx::DeltaDocxRenderer& renderer) {
        DynamicFormExporterDocX::AppendHeading(body, "Notes", "Heading1", false);
        tree.Walk([&](const wire::Note& note, const TreeHeading& heading, bool pageBreak) {
            DynamicFormExporterDocX::AppendHeading(body, heading.Text, heading.Style, pageBreak);
            // A note without content keeps its heading, and the empty string never reaches the
            // parser.
            if (note.Content && !note.Content->empty()) {
                renderer.Render(body, delta::QuillDeltaJson::Parse(*note.Content));
            }
        });
    });
}

std::vector<std::uint8_t> PlotExporterDocX::ExportToDocx(const std::optional<wire::Plot>& plot,
                                                         const wire::List<wire::PlotEvent>& events) const {
    return docx::BuildWorldDocument([&](xml::XmlWriter& body, const docx::DeltaDocxRenderer&) {
        if (!plot) return;
        AppendParagraph(body, "Heading1",
                        IsBlank(plot->Name) ? std::nullopt : std::optional<std::string_view>(*plot->Name));
        AppendSection(body, "Archetype", plot->Archetype);
        AppendSection(body, "Summary", plot->Summary);
        // Leaves just the callback; the frame still completes the document with what was written
        // so far.
        if (!events || events->empty()) return;
        AppendParagraph(body, "Heading3", "Events");
        for (const auto& event : *events) {
            if (!event || IsBlank(event->Description)) continue;
            // Every event uses the same numbering reference, so they form one list, in the order
            // given. The description is written as a single run, not split into lines as the
            // sections are.
            AppendParagraph(body, "Normal", *event->Description, docx::NumberingReference{0, 1});
        }
    });
}

}  // namespace orv::exporting::world
