// The pull reader: a validating tokenizer over one complete text, and the typed value getters.
#include "json/JsonReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ByteScan.h"
#include "base/Utf8.h"
#include "json/DateTime.h"
#include "json/JsonError.h"

namespace orv::json {
namespace {

// Bytes that end a run of plain string content: the closing quote, a backslash and control characters.
constexpr std::array<bool, 256> MakeStringStops() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
    t['"'] = true;
    t['\\'] = true;
    return t;
}
constexpr std::array<bool, 256> kStringStop = MakeStringStops();

// Stops at '\\' and bytes of 0x80 and above (the runs GetString copies unchanged from ill-formed text).
std::size_t ScanPlainAscii(const unsigned char* p, std::size_t i, std::size_t n) noexcept {
    while (i < n && p[i] < 0x80 && p[i] != '\\') ++i;
    return i;
}

constexpr std::string_view kOpenContainerAtEnd =
    "Expected depth to be zero at the end of the JSON payload. There is an open JSON object or array that should be "
    "closed.";

bool IsWhite(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

constexpr std::array<signed char, 256> MakeHexValues() {
    std::array<signed char, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'A' + 10);
    return t;
}
constexpr std::array<signed char, 256> kHexValues = MakeHexValues();

// What follows a backslash: 0 not an escape, 'u' four hex digits, otherwise the byte the escape stands for.
constexpr std::array<char, 256> MakeEscapes() {
    std::array<char, 256> t{};
    t['"'] = '"';
    t['\\'] = '\\';
    t['/'] = '/';
    t['b'] = '\b';
    t['f'] = '\f';
    t['n'] = '\n';
    t['r'] = '\r';
    t['t'] = '\t';
    t['u'] = 'u';
    return t;
}
constexpr std::array<char, 256> kEscapes = MakeEscapes();

int HexValue(char c) noexcept {
    return kHexValues[static_cast<unsigned char>(c)];
}

std::string Printable(char c) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) return std::string(1, c);
    const char* hex = "0123456789ABCDEF";
    return std::string("0x") + hex[b >> 4] + hex[b & 0xF];
}

// Decimal exponent of the leading significant digit of a valid JSON number text, to tell overflow from underflow.
long LeadingExponent(std::string_view num) {
    std::size_t i = (num[0] == '-') ? 1 : 0;
    long intDigits = 0;
    bool seenNonZero = false;
    for (; i < num.size() && IsDigit(num[i]); ++i) {
        if (num[i] != '0') seenNonZero = true;
        if (seenNonZero) ++intDigits;
    }
    long lead = intDigits;
    if (i < num.size() && num[i] == '.') {
        ++i;
        long zeros = 0;
        for (; i < num.size() && IsDigit(num[i]); ++i) {
            if (!seenNonZero) {
                if (num[i] == '0')
                    ++zeros;
                else
                    seenNonZero = true;
            }
        }
        if (intDigits == 0) lead = -zeros;
    }
    if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
        ++i;
        bool neg = num[i] == '-';
        if (num[i] == '+' || num[i] == '-') ++i;
        long e = 0;
        for (; i < num.size() && IsDigit(num[i]); ++i) e = std::min(e * 10 + (num[i] - '0'), 100'000'000L);
        lead += neg ? -e : e;
    }
    return lead;
}

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A number text the tokenizer has checked, read as a double without a library call when that is exact: with at
// most fifteen significant digits and a decimal exponent within 22, both the digits and the power of ten are exact
// doubles, and one correctly rounded multiplication or division gives the correctly rounded value. False leaves
// the text to from_chars.
bool TryExactDouble(std::string_view raw, double& value) noexcept {
    const char* p = raw.data();
    const char* const end = p + raw.size();
    const bool negative = *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int count = 0;  // digits taken into `digits`, leading zeros aside
    int scale = 0;  // the power of ten `digits` is to be multiplied by
    for (; p != end && IsDigit(*p); ++p) {
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
        count += digits != 0;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && IsDigit(*p); ++p) {
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
            count += digits != 0;
            --scale;
        }
    }
    if (count > 15) return false;
    if (p != end) {
        // An exponent: 'e' or 'E', an optional sign and digits, as the tokenizer has checked.
        ++p;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        int exponent = 0;
        for (; p != end; ++p) {
            if (exponent > 1000) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        scale += down ? -exponent : exponent;
    }
    if (scale < -22 || scale > 22) return false;
    const auto magnitude = static_cast<double>(digits);
    value = scale < 0 ? magnitude / kExactPowersOfTen[static_cast<std::size_t>(-scale)]
                      : magnitude * kExactPowersOfTen[static_cast<std::size_t>(scale)];
    if (negative) value = -value;
    return true;
}

template <class F>
F ParseFloating(std::string_view raw, const char* typeName) {
    F value{};
    if constexpr (std::is_same_v<F, double>) {
        if (TryExactDouble(raw, value)) return value;
    }
    auto res = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (res.ec == std::errc::result_out_of_range && res.ptr == raw.data() + raw.size()) {
        // Too small to represent reads as zero; too large is refused, as it would not be finite.
        if (LeadingExponent(raw) <= 0) return raw[0] == '-' ? -F(0) : F(0);
    } else if (res.ec == std::errc() && res.ptr == raw.data() + raw.size() && std::isfinite(value)) {
        return value;
    }
    throw JsonError(
        ErrorKind::ReaderFormat,
        std::string("Either the JSON value is not in a supported format, or is out of bounds for a ") + typeName + ".");
}

