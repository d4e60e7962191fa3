// Cutting argument objects into raw member values, and the primitive parameter rules.
#include "host/ArgumentScanner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "host/HostErrors.h"
#include "host/UnicodeSpace.h"
#include "base/ByteScan.h"
#include "base/Utf8.h"

namespace orv::host {

// Cuts the text of a JSON object into its raw member values and reads single raw values as text,
// integers, floating-point numbers or booleans. ParseJsonToObject checks the outer braces, then
// repeats SkipToValue and ExtractRawJsonValue, passing one position along and dropping the member
// names. The structural scans step over string literals with this function, so braces, colons and
// commas inside them do not count. Bad structure throws ArgumentError, while the primitive rules
// answer nullopt and leave the next step to the caller. The functions keep no state between calls.
std::optional<std::size_t> EndOfStringLiteral(std::string_view text, std::size_t openingQuote) {
    // Stepping over the character after every backslash is the odd-count rule: "\\" closes nothing, "\"" does not
    // close, "\\\"" does not close, and a quote after two backslashes closes the literal.
    for (std::size_t i = openingQuote + 1; i < text.size(); ++i) {
        i = base::FindEitherByte(text.data(), i, text.size(), '\\', '"');
        if (i >= text.size()) break;
        if (text[i] == '"') return i + 1;
        // Together with the loop's own step this passes the backslash and the character after it.
        // In "a\"b" the backslash is at 2, the search resumes at 4, finds the quote at 5 and
        // returns 6, one past the literal.
        ++i;
    }
    return std::nullopt;
}

namespace {

// Expects text that starts with '{', so depth is 1 after the first step and its first return to 0
// decides. In {"a":1},{"b":2} that happens at index 6 of 15 characters, which gives false.
bool OuterBraceClosesAtEnd(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            auto end = EndOfStringLiteral(text, i);
            if (!end) return false;
            i = *end - 1;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i + 1 == text.size();
        }
    }
    return false;
}

}  // namespace

// Values are kept by position and names are not compared, so a repeated name adds a second value:
// {"id":7,"id":[1,2]} gives 7 and [1,2].
RawValueTable ParseJsonToObject(std::string_view argumentText) {
    std::string_view text = TrimWhiteSpace(argumentText);
    RawValueTable table;
    if (text.empty() || text == "{}") return table;
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') throw ArgumentError("Invalid JSON object");
    // The opening brace must close at the very end: '{"a":1},{"b":2}' (a request with more than two elements) is
    // two objects, not one, and must not bind members of the second.
    if (!OuterBraceClosesAtEnd(text)) throw ArgumentError("Invalid JSON object");
    std::string_view inner = text.substr(1, text.size() - 2);
    std::size_t position = 0;
    while (position < inner.size()) {
        position = SkipWhiteSpace(inner, position);
        if (position >= inner.size()) break;
        position = SkipToValue(inner, position);
        if (position >= inner.size()) break;  // A last member without a value adds nothing.
        // A member with nothing before the next comma still adds an empty value, which keeps the
        // later ones in their positions: {"a":,"b":1} gives an empty value and then 1.
        // DeserializeValue turns the empty one into the type's default.
        table.push_back(ExtractRawJsonValue(inner, position));
        position = SkipWhiteSpaceAndCommas(inner, position);
    }
    return table;
}

// Returns the index just after the first colon outside a string, so for "a:b":1 it gives 6, not 3.
// With no such colon, or an unclosed name, it returns the text's size, which ends the caller's
// loop.
std::size_t SkipToValue(std::string_view text, std::size_t start) {
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] == '"') {
            auto end = EndOfStringLiteral(text, i);
            if (!end) return text.size();
            i = *end - 1;
        } else if (text[i] == ':') {
            return i + 1;
        }
    }
    return text.size();
}

// Expects position just after a member's colon and leaves it on the first character not consumed.
// The result is a view into text, with quotes or brackets included and escapes not yet decoded.
std::string_view ExtractRawJsonValue(std::string_view text, std::size_t& position) {
    position = SkipWhiteSpace(text, position);
    if (position >= text.size()) return {};
    const std::size_t start = position;
    const char first = text[start];
    if (first == '"') {
        auto end = EndOfStringLiteral(text, start);
        if (!end) throw ArgumentError("Unterminated string in the argument object");
        position = *end;
        return text.substr(start, *end - start);
    }
    if (first == '{' || first == '[') {
        // Only the opening kind of bracket is counted. In [1,{"a":[2]}] depth goes 1, 2, 1, 0 and
        // the braces are passed over, so their pairing is not checked here.
        const char close = first == '{' ? '}' : ']';
        int depth = 0;
        for (std::size_t i = start; i < text.size(); ++i) {
            char c = text[i];
            if (c == '"') {
                auto end = EndOfStringLiteral(text, i);
                if (!end) break;
                i = *end - 1;
            } else if (c == first) {
                ++depth;
            } else if (c == close && --depth == 0) {
                position = i + 1;
                return text.substr(start, position - start);
            }
        }
        // An unclosed object or array yields the rest of the text as one value, unlike an unclosed
        // string, which throws.
        position = text.size();
        return text.substr(start);
    }
    // A bare scalar runs to a comma, a closing brace or white space; whether it is a valid number
    // or word is left to the rule that reads it.
    std::size_t end = start;
    while (end < text.size() && text[end] != ',' && text[end] != '}' && WhiteSpaceAt(text, end) == 0) ++end;
    position = end;
    return TrimWhiteSpace(text.substr(start, end - start));
}

