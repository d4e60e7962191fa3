// The pull reader: a validating tokenizer over one complete text, and the typed value getters.
#include "json/JsonReader.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "json/DateTime.h"
#include "json/JsonError.h"
#include "base/ByteScan.h"
#include "base/Utf8.h"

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

// A string is read in blocks of 64 bytes: one mask of its stops ('"', '\\' and control bytes) per block, whose bits
// are then walked, so a text dense with escapes (a Quill Delta inside a string) costs a few instructions per escape
// rather than a fresh scan after each one.
constexpr std::size_t kBlock = 64;
// From this length on, clearing a string's output before decoding into it costs more than appending its runs.
constexpr std::size_t kLongString = 4096;

#if defined(__SSE2__)
// The stops of the 64 bytes at p, one bit per byte; `high` is set when any of them is 0x80 or above.
inline std::uint64_t StopsOfBlock(const unsigned char* p, bool& high) noexcept {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    std::uint64_t stops = 0;
    int highMask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmpeq_epi8(_mm_min_epu8(v, control), v));
        stops |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (part * 16);
        highMask |= _mm_movemask_epi8(v);
    }
    high = high || highMask != 0;
    return stops;
}
#else
// The portable form of the block scan above.
inline std::uint64_t StopsOfBlock(const unsigned char* p, bool& high) noexcept {
    std::uint64_t stops = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        if (kStringStop[p[k]]) stops |= std::uint64_t{1} << k;
        high = high || p[k] >= 0x80;
    }
    return stops;
}
#endif

// The same for the n (< 64) bytes left at the end of the text.
inline std::uint64_t StopsOfTail(const unsigned char* p, std::size_t n, bool& high) noexcept {
    std::uint64_t stops = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (kStringStop[p[k]]) stops |= std::uint64_t{1} << k;
        high = high || p[k] >= 0x80;
    }
    return stops;
}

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

template <class F>
F ParseFloating(std::string_view raw, const char* typeName) {
    F value{};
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
        if (value < std::numeric_limits<I>::min() || value > std::numeric_limits<I>::max()) ThrowIntegerFormat(typeName);
        return static_cast<I>(value);
    }
    I value{};
    auto res = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (res.ec != std::errc() || res.ptr != raw.data() + raw.size()) ThrowIntegerFormat(typeName);
    return value;
}

// The quotes, backslashes and control bytes of one 64-byte block, one bit per byte.
struct StringBlock {
    std::uint64_t Quotes = 0;
    std::uint64_t Backslashes = 0;
    std::uint64_t Controls = 0;
};

#if defined(__SSE2__)
inline StringBlock ClassifyBlock(const unsigned char* p, bool& high) noexcept {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i control = _mm_set1_epi8(0x1F);
    StringBlock m;
    int highMask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
        const auto bits = [&](__m128i hit) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (part * 16);
        };
        m.Quotes |= bits(_mm_cmpeq_epi8(v, quote));
        m.Backslashes |= bits(_mm_cmpeq_epi8(v, backslash));
        m.Controls |= bits(_mm_cmpeq_epi8(_mm_min_epu8(v, control), v));
        highMask |= _mm_movemask_epi8(v);
    }
    high = high || highMask != 0;
    return m;
}
#else
inline StringBlock ClassifyBlock(const unsigned char* p, bool& high) noexcept {
    StringBlock m;
    for (std::size_t k = 0; k < kBlock; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        if (p[k] == '"') m.Quotes |= bit;
        if (p[k] == '\\') m.Backslashes |= bit;
        if (p[k] < 0x20) m.Controls |= bit;
        high = high || p[k] >= 0x80;
    }
    return m;
}
#endif

#if defined(__SSE2__)
// Bytes of v within [lo, hi], as a movemask: min and max leave a byte unchanged only inside the range.
inline unsigned InRange(__m128i v, char lo, char hi) noexcept {
    const __m128i clamped = _mm_max_epu8(_mm_min_epu8(v, _mm_set1_epi8(hi)), _mm_set1_epi8(lo));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(clamped, v)));
}