[[noreturn]] void ThrowIntegerFormat(const char* typeName) {
    throw JsonError(ErrorKind::ReaderFormat,
                    std::string("Either the JSON value is not in a supported format, or is out of bounds for an ") +
                        typeName + ".");
}

// The tokenizer has checked the number's form (sign, digits, no leading zero), so up to eighteen digits are summed
// in place; a fraction or an exponent is refused at its first byte. Longer texts take from_chars and its range check.
template <class I>
I ParseInteger(std::string_view raw, const char* typeName) {
    const char* p = raw.data();
    const char* const end = p + raw.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    if (end - p <= 18) {
        std::uint64_t magnitude = 0;
        for (; p != end; ++p) {
            const auto digit = static_cast<unsigned>(*p - '0');
            if (digit > 9) ThrowIntegerFormat(typeName);
            magnitude = magnitude * 10 + digit;
        }
        const auto value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max())
            ThrowIntegerFormat(typeName);
        return static_cast<I>(value);
    }
    I value{};
    auto res = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (res.ec != std::errc() || res.ptr != raw.data() + raw.size()) ThrowIntegerFormat(typeName);
    return value;
}

// The value of four hex digits already checked to be hex digits.
std::uint32_t Hex4(const unsigned char* p) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        // All four at once: a digit's low nibble is its value, and a letter of either case (bit 6 set) adds nine.
        std::uint32_t x = 0;
        std::memcpy(&x, p, 4);
        x = (x & 0x0F0F0F0Fu) + ((x >> 6) & 0x01010101u) * 9;
        return ((x & 0xFFu) << 12) | (((x >> 8) & 0xFFu) << 8) | (((x >> 16) & 0xFFu) << 4) | (x >> 24);
    } else {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 4) | static_cast<std::uint32_t>(kHexValues[p[k]]);
        return v;
    }
}

bool AreHex4(const unsigned char* p) noexcept {
    return (kHexValues[p[0]] | kHexValues[p[1]] | kHexValues[p[2]] | kHexValues[p[3]]) >= 0;
}

// Writes the UTF-8 form of a code point at d and returns the end.
char* PutUtf8(char* d, std::uint32_t cp) noexcept {
    if (cp < 0x80) {
        *d++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *d++ = static_cast<char>(0xC0 | (cp >> 6));
        *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *d++ = static_cast<char>(0xE0 | (cp >> 12));
        *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *d++ = static_cast<char>(0xF0 | (cp >> 18));
        *d++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *d++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *d++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return d;
}

// The code point of a \u escape whose four digits start at p[0], p[-2] being its backslash; `i` is just past the
// escape and moves past a low surrogate that pairs with it. A surrogate without its partner reads as U+FFFD.
// `end` bounds the bytes that may be looked at.
[[gnu::always_inline]] inline std::uint32_t UnicodeEscape(const unsigned char* p, std::size_t& i,
                                                          const unsigned char* text, std::size_t end) noexcept {
    const std::uint32_t unit = Hex4(p);
    if (unit < 0xD800 || unit > 0xDFFF) [[likely]]
        return unit;
    if (unit <= 0xDBFF && i + 6 <= end && text[i] == '\\' && text[i + 1] == 'u' && AreHex4(text + i + 2)) {
        const std::uint32_t low = Hex4(text + i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
            i += 6;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return 0xFFFD;
}

// What one pass over a string's content found. Each is handed back on its own: copied out of one struct, the flags
// were read back as a pair right after being stored one by one, which stalls the load.
struct StringScan {
    std::size_t& End;  // the closing quote
    bool& Escaped;
    bool& High;  // a byte of 0x80 or above
    std::size_t& DecodedSize;
};

// The decoded size of a string too long to be kept decoded (see kLongestDecoded).
constexpr std::size_t kNotDecoded = static_cast<std::size_t>(-1);
// Strings up to this length are decoded while scanned; longer ones (images and map chunks as Base64) are decoded
// straight into their value when it is read, which spares a copy of megabytes and keeps the buffer cache-sized.
constexpr std::size_t kLongestDecoded = 32 * 1024;

}  // namespace

char* JsonReader::GrowDecoded(std::size_t used, std::size_t need) {
    if (decodedCapacity_ - used < need) {
        const std::size_t capacity = std::max({decodedCapacity_ * 2, used + need, std::size_t{256}});
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (used != 0) std::memcpy(grown.get(), decoded_.get(), used);
        decoded_ = std::move(grown);
        decodedCapacity_ = capacity;
    }
    return decoded_.get() + used;
}

namespace {

// The room asked for ahead of the decoding position when `left` bytes of text remain: what one window writes at most
// (its 64 bytes, an escape reaching past it and a 16-byte store running over), plus a stretch of what may follow so
// that the buffer is not asked again at every window.
constexpr std::size_t RoomFor(std::size_t left) noexcept {
    return 128 + (left < 4096 ? left : 4096);
}

// A string is looked at 64 bytes at a time: one mask of the window's stops ('"', '\\' and control bytes) is walked bit
// by bit, so a text dense with escapes (a Quill Delta inside a string) finds each next stop from the mask in hand
// instead of loading and comparing again after every escape.
constexpr std::size_t kWindow = 64;

struct WindowMasks {
    std::uint64_t Stops = 0;
    std::uint64_t High = 0;  // bytes of 0x80 and above
};

template <bool Vector>
inline WindowMasks MasksOf(const unsigned char* p) noexcept {
#if defined(__SSE2__)
    if constexpr (Vector) {
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i control = _mm_set1_epi8(0x1F);
        WindowMasks m;
#pragma GCC unroll 4
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
            const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                             _mm_cmpeq_epi8(_mm_min_epu8(v, control), v));
            m.Stops |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (part * 16);
            m.High |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (part * 16);
        }
        return m;
    }
#endif
    WindowMasks m;
    for (std::size_t k = 0; k < kWindow; ++k) {
        m.Stops |= static_cast<std::uint64_t>(kStringStop[p[k]]) << k;
        m.High |= static_cast<std::uint64_t>(p[k] >> 7) << k;
    }
    return m;
}

// Copies a plain run of n bytes. With `roomy` (sixteen bytes may be read past the run's end) it moves sixteen bytes at
// a time, the last move running over: the decode buffer always has room for that, and what lies past the run is
// written over next.
template <bool Vector>
inline void CopyRun(char* d, const unsigned char* s, std::size_t n, bool roomy) noexcept {
#if defined(__SSE2__)
    if constexpr (Vector) {
        if (roomy) {
            // Runs between escapes are mostly short: the first sixteen bytes go without a loop test.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
            for (std::size_t j = 16; j < n; j += 16) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j)));
            }
            return;
        }
    }
