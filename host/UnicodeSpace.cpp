// White space as Unicode defines it (the space separators, the line and paragraph separators and the
// ASCII/Latin-1 controls that count as space), recognised directly in UTF-8 bytes.
#include "host/UnicodeSpace.h"

#include "base/Utf8.h"

namespace orv::host {

namespace utf8 = base::utf8;

std::size_t WhiteSpaceAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    std::size_t next = pos;
    return utf8::IsWhiteSpace(utf8::DecodeNext(text, next)) ? next - pos : 0;
}

std::size_t WhiteSpaceBefore(std::string_view text, std::size_t end) {
    // Every white-space character is at most three bytes long in UTF-8: find the lead byte, then decode forwards.
    for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
        const std::size_t start = end - length;
        if (utf8::IsContinuation(static_cast<unsigned char>(text[start]))) continue;
        std::size_t next = start;
        const char32_t c = utf8::DecodeNext(text, next);
        return next == end && utf8::IsWhiteSpace(c) ? length : 0;
    }
    return 0;
}

std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos) {
    while (std::size_t n = WhiteSpaceAt(text, pos)) pos += n;
    return pos;
}

std::size_t SkipWhiteSpaceAndCommas(std::string_view text, std::size_t pos) {
    for (;;) {
        if (std::size_t n = WhiteSpaceAt(text, pos)) {
            pos += n;
        } else if (pos < text.size() && text[pos] == ',') {
            ++pos;
        } else {
            return pos;
        }
    }
}

std::string_view TrimWhiteSpace(std::string_view text) {
    std::size_t begin = SkipWhiteSpace(text, 0);
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t n = WhiteSpaceBefore(text, end);
        if (n == 0) break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

}  // namespace orv::host