namespace {

std::optional<std::uint32_t> Hex4(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        char c = text[i];
        value <<= 4;
        if (c >= '0' && c <= '9') {
            value |= static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value |= static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value |= static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return value;
}

// Optional sign and digits, as the integer and floating-point rules share; strips a '+' that from_chars refuses.
std::string_view StripPlus(std::string_view text, bool& negative) {
    // A minus comes off too and is reported through negative, so callers parse a bare magnitude.
    // Just one sign is taken: "+-5" leaves "-5".
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sign, digits with an optional '.' fraction, and an optional exponent; at least one digit before the exponent.
bool IsDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // ".5" and "5." pass with one digit, while "." and "e5" stop here.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

template <class F>
std::optional<F> ParseFloating(std::string_view raw) {
    std::string_view text = TrimWhiteSpace(raw);
    // from_chars would also accept "inf" and "nan"; this test keeps them out.
    if (!IsDecimalNumber(text)) return std::nullopt;
    bool negative = false;
    std::string_view body = StripPlus(text, negative);
    F value{};
    // from_chars reads '.' whatever the user's locale says, which is the point.
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (end != body.data() + body.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity and too small gives zero, as a nearest-value reading does.
        auto exponentAt = body.find_first_of("eE");
        bool tiny = exponentAt != std::string_view::npos && body.substr(exponentAt + 1).starts_with('-');
        value = tiny ? F(0) : std::numeric_limits<F>::infinity();
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    // The sign goes back on last, so "-0" gives negative zero.
    return negative ? -value : value;
}

}  // namespace

std::optional<std::string> DecodeStringArgument(std::string_view raw) {
    if (raw.empty() || raw.front() != '"') return std::string(raw);  // Objects, arrays and scalars pass as text.
    if (raw.size() < 2 || raw.back() != '"') return std::nullopt;
    std::string_view body = raw.substr(1, raw.size() - 2);
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Text between escapes is copied as it stands, in runs.
        const std::size_t escape = base::FindByte(body.data(), i, body.size(), '\\');
        // When no escape is left, the run reaches the end of the body and the loop stops at the
        // check below.
        out.append(body.data() + i, escape - i);
        i = escape;
        if (i >= body.size()) break;
        if (++i >= body.size()) return std::nullopt;
        switch (body[i]) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto unit = Hex4(body, i + 1);
                if (!unit) return std::nullopt;
                // Leaves i on the last hex digit; the loop's own step then moves past it.
                i += 4;
                std::uint32_t code = *unit;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    // A high surrogate joins the low surrogate escape that follows it.
                    if (body.substr(i + 1, 2) == "\\u") {
                        auto low = Hex4(body, i + 3);
                        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                            i += 6;
                        } else {
                            code = 0xFFFD;
                        }
                    } else {
                        code = 0xFFFD;
                    }
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    code = 0xFFFD;  // A lone surrogate has no UTF-8 form.
                }
                base::utf8::Append(out, code);
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<long long> ParseIntegerArgument(std::string_view raw, long long min, long long max) {
    std::string_view text = TrimWhiteSpace(raw);
    bool negative = false;
    std::string_view digits = StripPlus(text, negative);
    if (digits.empty() || !IsDigit(digits.front())) return std::nullopt;
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // All the text must be digits, so "1.0" and "1e3" fail, as does a magnitude beyond 64 bits.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) {
        // Works out the size of min without negating min itself, which would overflow for the
        // lowest long long. With min -2147483648 the limit is 2147483647 + 1; with min 0 the
        // unsigned sum wraps to 0, so "-0" passes and "-1" fails.
        if (magnitude > static_cast<unsigned long long>(-(min + 1)) + 1) return std::nullopt;
        // Subtracting 1 before the cast and again after the negation reaches -2^63, whose
        // magnitude does not fit a long long.
        long long value = magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1) - 1;
        return value < min ? std::nullopt : std::optional<long long>(value);
    }
    if (magnitude > static_cast<unsigned long long>(max)) return std::nullopt;
    return static_cast<long long>(magnitude);
}

std::optional<double> ParseDoubleArgument(std::string_view raw) {
    return ParseFloating<double>(raw);
}
std::optional<float> ParseFloatArgument(std::string_view raw) {
    // Read straight as float, so the value is rounded once and not first to double.
    return ParseFloating<float>(raw);
}

// Accepts "TRUE" or " false ", but not "1" or a word still in its JSON quotes.
std::optional<bool> ParseBoolArgument(std::string_view raw) {
    std::string_view text = TrimWhiteSpace(raw);
    auto equalsIgnoringCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Only the text is lowered, so word must be given in lower case. The cast matters
            // because tolower is undefined for negative char values.
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        }
        return true;
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    return std::nullopt;
}

}  // namespace orv::host