#endif
    (void)roomy;
    std::memcpy(d, s, n);
}

#if defined(__SSE2__)
// The quote and the other stops (backslash, control bytes) among the 32 bytes at p.
inline void StopsOf32(const unsigned char* p, std::uint32_t& quotes, std::uint32_t& others) noexcept {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const auto quotesOf = [](__m128i v) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
    };
    const auto othersOf = [](__m128i v) {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v))));
    };
    quotes = quotesOf(lo) | (quotesOf(hi) << 16);
    others = othersOf(lo) | (othersOf(hi) << 16);
}

// The bytes of 0x80 and above among the 32 bytes at p.
inline std::uint32_t HighsOf32(const unsigned char* p) noexcept {
    return static_cast<std::uint32_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))) |
        (static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)))) << 16));
}

// The common case settled in one look at 32 bytes: a short string with no escape, no control byte and its closing
// quote in view (names, numbers in words, dates, most titles). False leaves the string to the full scan.
inline bool ScanShortPlainString(const unsigned char* text, std::size_t size, std::size_t start, std::size_t& end,
                                 bool& high) noexcept {
    if (start + 32 > size) return false;
    std::uint32_t quotes = 0;
    std::uint32_t others = 0;
    StopsOf32(text + start, quotes, others);
    const std::uint32_t before = (quotes & (~quotes + 1)) - 1;
    if (quotes == 0 || (others & before) != 0) return false;
    const std::uint32_t highs = HighsOf32(text + start);
    end = start + static_cast<std::size_t>(__builtin_ctz(quotes));
    high = (highs & before) != 0;
    return true;
}

// A string whose first 32 bytes are plain content (prose), looked at 32 bytes at a time. True with `end` at the
// closing quote; false with `end` at the first 32 bytes that hold a backslash or a control byte, or that would run
// past the text, everything before being plain content. `high` tells whether the content looked at holds a byte of
// 0x80 or above.
inline bool ScanPlainString(const unsigned char* text, std::size_t size, std::size_t start, std::size_t& end,
                            bool& high) noexcept {
    bool highBefore = false;
    std::size_t i = start;
    for (; i + 32 <= size; i += 32) {
        std::uint32_t quotes = 0;
        std::uint32_t others = 0;
        StopsOf32(text + i, quotes, others);
        if (quotes == 0) {
            if (others != 0) break;
            highBefore = highBefore || HighsOf32(text + i) != 0;
            continue;
        }
        const std::uint32_t before = (quotes & (~quotes + 1)) - 1;
        if ((others & before) != 0) break;
        end = i + static_cast<std::size_t>(__builtin_ctz(quotes));
        high = highBefore || (HighsOf32(text + i) & before) != 0;
        return true;
    }
    end = i;
    high = highBefore;
    return false;
}
#endif

#if defined(__SSE2__)
// A string of at most 31 bytes whose escapes are all of the two-byte kind, decoded in one look at the 32 bytes from
// `start` (line ends standing alone in a Quill delta, "\n", and short lines ending in one). The 64 bytes from `start`
// must be text and `out` must have room for 64: runs are moved 32 bytes at a time. True with `end` at the closing
// quote, `high` telling whether the content holds a byte of 0x80 or above and `decodedSize` the length written;
// false (a \u escape, a control byte, a longer string) leaves the string to the full scan.
inline bool DecodeShortString(const unsigned char* text, std::size_t start, char* out, std::size_t& end, bool& high,
                              std::size_t& decodedSize) noexcept {
    const unsigned char* p = text + start;
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const auto maskOf = [lo, hi](__m128i (*hit)(__m128i)) {
        return static_cast<std::uint32_t>(static_cast<unsigned>(_mm_movemask_epi8(hit(lo))) |
                                          (static_cast<unsigned>(_mm_movemask_epi8(hit(hi))) << 16));
    };
    const std::uint32_t quotes = maskOf([](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8('"')); });
    const std::uint32_t backslashes = maskOf([](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')); });
    // Every quote escaped (a document held in a string): the string goes on past these bytes.
    if ((quotes & ~(backslashes << 1)) == 0) return false;
    const std::uint32_t controls =
        maskOf([](__m128i v) { return _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v); });
    std::uint32_t stops = quotes | backslashes | controls;
    const auto highs = static_cast<std::uint32_t>(static_cast<unsigned>(_mm_movemask_epi8(lo)) |
                                                  (static_cast<unsigned>(_mm_movemask_epi8(hi)) << 16));
    char* d = out;
    std::size_t k = 0;  // the first byte not taken yet
    while (stops != 0) {
        const auto s = static_cast<std::size_t>(__builtin_ctz(stops));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 16)));
        d += s - k;
        if (p[s] == '"') {
            end = start + s;
            high = (highs & ((std::uint32_t{1} << s) - 1)) != 0;
            decodedSize = static_cast<std::size_t>(d - out);
            return true;
        }
        if (p[s] != '\\' || s + 2 >= 32) return false;
        const char meaning = kEscapes[p[s + 1]];
        if (meaning == 0 || meaning == 'u') return false;
        *d++ = meaning;
        k = s + 2;
        stops &= ~std::uint32_t{0} << k;
    }
    return false;
}
#endif

