// Text as it goes into the XHTML, package and navigation documents of an EPUB: escaped, and blank tests.
#pragma once

#include <string>
#include <string_view>

namespace orv::selfpublish::epub {

// Appends the text with ampersand, angle brackets and both quotation marks as character references, and with what
// XML 1.0 forbids cleaned away first (U+000B becomes a line feed), so every document stays well-formed. Only the
// five XML references are ever written: XHTML readers know no other named entity.
void AppendHtmlEscaped(std::string& out, std::string_view text);
std::string HtmlEscape(std::string_view text);

// True for an empty text and for one of white space alone.
bool IsBlank(std::string_view text) noexcept;
// The text without white space at either end.
std::string_view Trim(std::string_view text) noexcept;

}  // namespace orv::selfpublish::epub
