// Applies the document text rule to whole strings, copying untouched stretches as they are.
#include "base/CleanText.h"

namespace orv::base::text {
namespace {

// Printable ASCII and the three kept controls pass unchanged; most of a book is made of nothing else.
bool PassesAsIs(unsigned char b) noexcept {
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
}

}  // namespace

void AppendClean(std::string& out, std::string_view text, std::string_view lineBreak) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && PassesAsIs(static_cast<unsigned char>(text[run])) && text[run] != '\n') ++run;
        out.append(text, i, run - i);
        if (run == text.size()) break;
        // Up to the next stretch that passes as it is, character by character.
        std::size_t end = run + 1;
        while (end < text.size() && !PassesAsIs(static_cast<unsigned char>(text[end]))) ++end;
        ForEachCleanChar(text.substr(run, end - run), [&](char32_t c, std::string_view bytes) {
            if (c == U'\n') {
                out += lineBreak;
            } else {
                out += bytes;
            }
        });
        i = end;
    }
}

std::string CleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendClean(out, text);
    return out;
}

}  // namespace orv::base::text