// Whether a \u escape is "00" and a digit from 0 to 7 (U+0000 to U+007F, what a writer escapes to keep markup inert:
// '"', '&', '<', '>', '\'', '+'), settled in one compare. `digits` holds its four hex digits as loaded, `low` the value
// of the last one (-1 when it is not a hex digit).
inline bool IsAsciiUnicodeEscape(std::uint32_t digits, int low) noexcept {
    return std::endian::native == std::endian::little && (digits & 0xF8FFFFu) == 0x303030u && low >= 0;
}
// The byte such an escape stands for.
inline char AsciiOfUnicodeEscape(std::uint32_t digits, int low) noexcept {
    return static_cast<char>(((digits >> 12) & 0x70u) | static_cast<unsigned>(low));
}

// Writes the character of the escape whose backslash is text[at] at d, and returns the index just past the escape, or
// 0 when it is malformed or cut off by the end of the text (`size`). The byte after the backslash must be text; with
// `roomy`, so must the five after it.
[[gnu::always_inline]] inline std::size_t PutEscapeAt(const unsigned char* text, std::size_t size, std::size_t at,
                                                      char*& d, bool roomy) noexcept {
    const unsigned char kind = text[at + 1];
    if (kind != 'u') {
        const char meaning = kEscapes[kind];
        if (meaning == 0) return 0;
        *d++ = meaning;
        return at + 2;
    }
    if (!roomy && at + 6 > size) return 0;
    std::size_t next = at + 6;
    std::uint32_t digits = 0;
    std::memcpy(&digits, text + at + 2, 4);
    const int low = kHexValues[text[at + 5]];
    if (IsAsciiUnicodeEscape(digits, low)) [[likely]] {
        *d++ = AsciiOfUnicodeEscape(digits, low);
        return next;
    }
    if (!AreHex4(text + at + 2)) return 0;
    d = PutUtf8(d, UnicodeEscape(text + at + 2, next, text, size));
    return next;
}

