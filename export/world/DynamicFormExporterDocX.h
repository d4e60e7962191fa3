// Writes world items whose content is a form (characters, magic systems...) as a WordprocessingML document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/docx/DeltaDocxRenderer.h"
#include "export/docx/DocxPackage.h"
#include "export/xml/XmlWriter.h"
#include "wire/contracts/FormField.h"

namespace orv::exporting::world {

struct DynamicFormEntry {
    std::optional<std::string> Name;
    wire::List<wire::FormField> Fields;
};

// Keeps the drawing-id counter of the document being written: every export restarts it at 1, so one instance
// must not write two documents at once.
class DynamicFormExporterDocX {
public:
    std::vector<std::uint8_t> ExportToDocx(const std::optional<std::string>& name,
                                           const wire::List<wire::FormField>& fields);
    std::vector<std::uint8_t> ExportAllToDocx(
        std::string_view title, const std::optional<std::vector<std::optional<DynamicFormEntry>>>& entries);

    void ResetImageCounter() noexcept { imageCounter_ = 1; }
    void AppendEntity(docx::DocxPackage& package, xml::XmlWriter& body, const docx::DeltaDocxRenderer& renderer,
                      std::string_view name, const wire::List<wire::FormField>& fields, std::string_view headingStyle,
                      std::string_view labelStyle, bool pageBreakBefore);
    static void AppendHeading(xml::XmlWriter& body, std::string_view text, std::string_view style,
                              bool pageBreakBefore);
    void AppendField(docx::DocxPackage& package, xml::XmlWriter& body, const docx::DeltaDocxRenderer& renderer,
                     const wire::FormField& field, std::string_view labelStyle);

    static bool HasContent(const wire::FormField& field);
    // A JSON array of strings is read as JSON; any other text starting with "[" falls back to a comma split.
    static std::vector<std::string> ParseTextList(const std::optional<std::string>& value);

private:
    void AppendImage(docx::DocxPackage& package, xml::XmlWriter& body, std::string_view value);

    std::int32_t imageCounter_ = 1;
};

}  // namespace orv::exporting::world
