// Rich text to WordprocessingML for the world-building documents: Calibri 12 pt, six headings, two lists.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "export/delta/QuillDelta.h"
#include "export/docx/DocxPackage.h"
#include "export/docx/WordXml.h"
#include "export/xml/XmlWriter.h"

namespace orv::exporting::docx {

// Holds no state; a writer makes one per document.
class DeltaDocxRenderer {
public:
    void SetupStyles(DocxPackage& package) const;
    void SetupNumbering(DocxPackage& package) const;
    // Appends the delta's lines as paragraphs, each call starting a fresh paragraph; nothing for a null delta.
    void Render(xml::XmlWriter& body, const std::optional<delta::QuillDelta>& delta) const;
    // Heading style, alignment, list numbering (level kept within 0 to 8) and block quotation of a finished line.
    static void ApplyBlockAttributes(ParagraphProperties& properties,
                                     const std::optional<delta::QuillAttributes>& attributes);
    static std::optional<RunProperties> BuildRunProperties(const std::optional<delta::QuillAttributes>& attributes);
    // Nothing for an op without text.
    static void ConvertOpToRun(xml::XmlWriter& paragraph, const delta::QuillOp& op);
};

// The frame every world-building document shares: a package with styles and numbering, and a body that the
// writer fills; no section properties, header, footer, settings or font table.
std::vector<std::uint8_t> BuildWorldDocument(
    const std::function<void(xml::XmlWriter& body, const DeltaDocxRenderer& renderer)>& content);
// The same frame for writers that add parts of their own (pictures) while they fill the body.
std::vector<std::uint8_t> BuildWorldPackage(
    const std::function<void(DocxPackage& package, xml::XmlWriter& body, const DeltaDocxRenderer& renderer)>& content);

}  // namespace orv::exporting::docx