// One pass over a string's content from `start`: finds the closing quote, checks every escape and, once the first
// backslash shows up, writes the content with its escapes resolved through `grow` (see JsonReader::GrowDecoded).
// A plain string is never copied. False when the string is malformed or the text ends inside it: the byte-exact
// error is then left to the walk. Nothing at or after the end of the text is read.
// `from` (at or after `start`) is where the look begins: the content before it is known to be plain, and `high` tells
// whether it holds a byte of 0x80 or above.
template <bool Vector, class Grow>
bool ScanString(const unsigned char* text, std::size_t size, std::size_t start, std::size_t from, bool high,
                StringScan& scan, Grow&& grow) {
    std::size_t i = from;  // where the current window begins
    char* base = nullptr;  // the decode buffer, once the first escape is met
    char* d = nullptr;
    char* limit = nullptr;
    bool tooLong = false;
    char scratch[8];
    unsigned char padded[kWindow];
    while (i < size) {
        const bool whole = size - i >= kWindow;
        const unsigned char* p = text + i;
        if (!whole) {
            // The last bytes of the text, padded with spaces, which are never stops.
            std::memset(padded, ' ', kWindow);
            std::memcpy(padded, p, size - i);
            p = padded;
        }
        const WindowMasks m = MasksOf<Vector>(p);
        if (base != nullptr && limit - d < 128) [[unlikely]] {
            if (d - base >= static_cast<std::ptrdiff_t>(kLongestDecoded)) {
                // Past this length the buffer would only add a copy and fresh pages: from here on the escapes are
                // only checked (their output goes to a scratch of a few bytes), and the value is decoded when asked
                // for.
                tooLong = true;
                base = nullptr;
                d = scratch;
            } else {
                const auto used = static_cast<std::size_t>(d - base);
                const std::size_t need = RoomFor(size - i);
                d = grow(used, need);
                base = d - used;
                limit = d + need;
            }
        }
        std::uint64_t stops = m.Stops;
        std::size_t k = 0;  // the first byte of the window not taken yet
        // Sixteen bytes past the window are still text: runs copy in whole moves and escapes need no end check.
        const bool roomy = i + kWindow + 16 <= size;
        for (;;) {
            if (roomy && base != nullptr) {
                // Decoding, with text to spare past the window: the walk that dense escapes (a Quill Delta inside a
                // string) spend their time in, with only the tests that can fail here.
                const unsigned char* w = text + i;
                std::size_t next = 0;
                for (;;) {
                    if (stops == 0) {
                        CopyRun<Vector>(d, w + k, kWindow - k, true);
                        d += kWindow - k;
                        next = kWindow;
                        break;
                    }
                    const auto s = static_cast<std::size_t>(static_cast<unsigned>(__builtin_ctzll(stops)));
                    CopyRun<Vector>(d, w + k, s - k, true);
                    d += s - k;
                    if (w[s] != '\\') [[unlikely]] {
                        if (w[s] != '"') return false;
                        scan.End = i + s;
                        scan.High = high || (m.High & ((std::uint64_t{1} << s) - 1)) != 0;
                        scan.Escaped = true;
                        scan.DecodedSize = static_cast<std::size_t>(d - base);
                        return true;
                    }
                    // The two common escapes spelled out, each with its own length, so that neither pays for the
                    // other's checks; anything else goes through the general decoder.
                    const unsigned char kind = w[s + 1];
                    std::uint32_t digits = 0;
                    std::memcpy(&digits, w + s + 2, 4);
                    const int low = kHexValues[w[s + 5]];
                    if (kind == 'u' && IsAsciiUnicodeEscape(digits, low)) {
                        *d++ = AsciiOfUnicodeEscape(digits, low);
                        next = s + 6;
                    } else if (kind != 'u' && kEscapes[kind] != 0) {
                        *d++ = kEscapes[kind];
                        next = s + 2;
                    } else {
                        const std::size_t after = PutEscapeAt(text, size, i + s, d, true);
                        if (after == 0) return false;
                        next = after - i;
                    }
                    if (next >= kWindow) break;
                    k = next;
                    stops &= ~std::uint64_t{0} << k;
                }
                high = high || m.High != 0;
                i += next;
                break;
            }
            if (stops == 0) {
                if (!whole) return false;  // the text ends inside the string
                if (base != nullptr) {
                    CopyRun<Vector>(d, text + i + k, kWindow - k, roomy);
                    d += kWindow - k;
                }
                high = high || m.High != 0;
                i += kWindow;
                break;
            }
            const auto s = static_cast<std::size_t>(__builtin_ctzll(stops));
            const std::size_t at = i + s;
            if (base != nullptr) {
                CopyRun<Vector>(d, text + i + k, s - k, roomy);
                d += s - k;
            }
            const unsigned char c = text[at];
            if (c == '"') {
                // Bytes before the quote are content or escapes, and escapes are ASCII: the whole prefix can count.
                scan.End = at;
                scan.High = high || (m.High & ((std::uint64_t{1} << s) - 1)) != 0;
                scan.Escaped = base != nullptr || tooLong;
                scan.DecodedSize = tooLong ? kNotDecoded : base != nullptr ? static_cast<std::size_t>(d - base) : 0;
                return true;
            }
            if (c != '\\' || (!roomy && at + 1 >= size)) return false;
            if (tooLong) {
                d = scratch;
            } else if (base == nullptr) {
                // The first escape: the plain content before it is copied once, and decoding goes on from here.
                const std::size_t run = at - start;
                const std::size_t need = RoomFor(size - at);
                base = grow(0, run + need);
                std::memcpy(base, text + start, run);
                d = base + run;
                limit = d + need;
            }
            const std::size_t next = PutEscapeAt(text, size, at, d, roomy);
            if (next == 0) return false;
            if (next >= i + kWindow) {
                high = high || m.High != 0;
                i = next;  // the escape reaches past the window: the next one starts after it
                break;
            }
            k = next - i;
            stops &= ~std::uint64_t{0} << k;
        }
    }
    return false;
}

}  // namespace

std::string_view TokenTypeName(TokenType t) noexcept {
    switch (t) {
        case TokenType::None:
            return "None";
        case TokenType::StartObject:
            return "StartObject";
        case TokenType::EndObject:
            return "EndObject";
        case TokenType::StartArray:
            return "StartArray";
        case TokenType::EndArray:
            return "EndArray";
        case TokenType::PropertyName:
            return "PropertyName";
        case TokenType::String:
            return "String";
        case TokenType::Number:
            return "Number";
        case TokenType::True:
            return "True";
        case TokenType::False:
            return "False";
        case TokenType::Null:
            return "Null";
    }
    return "None";
}

void JsonReader::FailAt(std::size_t pos, std::string_view what) const {
    long line = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < pos && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    throw JsonError(ErrorKind::Format, std::string(what) + " LineNumber: " + std::to_string(line) +
                                           " | BytePositionInLine: " + std::to_string(pos - lineStart) + ".");
}

void JsonReader::Fail(std::string_view what) const {
    FailAt(pos_, what);
}

void JsonReader::FailOn(char c, std::string_view rest) const {
    Fail("'" + Printable(c) + "'" + std::string(rest));
}

void JsonReader::FailTooDeep(bool object) const {
    Fail("The maximum configured depth of " + std::to_string(MaxDepth) + " has been exceeded. Cannot read next JSON " +
         (object ? "object." : "array."));
}

void JsonReader::SkipWhitespaceRun() noexcept {
    while (pos_ < text_.size() && IsWhite(text_[pos_])) ++pos_;
}

