// The Delta walk over the pull reader, writing straight into the caller's buffer.
#include "app/search/DeltaPlainText.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ByteScan.h"
#include "base/Utf8.h"
#include "json/JsonError.h"
#include "json/JsonReader.h"

namespace orv::app {

namespace {

constexpr char16_t kEmbed = u'\uFFFC';

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

char16_t Hex4(std::string_view raw, std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4 && at + i < raw.size(); ++i) value = value * 16 + HexValue(raw[at + i]);
    return static_cast<char16_t>(value);
}

// Copies the run of plain ASCII at raw[i] (up to an escape, a byte of 0x80 or above, or the end) to out[n] as
// UTF-16 units, moving both on. Sixteen bytes go at a time where the build has SSE2: widened and stored before they
// are looked at, and kept up to the first byte that ends the run, whose units the caller then overwrites. The
// stores stay in the buffer: every unit written stands for at least one byte of input, and sixteen more bytes
// follow i.
void CopyPlainRun(std::string_view raw, std::size_t& i, char16_t* out, std::size_t& n) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i backslash = _mm_set1_epi8('\\');
    while (i + 16 <= raw.size()) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.data() + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 8), _mm_unpackhi_epi8(bytes, zero));
        // movemask takes each byte's top bit, so the high bytes need no compare of their own.
        const auto stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, backslash))));
        if (stops != 0) {
            const auto plain = static_cast<std::size_t>(__builtin_ctz(stops));
            i += plain;
            n += plain;
            return;
        }
        i += 16;
        n += 16;
    }
#endif
    const std::size_t end = base::FindByteOrHigh(raw.data(), i, raw.size(), '\\');
    for (; i < end; ++i) out[n++] = static_cast<unsigned char>(raw[i]);
}

// Writes the string token's text (escapes resolved, the reader having validated them) at out; answers the units
// written. Never writes more units than raw has bytes. A lone surrogate escape becomes U+FFFD, as the reader's own
// strings have it.
std::size_t WriteString(std::string_view raw, char16_t* out) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < raw.size();) {
        // Prose is long runs of ASCII between a newline escape or a curly quote.
        CopyPlainRun(raw, i, out, n);
        if (i >= raw.size()) break;
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (byte == '\\' && i + 1 < raw.size()) {
            const char e = raw[i + 1];
            i += 2;
            switch (e) {
                case 'n': out[n++] = u'\n'; break;
                case 't': out[n++] = u'\t'; break;
                case 'r': out[n++] = u'\r'; break;
                case 'b': out[n++] = u'\b'; break;
                case 'f': out[n++] = u'\f'; break;
                case 'u': {
                    const char16_t unit = Hex4(raw, i);
                    i += 4;
                    if (unit >= 0xD800 && unit <= 0xDBFF && i + 6 <= raw.size() && raw[i] == '\\' &&
                        raw[i + 1] == 'u') {
                        const char16_t low = Hex4(raw, i + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            out[n++] = unit;
                            out[n++] = low;
                            i += 6;
                            break;
                        }
                    }
                    out[n++] = (unit >= 0xD800 && unit <= 0xDFFF) ? u'\uFFFD' : unit;
                    break;
                }
                default: out[n++] = static_cast<char16_t>(e); break;  // \" \\ \/
            }
        } else if (byte < 0x80) {
            out[n++] = byte;
            ++i;
        } else {
            const std::uint32_t cp = base::utf8::DecodeNext(raw, i);
            if (cp < 0x10000) {
                out[n++] = static_cast<char16_t>(cp);
            } else {
                out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
                out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            }
        }
    }
    return n;
}

// A member name compared after unescaping; names that need no unescaping are compared as they stand.
bool NameIs(const json::JsonReader& reader, std::u16string_view expected) {
    const std::string_view raw = reader.RawValue();
    if (!reader.ValueIsEscaped()) {
        return raw.size() == expected.size() && std::equal(raw.begin(), raw.end(), expected.begin());
    }
    std::u16string name(raw.size(), u'\0');
    name.resize(WriteString(raw, name.data()));
    return name == expected;
}

}  // namespace

std::size_t DeltaPlainText::Extract(std::string_view utf8Json, std::u16string& buffer) {
    if (buffer.size() < utf8Json.size()) buffer.resize(std::max(buffer.size() * 2, utf8Json.size()));
    char16_t* out = buffer.data();
    std::size_t length = 0;
    try {
        json::JsonReader reader(utf8Json);
        if (!reader.Read() || reader.Token() != json::TokenType::StartObject) return 0;
        while (reader.Read() && reader.Token() == json::TokenType::PropertyName) {
            const bool isOps = NameIs(reader, u"ops");
            reader.Read();
            if (!isOps || reader.Token() != json::TokenType::StartArray) {
                reader.Skip();
                continue;
            }
            while (reader.Read() && reader.Token() != json::TokenType::EndArray) {
                if (reader.Token() != json::TokenType::StartObject) {
                    reader.Skip();
                    continue;
                }
                while (reader.Read() && reader.Token() == json::TokenType::PropertyName) {
                    const bool isInsert = NameIs(reader, u"insert");
                    reader.Read();
                    if (isInsert && reader.Token() == json::TokenType::String) {
                        length += WriteString(reader.RawValue(), out + length);
                    } else if (isInsert && reader.Token() == json::TokenType::StartObject) {
                        out[length++] = kEmbed;
                        reader.Skip();
                    } else {
                        reader.Skip();
                    }
                }
            }
        }
        return length;
    } catch (const json::JsonError&) {
        return 0;
    }
}

std::u16string DeltaPlainText::Extract(const std::optional<std::string>& json) {
    if (!json || json->empty()) return {};
    std::u16string buffer;
    buffer.resize(Extract(*json, buffer));
    return buffer;
}

}  // namespace orv::app