// The hex digits of a block, looked at only for blocks dense with \u escapes.
inline std::uint64_t HexDigits(const unsigned char* p) noexcept {
    std::uint64_t hex = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + part * 16));
        const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
        hex |= static_cast<std::uint64_t>(InRange(v, '0', '9') | InRange(lower, 'a', 'f')) << (part * 16);
    }
    return hex;
}
#else
inline std::uint64_t HexDigits(const unsigned char* p) noexcept {
    std::uint64_t hex = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        if (kHexValues[p[k]] >= 0) hex |= std::uint64_t{1} << k;
    }
    return hex;
}
#endif

constexpr std::uint64_t kEvenBits = 0x5555555555555555ULL;

// The bytes that a backslash escapes, found for the whole block at once. A run of backslashes escapes the byte after
// it when its length is odd; adding a run's first bit to the mask carries past the run, so the carry lands on that
// byte, and the parity of where it lands against where the run began gives the length's parity. `carry` says on
// entry that the block's first byte is escaped by a run from the block before, and on return the same of the next.
inline std::uint64_t EscapedBytes(std::uint64_t backslashes, bool& carry) noexcept {
    const std::uint64_t first = carry ? 1 : 0;
    backslashes &= ~first;  // itself escaped, this backslash escapes nothing
    const std::uint64_t starts = backslashes & ~(backslashes << 1);
    const std::uint64_t evenLanding = (backslashes + (starts & kEvenBits)) & ~backslashes;
    std::uint64_t oddSum = 0;
    carry = __builtin_add_overflow(backslashes, starts & ~kEvenBits, &oddSum);
    const std::uint64_t oddLanding = oddSum & ~backslashes;
    return first | (evenLanding & ~kEvenBits) | (oddLanding & kEvenBits);
}

// Finds the closing quote of a string whose content starts at `start` with few data-dependent branches. False when
// the string is malformed or the text ends inside it: the byte-exact error is then left to the walk.
bool ScanWellFormedString(const unsigned char* bytes, std::size_t size, std::size_t start, std::size_t& end,
                          bool& escaped, bool& high) noexcept {
#if defined(__SSE2__)
    // Names and most values are short and plain: one look at sixteen bytes settles them.
    if (start + 16 <= size) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + start));
        const auto quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))));
        const auto others = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')),
                                           _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v))));
        if (quotes != 0) {
            const unsigned before = (quotes & (~quotes + 1)) - 1;
            if ((others & before) == 0) {
                end = start + static_cast<std::size_t>(__builtin_ctz(quotes));
                high = (static_cast<unsigned>(_mm_movemask_epi8(v)) & before) != 0;
                return true;
            }
        }
    }