bool JsonReader::Read() {
    if (expect_ == Expect::Done) return false;
    SkipWhitespace();
    if (pos_ >= text_.size()) {
        if (!started_)
            Fail("The input does not contain any JSON tokens. Expected the input to start with a valid JSON token.");
        Fail(kOpenContainerAtEnd);
    }
    started_ = true;
    escaped_ = false;
    char c = text_[pos_];
    auto closeContainer = [&](bool object) {
        --depth_;
        ++pos_;
        token_ = object ? TokenType::EndObject : TokenType::EndArray;
        tokenDepth_ = depth_;
        raw_ = {};
        expect_ = depth_ == 0 ? Expect::Done : Expect::CommaOrEnd;
    };
    switch (expect_) {
        case Expect::CommaOrEnd: {
            bool object = inObject_[static_cast<std::size_t>(depth_ - 1)];
            if (c == (object ? '}' : ']')) {
                closeContainer(object);
                return true;
            }
            if (c != ',') {
                FailOn(c, object ? " is invalid after a value. Expected either ',', '}'."
                                 : " is invalid after a value. Expected either ',', ']'.");
            }
            ++pos_;
            SkipWhitespace();
            if (pos_ >= text_.size()) {
                Fail(kOpenContainerAtEnd);
            }
            c = text_[pos_];
            if (object) {
                if (c == '}') Fail("The JSON object contains a trailing comma at the end which is not supported.");
                if (c != '"') FailOn(c, " is an invalid start of a property name. Expected a '\"'.");
                ReadStringToken(TokenType::PropertyName);
                return true;
            }
            if (c == ']') Fail("The JSON array contains a trailing comma at the end which is not supported.");
            ReadValueToken();
            return true;
        }
        case Expect::NameOrEnd:
            if (c == '}') {
                closeContainer(true);
                return true;
            }
            if (c != '"') FailOn(c, " is an invalid start of a property name. Expected a '\"'.");
            ReadStringToken(TokenType::PropertyName);
            return true;
        case Expect::ValueOrEnd:
            if (c == ']') {
                closeContainer(false);
                return true;
            }
            ReadValueToken();
            return true;
        case Expect::Value:
            ReadValueToken();
            return true;
        case Expect::Done:
            break;
    }
    return false;
}

bool JsonReader::ReadPlainPropertyNameAndValue(std::string_view name) {
    std::size_t at = pos_;
    if (expect_ == Expect::CommaOrEnd) {
        if (!inObject_[static_cast<std::size_t>(depth_ - 1)] || at >= text_.size() || text_[at] != ',') return false;
        ++at;
    } else if (expect_ != Expect::NameOrEnd) {
        return false;
    }
    const std::size_t n = name.size();
    if (text_.size() - at < n + 3) return false;
    const char* p = text_.data() + at;
    if (p[0] != '"' || p[n + 1] != '"' || p[n + 2] != ':' || !base::SameBytes(std::string_view(p + 1, n), name))
        return false;
    started_ = true;
    escaped_ = false;
    pos_ = at + n + 3;
    // The value follows at once: reading it here spares a second call and its dispatch on what is expected.
    SkipWhitespace();
    if (pos_ >= text_.size()) Fail(kOpenContainerAtEnd);
    ReadValueToken();
    return true;
}

void JsonReader::ReadValueToken() {
    char c = text_[pos_];
    tokenDepth_ = depth_;
    raw_ = {};
    if (c == '{' || c == '[') {
        if (depth_ >= MaxDepth) {
            FailTooDeep(c == '{');
        }
        inObject_[static_cast<std::size_t>(depth_++)] = c == '{';
        ++pos_;
        token_ = c == '{' ? TokenType::StartObject : TokenType::StartArray;
        expect_ = c == '{' ? Expect::NameOrEnd : Expect::ValueOrEnd;
        return;
    }
    if (c == '"') {
        ReadStringToken(TokenType::String);
    } else if (c == '-' || IsDigit(c)) {
        ReadNumberToken();
    } else if (c == 't') {
        ReadLiteral("true", TokenType::True);
    } else if (c == 'f') {
        ReadLiteral("false", TokenType::False);
    } else if (c == 'n') {
        ReadLiteral("null", TokenType::Null);
    } else {
        FailOn(c, " is an invalid start of a value.");
    }
    expect_ = depth_ == 0 ? Expect::Done : Expect::CommaOrEnd;
}

std::size_t JsonReader::WalkString(std::size_t start, bool& escaped, bool& high) {
    const std::size_t size = text_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    for (std::size_t at = start;; ++at) {
        if (at >= size) FailAt(start - 1, "Expected end of string, but instead reached end of data.");
        const unsigned char b = bytes[at];
        if (!kStringStop[b]) {
            high = high || b >= 0x80;
            continue;
        }
        if (b == '"') return at;
        pos_ = at;
        if (b < 0x20)
            Fail("'" + Printable(static_cast<char>(b)) +
                 "' is invalid within a JSON string. The string "
                 "should be correctly escaped.");
        escaped = true;
        ++pos_;
        if (pos_ >= size) FailAt(start - 1, "Expected end of string, but instead reached end of data.");
        const char e = text_[pos_];
        const char meaning = kEscapes[static_cast<unsigned char>(e)];
        if (meaning == 'u') {
            for (std::size_t k = 1; k <= 4; ++k) {
                if (pos_ + k >= size || HexValue(text_[pos_ + k]) < 0) {
                    FailAt(pos_ + k, "'" + (pos_ + k < size ? Printable(text_[pos_ + k]) : "") +
                                         "' is not a hex digit following '\\u' within a JSON string.");
                }
            }
            pos_ += 4;
        } else if (meaning == 0) {
            FailOn(e, " is an invalid escapable character within a JSON string.");
        }
        at = pos_;  // the escape's last byte
    }
}

