// The one rule for text that leaves the program inside a document: what every exporter lets through.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::base::text {

// What becomes of one code point on its way into a document. Writers of XML and of PDF apply the same rule, so a
// character that one format cannot carry never survives in another, and none of them stops at it: what XML 1.0
// forbids (U+0000-U+0008, U+000E-U+001F) and the noncharacters (U+FDD0-U+FDEF and the last two code points of
// every plane) are dropped, U+000B and U+000C are line breaks, anything else is kept.
enum class CharFate { Keep, Drop, LineBreak };

constexpr CharFate Classify(char32_t c) noexcept {
    if (c < 0x20) {
        if (c == 0x09 || c == 0x0A || c == 0x0D) return CharFate::Keep;
        return c == 0x0B || c == 0x0C ? CharFate::LineBreak : CharFate::Drop;
    }
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return CharFate::Drop;
    return CharFate::Keep;
}

// Calls visit(codePoint, utf8) for each character that is kept, in order, with its UTF-8 form: a line break arrives
// as U+000A, and bytes that are not UTF-8 (encoded surrogates among them) arrive as U+FFFD.
template <typename Visit>
void ForEachCleanChar(std::string_view text, Visit&& visit);

// The text with the rule applied, line breaks written as `lineBreak`.
void AppendClean(std::string& out, std::string_view text, std::string_view lineBreak = "\n");
std::string CleanText(std::string_view text);

}  // namespace orv::base::text

#include "base/Utf8.h"

namespace orv::base::text {

template <typename Visit>
void ForEachCleanChar(std::string_view text, Visit&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t c = utf8::DecodeNext(text, i);
        switch (Classify(c)) {
            case CharFate::Drop:
                break;
            case CharFate::LineBreak:
                visit(U'\n', std::string_view("\n"));
                break;
            case CharFate::Keep:
                if (c == utf8::Replacement && !utf8::IsEncodedReplacement(text, start, i)) {
                    visit(c, std::string_view("\xEF\xBF\xBD"));
                } else {
                    visit(c, text.substr(start, i - start));
                }
                break;
        }
    }
}

}  // namespace orv::base::text
