// The one sink through which every text and attribute value reaches an XML part that the exporters write.
#pragma once

#include <string>
#include <string_view>

namespace orv::exporting::xml {

// Appends text escaped for XML 1.0 character data or a double-quoted attribute value, cleaned by the document text
// rule (base/CleanText.h): whatever XML 1.0 forbids never gets through, since one such character makes the whole
// document unreadable. In attributes tab, line feed and carriage return are written as character references so
// that attribute-value normalisation keeps them.
void AppendEscaped(std::string& out, std::string_view text, bool attribute);

// The text as the sink would let it through, unescaped: what a reader of the part gets back.
std::string SanitizeXmlText(std::string_view text);

}  // namespace orv::exporting::xml