std::size_t JsonReader::ScanLongString(std::size_t start, std::size_t from, bool highBefore) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    const auto grow = [this](std::size_t used, std::size_t need) {
        return decodedCapacity_ - used >= need ? decoded_.get() + used : GrowDecoded(used, need);
    };
    std::size_t end = 0;
    std::size_t decodedSize = 0;
    bool escaped = false;
    bool high = false;
#if defined(__SSE2__)
    if (!portable_ && from == start && text_.size() - start >= 32) {
        // Two common shapes that the short look leaves over, settled before the full scan: a longer plain string
        // (prose), and a short one with a line end in it.
        std::uint32_t quotes = 0;
        std::uint32_t others = 0;
        StopsOf32(bytes + start, quotes, others);
        if (quotes == 0 && others == 0) {
            if (ScanPlainString(bytes, text_.size(), start, end, high)) {
                escaped_ = false;
                highBytes_ = high;
                decodedReady_ = false;
                return end;
            }
            from = end;  // the full scan goes on from the first bytes that are not plain
            highBefore = high;
            high = false;
        } else if (quotes != 0 && ReadShortEscapedString(start, end)) {
            return end;
        }
    }
#endif
    StringScan scan{end, escaped, high, decodedSize};
    const bool scanned = portable_ ? ScanString<false>(bytes, text_.size(), start, from, highBefore, scan, grow)
                                   : ScanString<true>(bytes, text_.size(), start, from, highBefore, scan, grow);
    if (!scanned) {
        // Malformed: the walk stops at the first fault with its exact error.
        bool walkEscaped = false;
        bool walkHigh = false;
        end = WalkString(start, walkEscaped, walkHigh);
        escaped = walkEscaped;
        high = walkHigh;
    }
    decodedReady_ = scanned && escaped && decodedSize != kNotDecoded;
    decodedSize_ = decodedSize;
    escaped_ = escaped;
    highBytes_ = high;
    return end;
}

#if defined(__SSE2__)
bool JsonReader::ReadShortEscapedString(std::size_t start, std::size_t& end) {
    if (text_.size() - start < 64) return false;
    char* out = decodedCapacity_ >= 64 ? decoded_.get() : GrowDecoded(0, 64);
    bool high = false;
    std::size_t decodedSize = 0;
    if (!DecodeShortString(reinterpret_cast<const unsigned char*>(text_.data()), start, out, end, high, decodedSize))
        return false;
    decodedReady_ = true;
    decodedSize_ = decodedSize;
    escaped_ = true;
    highBytes_ = high;
    return true;
}
#endif

void JsonReader::ReadStringToken(TokenType as) {
    const std::size_t start = ++pos_;
    std::size_t end = 0;
#if defined(__SSE2__)
    bool high = false;
    if (!portable_ &&
        ScanShortPlainString(reinterpret_cast<const unsigned char*>(text_.data()), text_.size(), start, end, high)) {
        escaped_ = false;
        highBytes_ = high;
        decodedReady_ = false;
    } else
#endif
    {
        end = ScanLongString(start, start, false);
    }
    raw_ = std::string_view(text_.data() + start, end - start);
    pos_ = end;
    ++pos_;
    token_ = as;
    if (as == TokenType::PropertyName) {
        tokenDepth_ = depth_;
        SkipWhitespace();
        if (pos_ >= text_.size()) Fail("Expected a ':' after a property name, but instead reached end of data.");
        if (text_[pos_] != ':') FailOn(text_[pos_], " is invalid after a property name. Expected a ':'.");
        ++pos_;
        expect_ = Expect::Value;
    }
}

void JsonReader::ReadNumberToken() {
    const char* const first = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
    const char* p = first;
    const auto byteAt = [end](const char* q) { return q != end ? *q : '\0'; };
    const auto failOn = [&](const char* q, std::string_view what) {
        pos_ = static_cast<std::size_t>(q - text_.data());
        FailOn(byteAt(q), what);
    };
    integer_ = 0;  // "0" and "-0" are the only texts that skip the digit loop below
    integerKnown_ = true;
    if (*p == '-') ++p;  // the caller has seen '-' or a digit here
    if (byteAt(p) == '0') {
        ++p;
    } else if (IsDigit(byteAt(p))) {
        // The integer part's value is summed on the way, so that reading it as an integer needs no second pass.
        std::uint64_t magnitude = 0;
        const char* const digits = p;
        for (; p != end && IsDigit(*p); ++p) magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
        integerKnown_ = p - digits <= 18;
        if (integerKnown_) {
            const auto value = static_cast<std::int64_t>(magnitude);
            integer_ = *first == '-' ? -value : value;
        }
    } else {
        failOn(p, " is an invalid number: expected a digit.");
    }
    if (p != end && (*p == '.' || *p == 'e' || *p == 'E')) [[unlikely]] {
        integerKnown_ = false;
        if (*p == '.') {
            ++p;
            if (!IsDigit(byteAt(p))) failOn(p, " is an invalid number: expected a digit after the point.");
            while (p != end && IsDigit(*p)) ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (!IsDigit(byteAt(p))) failOn(p, " is an invalid number: expected a digit in the exponent.");
            while (p != end && IsDigit(*p)) ++p;
        }
    }
    if (p != end) {
        const char d = *p;
        if (d != ',' && d != '}' && d != ']' && !IsWhite(d))
            failOn(p, " is an invalid end of a number. Expected a delimiter.");
    }
    pos_ = static_cast<std::size_t>(p - text_.data());
    raw_ = std::string_view(first, static_cast<std::size_t>(p - first));
    token_ = TokenType::Number;
}

