// The pull reader: a validating tokenizer over one complete text, and the typed value getters.
#include "json/JsonReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "json/DateTime.h"
#include "json/JsonError.h"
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

// Eight bytes at a time: the index of the first byte at or after i that stops a run, or n.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
constexpr std::uint64_t HasZeroByte(std::uint64_t v) noexcept {
    return (v - kOnes) & ~v & kHighs;
}

// Stops at '"', '\\' and bytes below 0x20 (string content as it stands in the text).
std::size_t ScanStringContent(const unsigned char* p, std::size_t i, std::size_t n) noexcept {
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        std::uint64_t stop =
            HasZeroByte(v ^ (kOnes * '"')) | HasZeroByte(v ^ (kOnes * '\\')) | ((v - kOnes * 0x20) & ~v & kHighs);
        if (stop) break;
    }
    while (i < n && !kStringStop[p[i]]) ++i;
    return i;
}

// Stops at '\\' and bytes of 0x80 and above (the runs GetString copies unchanged).
std::size_t ScanPlainAscii(const unsigned char* p, std::size_t i, std::size_t n) noexcept {
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        if ((v & kHighs) | HasZeroByte(v ^ (kOnes * '\\'))) break;
    }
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

int HexValue(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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

template <class I>
I ParseInteger(std::string_view raw, const char* typeName) {
    I value{};
    bool plain = raw.find_first_of(".eE") == std::string_view::npos;
    auto res = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (!plain || res.ec != std::errc() || res.ptr != raw.data() + raw.size()) {
        throw JsonError(ErrorKind::ReaderFormat,
                        std::string("Either the JSON value is not in a supported format, or is out of bounds for an ") +
                            typeName + ".");
    }
    return value;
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

void JsonReader::SkipWhitespace() noexcept {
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
        inObject_.pop_back();
        ++pos_;
        token_ = object ? TokenType::EndObject : TokenType::EndArray;
        tokenDepth_ = static_cast<int>(inObject_.size());
        raw_ = {};
        expect_ = inObject_.empty() ? Expect::Done : Expect::CommaOrEnd;
    };
    switch (expect_) {
        case Expect::CommaOrEnd: {
            bool object = inObject_.back();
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
    tokenDepth_ = static_cast<int>(inObject_.size());
    raw_ = {};
    if (c == '{' || c == '[') {
        if (static_cast<int>(inObject_.size()) >= MaxDepth) {
            Fail("The maximum configured depth of " + std::to_string(MaxDepth) +
                 " has been exceeded. Cannot read next JSON " + (c == '{' ? "object." : "array."));
        }
        inObject_.push_back(c == '{');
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
    expect_ = inObject_.empty() ? Expect::Done : Expect::CommaOrEnd;
}

void JsonReader::ReadStringToken(TokenType as) {
    std::size_t start = ++pos_;
    bool escaped = false;
    const std::size_t size = text_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    while (true) {
        // Plain characters are the bulk of every string: pass over them before looking closer.
        pos_ = ScanStringContent(bytes, pos_, size);
        if (pos_ >= size) FailAt(start - 1, "Expected end of string, but instead reached end of data.");
        auto b = bytes[pos_];
        if (b == '"') break;
        if (b < 0x20)
            Fail("'" + Printable(static_cast<char>(b)) +
                 "' is invalid within a JSON string. The string "
                 "should be correctly escaped.");
        if (b == '\\') {
            escaped = true;
            ++pos_;
            if (pos_ >= text_.size()) FailAt(start - 1, "Expected end of string, but instead reached end of data.");
            char e = text_[pos_];
            if (e == 'u') {
                for (int k = 1; k <= 4; ++k) {
                    if (pos_ + k >= text_.size() || HexValue(text_[pos_ + k]) < 0) {
                        FailAt(pos_ + k, "'" + (pos_ + k < text_.size() ? Printable(text_[pos_ + k]) : "") +
                                             "' is not a hex digit following '\\u' within a JSON string.");
                    }
                }
                pos_ += 4;
            } else if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't') {
                Fail("'" + Printable(e) + "' is an invalid escapable character within a JSON string.");
            }
        }
        ++pos_;
    }
    raw_ = text_.substr(start, pos_ - start);
    escaped_ = escaped;
    ++pos_;
    token_ = as;
    if (as == TokenType::PropertyName) {
        tokenDepth_ = static_cast<int>(inObject_.size());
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

std::string JsonReader::GetString() const {
    if (token_ != TokenType::PropertyName) RequireToken(TokenType::String, "a string");
    const std::string_view s = raw_;
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // Copy runs of plain ASCII, then well-formed multi-byte characters as they stand, in bulk.
        std::size_t run = i;
        i = ScanPlainAscii(reinterpret_cast<const unsigned char*>(s.data()), i, s.size());
        out.append(s.data() + run, i - run);
        if (i >= s.size()) break;
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            std::size_t before = i;
            const char32_t cp = base::utf8::DecodeNext(s, i);
            if (cp == base::utf8::Replacement && !base::utf8::IsEncodedReplacement(s, before, i)) {
                base::utf8::Append(out, cp);
            } else {
                out.append(s.data() + before, i - before);
            }
            continue;
        }
        char e = s[i + 1];
        i += 2;
        switch (e) {
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                auto hex4 = [&](std::size_t at) {
                    std::uint32_t v = 0;
                    for (int k = 0; k < 4; ++k) v = (v << 4) | static_cast<std::uint32_t>(HexValue(s[at + k]));
                    return v;
                };
                std::uint32_t unit = hex4(i);
                i += 4;
                std::uint32_t cp = unit;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    // A high surrogate needs its low partner right after it; alone it reads as U+FFFD.
                    if (i + 6 <= s.size() && s[i] == '\\' && s[i + 1] == 'u') {
                        std::uint32_t low = hex4(i + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                            i += 6;
                        } else {
                            cp = 0xFFFD;
                        }
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                base::utf8::Append(out, cp);
                break;
            }
            default:
                out.push_back(e);
                break;  // '"', '\\' and '/'
        }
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
    return DateTime::ParseIso(ValueIsEscaped() ? GetString() : std::string(raw_));
}

}  // namespace orv::json
