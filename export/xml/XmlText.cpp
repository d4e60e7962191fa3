// Escaping and cleaning of XML character data and attribute values.
#include "export/xml/XmlText.h"

#include <cstddef>
#include <cstdint>

#include "base/Utf8.h"

namespace orv::exporting::xml {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i]. Ill-formed sequences, overlong forms and encoded surrogates (CESU-style lone
// halves) all read as U+FFFD, consuming at least one byte.
char32_t Next(std::string_view s, std::size_t& i) noexcept {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const std::size_t start = i;
    const auto cp = static_cast<char32_t>(base::utf8::DecodeNext(s, i));
    if (i == start) ++i;
    if (cp >= 0xD800 && cp <= 0xDFFF) return kReplacement;
    return cp;
}

enum class Fate { Keep, Drop, LineFeed };

Fate Classify(char32_t c) noexcept {
    if (c == 0x0B || c == 0x0C) return Fate::LineFeed;
    if (c < 0x20) return (c == 0x09 || c == 0x0A || c == 0x0D) ? Fate::Keep : Fate::Drop;
    if (c == 0xFFFE || c == 0xFFFF) return Fate::Drop;
    return Fate::Keep;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        char32_t c = Next(text, i);
        switch (Classify(c)) {
            case Fate::Drop:
                continue;
            case Fate::LineFeed:
                c = U'\n';
                break;
            case Fate::Keep:
                break;
        }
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
                if (c == kReplacement && !(i - start == 3 && text.substr(start, 3) == "\xEF\xBF\xBD")) {
                    base::utf8::Append(out, static_cast<char32_t>(kReplacement));
                } else {
                    out.append(text.substr(start, i - start));
                }
        }
    }
}

std::string SanitizeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = Next(text, i);
        const Fate fate = Classify(c);
        if (fate == Fate::Drop) continue;
        if (fate == Fate::LineFeed) c = U'\n';
        base::utf8::Append(out, static_cast<char32_t>(c));
    }
    return out;
}

}  // namespace orv::exporting::xml
