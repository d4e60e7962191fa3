// Relaxed JSON string escaping for delta text.
#include "export/delta/DeltaJsonString.h"

#include <array>

#include "export/delta/Utf8Text.h"

namespace orv::exporting::delta {
namespace {

// Bytes that cannot be copied as they are: control characters, the quote, the backslash and every non-ASCII byte
// (checked for well-formed UTF-8 before it is copied).
constexpr std::array<bool, 256> MakeStops() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
    for (int c = 0x80; c < 0x100; ++c) t[static_cast<std::size_t>(c)] = true;
    t['"'] = true;
    t['\\'] = true;
    return t;
}
// Built at compile time, so the copying loop needs one table read per byte.
constexpr std::array<bool, 256> kStop = MakeStops();

void AppendControl(std::string& out, unsigned char c) {
    switch (c) {
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default: {
            const char* hex = "0123456789abcdef";
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
}

}  // namespace

// Copies stretches of ordinary bytes in one append and stops only at bytes marked in kStop. The
// text a"b is written as "a\"b" with its outer quotes.
void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = i;
        while (i < n && !kStop[p[i]]) ++i;
        out.append(text.data() + run, i - run);
        if (i >= n) break;
        unsigned char b = p[i];
        if (b >= 0x80) {
            std::size_t start = i;
            char32_t cp = utf8::DecodeNext(text, i);
            // DecodeNext returns the replacement character for malformed bytes, but also when the
            // text really contains U+FFFD. The second test tells the two apart, so a real one is
            // copied like other text.
            bool genuine = cp != utf8::Replacement || utf8::IsEncodedReplacement(text, start, i);
            if (genuine) {
                out.append(text.data() + start, i - start);
            } else {
                utf8::Append(out, utf8::Replacement);
            }
            // Decoding has already moved i past the bytes it consumed; going on to the increment
            // below would lose the next byte.
            continue;
        }
        if (b == '"' || b == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(b));
        } else {
            AppendControl(out, b);
        }
        ++i;
    }
    out.push_back('"');
}

}  // namespace orv::exporting::delta