void JsonReader::ReadLiteral(std::string_view word, TokenType as) {
    // A null or a boolean stands in most records: two short loads settle it without a call to memcmp.
    if (text_.size() - pos_ < word.size() || !base::SameBytes(text_.substr(pos_, word.size()), word)) {
        std::size_t i = 0;
        while (i < word.size() && pos_ + i < text_.size() && text_[pos_ + i] == word[i]) ++i;
        FailAt(pos_ + i, "'" + std::string(text_.substr(pos_, i + 1)) +
                             "' is an invalid JSON literal. Expected the "
                             "literal '" +
                             std::string(word) + "'.");
    }
    pos_ += word.size();
    token_ = as;
}

void JsonReader::Skip() {
    if (token_ == TokenType::PropertyName) Read();
    if (token_ != TokenType::StartObject && token_ != TokenType::StartArray) return;
    int depth = tokenDepth_;
    while (Read()) {
        if ((token_ == TokenType::EndObject || token_ == TokenType::EndArray) && tokenDepth_ == depth) return;
    }
}

void JsonReader::RequireToken(TokenType a, std::string_view kind) const {
    if (token_ != a) {
        throw JsonError(ErrorKind::ReaderInvalidOperation, "Cannot get the value of a token type '" +
                                                               std::string(TokenTypeName(token_)) + "' as " +
                                                               std::string(kind) + ".");
    }
}

void JsonReader::RequireNumber(std::string_view kind) const {
    RequireToken(TokenType::Number, kind);
}

namespace {

// Writes the character of the escape at s[i] (just past its backslash) at d, moves i past the escape and returns
// the end of what was written. The tokenizer has checked the escape's form already.
char* PutEscape(std::string_view s, std::size_t& i, char* d) noexcept {
    const auto* text = reinterpret_cast<const unsigned char*>(s.data());
    const char e = kEscapes[text[i++]];
    if (e != 'u') {
        *d++ = e;
        return d;
    }
    i += 4;
    return PutUtf8(d, UnicodeEscape(text + i - 4, i, text, s.size()));
}

}  // namespace

std::string JsonReader::GetString() const {
    if (token_ != TokenType::PropertyName) RequireToken(TokenType::String, "a string");
    const std::string_view s = raw_;
    // Well-formed text (nearly every string) keeps its bytes: only escapes need rewriting, and the scan did that.
    const bool wellFormed = !highBytes_ || base::utf8::IsValid(s);
    if (wellFormed && !escaped_) return std::string(s);
    if (wellFormed && decodedReady_) return std::string(decoded_.get(), decodedSize_);
    if (wellFormed) {
        // A long text with escapes here and there (Base64 with its escaped '+'): copy the runs between them.
        std::string out;
        out.reserve(s.size());
        std::size_t i = 0;
        while (i < s.size()) {
            const std::size_t next = base::FindByte(s.data(), i, s.size(), '\\');
            out.append(s.data() + i, next - i);
            if (next >= s.size()) break;
            i = next + 1;
            char buffer[4];
            out.append(buffer, static_cast<std::size_t>(PutEscape(s, i, buffer) - buffer));
        }
        return out;
    }
    // Ill-formed sequences become U+FFFD, which can be longer than the bytes it replaces: build by appending.
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t run = i;
        i = ScanPlainAscii(reinterpret_cast<const unsigned char*>(s.data()), i, s.size());
        out.append(s.data() + run, i - run);
        if (i >= s.size()) break;
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            const std::size_t before = i;
            const char32_t cp = base::utf8::DecodeNext(s, i);
            if (cp == base::utf8::Replacement && !base::utf8::IsEncodedReplacement(s, before, i)) {
                base::utf8::Append(out, cp);
            } else {
                out.append(s.data() + before, i - before);
            }
            continue;
        }
        ++i;
        char buffer[4];
        out.append(buffer, static_cast<std::size_t>(PutEscape(s, i, buffer) - buffer));
    }
    return out;
}

std::int32_t JsonReader::GetInt32() const {
    RequireNumber("a number");
    if (integerKnown_) {
        if (integer_ < std::numeric_limits<std::int32_t>::min() || integer_ > std::numeric_limits<std::int32_t>::max())
            ThrowIntegerFormat("Int32");
        return static_cast<std::int32_t>(integer_);
    }
    return ParseInteger<std::int32_t>(raw_, "Int32");
}

std::int64_t JsonReader::GetInt64() const {
    RequireNumber("a number");
    if (integerKnown_) return integer_;
    return ParseInteger<std::int64_t>(raw_, "Int64");
}

double JsonReader::GetDouble() const {
    RequireNumber("a number");
    return ParseFloating<double>(raw_, "Double");
}

float JsonReader::GetFloat() const {
    RequireNumber("a number");
    return ParseFloating<float>(raw_, "Single");
}

bool JsonReader::GetBoolean() const {
    if (token_ == TokenType::True) return true;
    RequireToken(TokenType::False, "a boolean");
    return false;
}

DateTime JsonReader::GetDateTime() const {
    RequireToken(TokenType::String, "a string");
    if (ValueIsEscaped()) return DateTime::ParseIso(GetString());
    return DateTime::ParseIso(raw_);
}

}  // namespace orv::json
