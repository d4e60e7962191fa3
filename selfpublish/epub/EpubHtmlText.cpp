// Escaping shared by every document of the EPUB package.
#include "selfpublish/epub/EpubHtmlText.h"

#include "base/Utf8.h"
#include "export/xml/XmlText.h"

namespace orv::selfpublish::epub {

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    const std::string clean = exporting::xml::SanitizeXmlText(text);
    out.reserve(out.size() + clean.size());
    for (const char c : clean) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            case '\r':
                // A raw carriage return would be folded into a line feed by every reader.
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    AppendHtmlEscaped(out, text);
    return out;
}

bool IsBlank(std::string_view text) noexcept {
    return base::utf8::IsBlank(text);
}

std::string_view Trim(std::string_view text) noexcept {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!base::utf8::IsWhiteSpace(base::utf8::DecodeNext(text, next))) break;
        start = next;
    }
    std::size_t end = text.size();
    while (end > start) {
        // Step back to the first byte of the last code point.
        std::size_t begin = end - 1;
        while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
        std::size_t probe = begin;
        if (!base::utf8::IsWhiteSpace(base::utf8::DecodeNext(text, probe))) break;
        end = begin;
    }
    return text.substr(start, end - start);
}

}  // namespace orv::selfpublish::epub
