// Escaping of XML character data and attribute values over the shared document text rule.
#include "export/xml/XmlText.h"

#include "base/CleanText.h"

namespace orv::exporting::xml {

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    base::text::ForEachCleanChar(text, [&](char32_t c, std::string_view bytes) {
        switch (c) {
            case U'&':
                out += "&amp;";
                break;
            case U'<':
                out += "&lt;";
                break;
            case U'>':
                out += "&gt;";
                break;
            case U'"':
                out += attribute ? "&quot;" : "\"";
                break;
            case U'\t':
                out += attribute ? "&#9;" : "\t";
                break;
            case U'\n':
                out += attribute ? "&#10;" : "\n";
                break;
            case U'\r':
                // A raw carriage return would be folded into a line feed by every reader.
                out += "&#13;";
                break;
            default:
                out += bytes;
        }
    });
}

std::string SanitizeXmlText(std::string_view text) {
    return base::text::CleanText(text);
}

}  // namespace orv::exporting::xml
