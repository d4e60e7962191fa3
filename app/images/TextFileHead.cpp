// Reads the head of a text file, decoding UTF-8, UTF-16 or UTF-32 as its byte-order mark says.
#include "app/images/TextFileHead.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

#include "base/Errors.h"
#include "base/Utf8.h"

namespace orv::app {

namespace {

// Turns the start of a file into UTF-8, whatever Unicode encoding it is stored in. ReadFileHead
// reads one block of bytes, picks the encoding from the byte-order mark, then decodes one code
// point at a time until the bytes or the limit run out. The limit counts UTF-16 units, so the
// block is sized for the widest encoding. Broken UTF-16 and UTF-32 values become U+FFFD, and a
// file that cannot be opened raises IoError.
enum class TextEncoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

}  // namespace

std::string ReadFileHead(const std::filesystem::path& path, std::size_t count) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw base::IoError("Could not read the file.");
    // Four bytes a character is the most any supported encoding needs, plus a byte-order mark.
    std::string bytes(count * 4 + 4, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the block is normal; cutting to gcount keeps the padding zeros out of
    // the text.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));

    auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < mark.size()) return false;
        return std::equal(mark.begin(), mark.end(), bytes.begin(),
                          [](unsigned char m, char b) { return m == static_cast<unsigned char>(b); });
    };
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t i = 0;
    // This mark begins with the UTF-16 mark FF FE, so it must be tested first, or the file would
    // be read as UTF-16.
    if (startsWith({0xFF, 0xFE, 0x00, 0x00})) {
        encoding = TextEncoding::Utf32Le;
        i = 4;
    } else if (startsWith({0x00, 0x00, 0xFE, 0xFF})) {
        encoding = TextEncoding::Utf32Be;
        i = 4;
    } else if (startsWith({0xEF, 0xBB, 0xBF})) {
        i = 3;
    } else if (startsWith({0xFF, 0xFE})) {
        encoding = TextEncoding::Utf16Le;
        i = 2;
    } else if (startsWith({0xFE, 0xFF})) {
        encoding = TextEncoding::Utf16Be;
        i = 2;
    }

    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended, which would
    // spoil the shifts below.
    auto byteAt = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[k])); };
    std::string text;
    std::size_t units = 0;
    while (i < bytes.size() && units < count) {
        char32_t cp = 0;
        switch (encoding) {
            case TextEncoding::Utf8:
                cp = base::utf8::DecodeNext(bytes, i);
                break;
            case TextEncoding::Utf16Le:
            case TextEncoding::Utf16Be: {
                if (i + 2 > bytes.size()) return text;
                const bool le = encoding == TextEncoding::Utf16Le;
                auto unitAt = [&](std::size_t k) {
                    return le ? (byteAt(k) | (byteAt(k + 1) << 8)) : ((byteAt(k) << 8) | byteAt(k + 1));
                };
                cp = unitAt(i);
                i += 2;
                if (cp >= 0xD800 && cp <= 0xDBFF && i + 2 <= bytes.size()) {
                    const char32_t low = unitAt(i);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        // Each half gives ten bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        i += 2;
                    }
                }
                // A surrogate left here had no partner; the unit after it was not consumed and is
                // decoded by itself next.
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                break;
            }
            case TextEncoding::Utf32Le:
            case TextEncoding::Utf32Be: {
                if (i + 4 > bytes.size()) return text;
                cp = encoding == TextEncoding::Utf32Le
                         ? (byteAt(i) | (byteAt(i + 1) << 8) | (byteAt(i + 2) << 16) | (byteAt(i + 3) << 24))
                         : ((byteAt(i) << 24) | (byteAt(i + 1) << 16) | (byteAt(i + 2) << 8) | byteAt(i + 3));
                i += 4;
                if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
                break;
            }
        }
        const std::size_t width = cp >= 0x10000 ? 2 : 1;
        // A two-unit character is not split: with count 5 and 4 units used, it is left out.
        if (units + width > count) break;
        units += width;
        base::utf8::Append(text, cp);
    }
    return text;
}

}  // namespace orv::app