#endif
    bool carry = false;
    std::uint64_t spilledHex = 0;  // digits of a \u escape that began in the block before
    unsigned char padded[kBlock];
    for (std::size_t block = start, next = start; block < size; block = next) {
        const std::size_t left = size - block;
        next = block + kBlock;
        const unsigned char* p = bytes + block;
        if (left < kBlock) {
            // The last bytes of the text, padded with spaces, which are neither stops, escapes nor hex digits.
            std::memset(padded, ' ', kBlock);
            std::memcpy(padded, p, left);
            p = padded;
        }
        std::uint64_t stops = StopsOfBlock(p, high);
        const std::uint64_t allButLowest = stops & (stops - 1);
        if (!carry && spilledHex == 0 && (allButLowest & (allButLowest - 1)) == 0) {
            // None, one or two stops (long plain runs of Base64 with an escaped sign here and there, or the end):
            // looking at each alone is cheaper than the whole block's escape arithmetic.
            while (stops != 0) {
                const auto k = static_cast<std::size_t>(__builtin_ctzll(stops));
                const std::size_t at = block + k;
                if (p[k] == '"') {
                    end = at;
                    return true;
                }
                if (p[k] < 0x20 || at + 1 >= size) return false;
                escaped = true;
                const char meaning = kEscapes[bytes[at + 1]];
                std::size_t after = at + 2;
                if (meaning == 0) return false;
                if (meaning == 'u') {
                    if (at + 5 >= size || (kHexValues[bytes[at + 2]] | kHexValues[bytes[at + 3]] |
                                           kHexValues[bytes[at + 4]] | kHexValues[bytes[at + 5]]) < 0)
                        return false;
                    after = at + 6;
                }
                if (after >= block + kBlock) {
                    // The escape runs past the block: the next one starts after it.
                    next = after;
                    break;
                }
                stops &= ~std::uint64_t{0} << (after - block);
            }
            continue;
        }
        const StringBlock m = ClassifyBlock(p, high);
        const std::uint64_t escapedBytes = EscapedBytes(m.Backslashes, carry);
        const std::uint64_t quotes = m.Quotes & ~escapedBytes;
        if (quotes == 0 && left <= kBlock) return false;
        const std::uint64_t inside = quotes != 0 ? (quotes & (~quotes + 1)) - 1 : ~std::uint64_t{0};
        if ((m.Controls & inside) != 0) return false;
        escaped = escaped || (m.Backslashes & inside) != 0 || (escapedBytes & 1) != 0;
        const std::uint64_t escapes = escapedBytes & inside;
        if (escapes != 0 || spilledHex != 0) {
            bool bad = false;
            std::uint64_t unicode = 0;
            for (std::uint64_t e = escapes; e != 0; e &= e - 1) {
                const auto k = static_cast<unsigned>(__builtin_ctzll(e));
                const char meaning = kEscapes[p[k]];
                bad = bad || meaning == 0;
                unicode |= static_cast<std::uint64_t>(meaning == 'u') << k;
            }
            if (bad) return false;
            if ((unicode & (unicode - 1)) == 0 && spilledHex == 0 && (unicode >> 59) == 0) {
                // One \u at most, wholly inside the block (a long text's odd escaped sign): its four digits alone
                // are looked at, rather than the whole block classified.
                if (unicode != 0) {
                    const auto k = static_cast<unsigned>(__builtin_ctzll(unicode));
                    if ((kHexValues[p[k + 1]] | kHexValues[p[k + 2]] | kHexValues[p[k + 3]] | kHexValues[p[k + 4]]) <
                        0)
                        return false;
                }
            } else {
                // Each \u needs the four bytes after it to be hex digits; those past the block are checked in the
                // next one.
                const std::uint64_t digits =
                    (unicode << 1) | (unicode << 2) | (unicode << 3) | (unicode << 4) | spilledHex;
                if ((digits & ~HexDigits(p)) != 0) return false;
                const std::uint64_t late = unicode >> 60;
                spilledHex = late != 0 ? (std::uint64_t{2} << (63 - __builtin_clzll(late))) - 1 : 0;
            }
        }
        if (quotes != 0) {
            end = block + static_cast<std::size_t>(__builtin_ctzll(quotes));
            return true;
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
                Fail("'" + Printable(c) + "' is invalid after a value. Expected either ',', '" + (object ? "}" : "]") +
                     "'.");
            }
            ++pos_;
            SkipWhitespace();
            if (pos_ >= text_.size()) {
                Fail(kOpenContainerAtEnd);
            }
            c = text_[pos_];
            if (object) {
                if (c == '}') Fail("The JSON object contains a trailing comma at the end which is not supported.");
                if (c != '"') Fail("'" + Printable(c) + "' is an invalid start of a property name. Expected a '\"'.");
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
            if (c != '"') Fail("'" + Printable(c) + "' is an invalid start of a property name. Expected a '\"'.");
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

void JsonReader::ReadValueToken() {
    char c = text_[pos_];
    tokenDepth_ = depth_;
    raw_ = {};
    if (c == '{' || c == '[') {
        if (depth_ >= MaxDepth) {
            Fail("The maximum configured depth of " + std::to_string(MaxDepth) +
                 " has been exceeded. Cannot read next JSON " + (c == '{' ? "object." : "array."));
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
        Fail("'" + Printable(c) + "' is an invalid start of a value.");
    }
    expect_ = depth_ == 0 ? Expect::Done : Expect::CommaOrEnd;
}

std::size_t JsonReader::WalkString(std::size_t start, bool& escaped, bool& high) {
    const std::size_t size = text_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    std::size_t block = start;  // the first byte not passed over yet
    std::size_t end = 0;        // the closing quote, once found
    for (bool found = false; !found;) {
        if (block >= size) FailAt(start - 1, "Expected end of string, but instead reached end of data.");
        const bool whole = block + kBlock <= size;
        std::uint64_t stops =
            whole ? StopsOfBlock(bytes + block, high) : StopsOfTail(bytes + block, size - block, high);
        std::size_t next = whole ? block + kBlock : size;
        while (stops != 0) {
            const std::size_t at = block + static_cast<std::size_t>(__builtin_ctzll(stops));
            const unsigned char b = bytes[at];
            if (b == '"') {
                end = at;
                found = true;
                break;
            }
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
            if (meaning != 'u' && meaning != 0) [[likely]] {
                // a one-byte escape: nothing more to check
            } else if (meaning == 'u' && pos_ + 4 < size &&
                       (HexValue(text_[pos_ + 1]) | HexValue(text_[pos_ + 2]) | HexValue(text_[pos_ + 3]) |
                        HexValue(text_[pos_ + 4])) >= 0) {
                pos_ += 4;  // four hex digits
            } else if (meaning == 'u') {
                for (int k = 1; k <= 4; ++k) {
                    if (pos_ + k >= size || HexValue(text_[pos_ + k]) < 0) {
                        FailAt(pos_ + k, "'" + (pos_ + k < size ? Printable(text_[pos_ + k]) : "") +
                                             "' is not a hex digit following '\\u' within a JSON string.");
                    }
                }
                pos_ += 4;
            } else {
                Fail("'" + Printable(e) + "' is an invalid escapable character within a JSON string.");
            }
            // The escape's own bytes are never stops; an escape running past the block starts the next one after it.
            const std::size_t after = pos_ + 1;
            if (after >= block + kBlock) {
                next = after;
                stops = 0;
            } else {
                stops &= ~std::uint64_t{0} << (after - block);
            }
        }
        block = next;
    }
    return end;
}

void JsonReader::ReadStringToken(TokenType as) {
    const std::size_t start = ++pos_;
    bool escaped = false;
    bool high = false;
    std::size_t end = 0;
    if (!ScanWellFormedString(reinterpret_cast<const unsigned char*>(text_.data()), text_.size(), start, end, escaped,
                              high)) {
        escaped = false;
        high = false;
        end = WalkString(start, escaped, high);
    }
    pos_ = end;
    raw_ = text_.substr(start, pos_ - start);
    escaped_ = escaped;
    highBytes_ = high;
    ++pos_;
    token_ = as;
    if (as == TokenType::PropertyName) {
        tokenDepth_ = depth_;
        SkipWhitespace();
        if (pos_ >= text_.size()) Fail("Expected a ':' after a property name, but instead reached end of data.");
        if (text_[pos_] != ':')
            Fail("'" + Printable(text_[pos_]) + "' is invalid after a property name. Expected a ':'.");
        ++pos_;
        expect_ = Expect::Value;
    }
}

void JsonReader::ReadNumberToken() {
    std::size_t start = pos_;
    auto at = [&](std::size_t i) { return i < text_.size() ? text_[i] : '\0'; };
    if (at(pos_) == '-') ++pos_;
    if (at(pos_) == '0') {
        ++pos_;
    } else if (IsDigit(at(pos_))) {
        while (IsDigit(at(pos_))) ++pos_;
    } else {
        Fail("'" + Printable(at(pos_)) + "' is an invalid number: expected a digit.");
    }
    if (at(pos_) == '.') {
        ++pos_;
        if (!IsDigit(at(pos_)))
            Fail("'" + Printable(at(pos_)) + "' is an invalid number: expected a digit after the point.");
        while (IsDigit(at(pos_))) ++pos_;
    }
    if (at(pos_) == 'e' || at(pos_) == 'E') {
        ++pos_;
        if (at(pos_) == '+' || at(pos_) == '-') ++pos_;
        if (!IsDigit(at(pos_)))
            Fail("'" + Printable(at(pos_)) + "' is an invalid number: expected a digit in the exponent.");
        while (IsDigit(at(pos_))) ++pos_;
    }
    if (pos_ < text_.size()) {
        char d = text_[pos_];
        if (!IsWhite(d) && d != ',' && d != ']' && d != '}') {
            Fail("'" + Printable(d) + "' is an invalid end of a number. Expected a delimiter.");
        }
    }
    raw_ = text_.substr(start, pos_ - start);
    token_ = TokenType::Number;
}

void JsonReader::ReadLiteral(std::string_view word, TokenType as) {
    if (text_.substr(pos_, word.size()) != word) {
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

// The value of four hex digits the tokenizer has already checked.
std::uint32_t Hex4(const char* p) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        // All four at once: a digit's low nibble is its value, and a letter of either case (bit 6 set) adds nine.
        std::uint32_t x = 0;
        std::memcpy(&x, p, 4);
        x = (x & 0x0F0F0F0Fu) + ((x >> 6) & 0x01010101u) * 9;
        return ((x & 0xFFu) << 12) | (((x >> 8) & 0xFFu) << 8) | (((x >> 16) & 0xFFu) << 4) | (x >> 24);
    } else {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = (v << 4) | static_cast<std::uint32_t>(HexValue(p[k]));
        return v;
    }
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

// Writes the character of the escape at s[i] (just past its backslash) at d, moves i past the escape and returns
// the end of what was written. The tokenizer has checked the escape's form already. No escape is shorter than what
// it stands for, so the output never outgrows the input.
[[gnu::always_inline]] inline char* PutEscape(std::string_view s, std::size_t& i, char* d) noexcept {
    const char e = kEscapes[static_cast<unsigned char>(s[i++])];
    if (e != 'u') [[likely]] {
        *d++ = e;
        return d;
    }
    const std::uint32_t unit = Hex4(s.data() + i);
    i += 4;
    std::uint32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // A high surrogate needs its low partner right after it; alone it reads as U+FFFD.
        cp = 0xFFFD;
        if (i + 6 <= s.size() && s[i] == '\\' && s[i + 1] == 'u') {
            const std::uint32_t low = Hex4(s.data() + i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
        }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        cp = 0xFFFD;
    }
    return PutUtf8(d, cp);
}

}  // namespace

std::string JsonReader::GetString() const {
    if (token_ != TokenType::PropertyName) RequireToken(TokenType::String, "a string");
    const std::string_view s = raw_;
    // Well-formed text (nearly every string) keeps its bytes: only escapes need rewriting.
    const bool wellFormed = !highBytes_ || base::utf8::IsValid(s);
    if (wellFormed && !escaped_) return std::string(s);
    if (wellFormed && s.size() >= kLongString) {
        // A long text with escapes here and there (Base64 with its escaped '+'): copy the runs between them, rather
        // than clearing the whole output first.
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
    if (wellFormed) {
        std::string out(s.size(), '\0');
        char* d = out.data();
        std::size_t i = 0;
#if defined(__SSE2__)
        // Sixteen bytes are stored whole even when an escape cuts them short: the output never runs ahead of the
        // input (no escape is shorter than what it stands for), so the store stays inside the string.
        const __m128i backslash = _mm_set1_epi8('\\');
        while (i + 16 <= s.size()) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash));
            if (mask == 0) {
                d += 16;
                i += 16;
                continue;
            }
            const auto run = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
            d += run;
            i += run + 1;
            d = PutEscape(s, i, d);
        }
#endif
        while (i < s.size()) {
            if (s[i] != '\\') {
                *d++ = s[i++];
                continue;
            }
            ++i;
            d = PutEscape(s, i, d);
        }
        out.resize(static_cast<std::size_t>(d - out.data()));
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
    return ParseInteger<std::int32_t>(raw_, "Int32");
}

std::int64_t JsonReader::GetInt64() const {
    RequireNumber("a number");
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
