// The JSON writer: structure checks, indentation, string escaping and the number forms.
#include "json/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "json/DateTime.h"
#include "json/JsonError.h"
#include "base/Utf8.h"

namespace orv::json {
namespace {

// 0: the byte stands for itself; 'u': \uXXXX; any other value: the letter of a short escape.
constexpr std::array<char, 128> MakeEscapeTable() {
    std::array<char, 128> t{};
    // Every control byte first gets the long form, then the assignments below overwrite five of
    // them with their short letters. In the opposite order this loop would wipe those letters out.
    for (int c = 0; c < 0x20; ++c) t[c] = 'u';
    t['\b'] = 'b';
    t['\t'] = 't';
    t['\n'] = 'n';
    t['\f'] = 'f';
    t['\r'] = 'r';
    t['\\'] = '\\';
    // HTML- and script-sensitive characters are escaped too, so the text is safe inside a page.
    for (char c : {'"', '&', '\'', '+', '<', '>', '`'}) t[static_cast<unsigned char>(c)] = 'u';
    t[0x7F] = 'u';
    return t;
}
constexpr std::array<char, 128> kEscape = MakeEscapeTable();
constexpr char kHex[] = "0123456789ABCDEF";

void AppendUnit(std::string& out, unsigned unit) {
    char buf[6] = {
        '\\', 'u', kHex[(unit >> 12) & 0xF], kHex[(unit >> 8) & 0xF], kHex[(unit >> 4) & 0xF], kHex[unit & 0xF]};
    out.append(buf, 6);
}

void AppendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        AppendUnit(out, 0xD800 + (cp >> 10));
        AppendUnit(out, 0xDC00 + (cp & 0x3FF));
    } else {
        AppendUnit(out, cp);
    }
}

// Splits the shortest round-trip text of v into its digits and the exponent k of 0.d1...dn x 10^k, then lays
// them out plainly or in scientific form.
template <class F>
void AppendFloating(std::string& out, F v, int maxPlainExponent) {
    if (!std::isfinite(v)) {
        throw JsonError(ErrorKind::Argument,
                        "Non-finite number values such as NaN or infinity cannot be written as valid JSON.");
    }
    // Ample room: the longest shortest-form double, such as -1.2345678901234567e-308, takes 24
    // characters, so the result code needs no check.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    // The sign is taken from the text rather than from v < 0, which is false for negative zero.
    // That value arrives as -0e+00 and leaves as -0.
    bool negative = !sci.empty() && sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exp10 = 0;
    // from_chars accepts a leading minus but not a plus, so a plus has to be stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
    int n = static_cast<int>(digits.size());
    // The scientific text has one digit before its point, while k counts from a point before all
    // digits. 1.5e+03 gives digits 15 and k = 4, since 0.15 x 10^4 is 1500.
    int k = exp10 + 1;
    if (negative) out.push_back('-');
    if (k >= -3 && k <= std::max(n, maxPlainExponent)) {
        // The value is below 1, and -k zeros fill the gap: 0.00012 has digits 12 and k = -3, so 0.
        // is followed by 000 and 12.
        if (k <= 0) {
            out.append("0.");
            out.append(static_cast<std::size_t>(-k), '0');
            out.append(digits);
        } else if (k < n) {
            // The point falls inside the digits: 12.5 has digits 125 and k = 2, giving 12, the
            // point, then 5.
            out.append(digits, 0, static_cast<std::size_t>(k));
            out.push_back('.');
            out.append(digits, static_cast<std::size_t>(k));
        } else {
            out.append(digits);
            // A whole number, padded up to its size: digits 15 with k = 4 get two zeros. With k
            // equal to n nothing is added.
            out.append(static_cast<std::size_t>(k - n), '0');
        }
        return;
    }
    out.push_back(digits[0]);
    if (n > 1) {
        out.push_back('.');
        out.append(digits, 1);
    }
    out.push_back('E');
    // Back to the exponent of a number with one digit before the point. It is padded to at least
    // two digits: k = -6 is written as E-07, while 1e100 keeps its three as E+100.
    int x = k - 1;
    out.push_back(x < 0 ? '-' : '+');
    if (x < 0) x = -x;
    if (x < 10) out.push_back('0');
    out.append(std::to_string(x));
}

}  // namespace

JsonWriter::JsonWriter(bool indented) : indented_(indented) {}

void JsonWriter::Reset(bool indented) {
    out_.clear();
    stack_.clear();
    indented_ = indented;
    nameWritten_ = false;
    firstInContainer_ = true;
    wroteRoot_ = false;
}

std::string JsonWriter::TakeText() {
    std::string text = std::move(out_);
    // Must follow the move, because Reset clears out_. It also makes the writer ready for another
    // value with the same indentation setting.
    Reset(indented_);
    return text;
}

void JsonWriter::NewLineAndIndent(std::size_t depth) {
    out_.push_back('\n');
    out_.append(depth * 2, ' ');
}

// Before a member or an array element: the comma after its predecessor and, when indented, its own line.
void JsonWriter::Separate() {
    if (!firstInContainer_) out_.push_back(',');
    if (indented_) NewLineAndIndent(stack_.size());
}

void JsonWriter::BeforeValue() {
    if (stack_.empty()) {
        // Only a root value can be refused here; inside a container, any number of values may
        // follow one another.
        if (wroteRoot_) {
            throw JsonError(ErrorKind::InvalidOperation,
                            "Cannot write a JSON value after a complete top-level JSON value.");
        }
        return;
    }
    if (stack_.back() == Frame::Object) {
        if (!nameWritten_) {
            throw JsonError(ErrorKind::InvalidOperation,
                            "Cannot write a JSON value within an object without a property name.");
        }
        // No separator here: WriteRawPropertyName already wrote the comma and line break before
        // the name, and the value follows directly after the colon.
        return;
    }
    Separate();
}

// Called after a complete value (scalar or closed container) has been appended.
void JsonWriter::AfterValue() noexcept {
    nameWritten_ = false;
    // One flag serves all depths without being saved per level. A container that has just closed
    // is itself an entry of its parent, so the parent cannot be empty any more.
    firstInContainer_ = false;
    if (stack_.empty()) wroteRoot_ = true;
}

void JsonWriter::StartContainer(Frame frame) {
    // Checked before anything is appended, so a refused call leaves the text as it was. A
    // container opened at depth 999 is accepted and brings the depth to 1000; the next one is
    // refused.
    if (CurrentDepth() >= MaxDepth) {
        throw JsonError(ErrorKind::InvalidOperation, "CurrentDepth (" + std::to_string(CurrentDepth()) +
                                                         ") is equal to or larger than the maximum allowed depth of " +
                                                         std::to_string(MaxDepth) +
                                                         ". Cannot write the next JSON object or array.");
    }
    // Must run before the push, since it judges and separates the new container by its parent's
    // frame.
    BeforeValue();
    out_.push_back(frame == Frame::Object ? '{' : '[');
    stack_.push_back(frame);
    // The container has used up the name that introduced it; a new object must receive a name of
    // its own before its first value.
    nameWritten_ = false;
    firstInContainer_ = true;
}

void JsonWriter::StartObject() {
    StartContainer(Frame::Object);
}

void JsonWriter::StartArray() {
    StartContainer(Frame::Array);
}

void JsonWriter::BeforeContainerEnd(Frame expected) {
    // A pending name also blocks the end, as closing then would leave a member without a value.
    if (stack_.empty() || stack_.back() != expected || nameWritten_) {
        throw JsonError(ErrorKind::InvalidOperation,
                        expected == Frame::Object ? "Cannot end a JSON object here." : "Cannot end a JSON array here.");
    }
    // Still describes the container being closed. AfterValue overwrites the flag once the bracket
    // is written.
    bool empty = firstInContainer_;
    stack_.pop_back();
    // The depth after the pop lines the bracket up with the line that opened the container. An
    // empty container stays on one line as {} or [].
    if (indented_ && !empty) NewLineAndIndent(stack_.size());
}

void JsonWriter::EndObject() {
    // The frame has to be popped before AfterValue runs, so that closing the outermost container
    // leaves an empty stack and marks the root as complete.
    BeforeContainerEnd(Frame::Object);
    out_.push_back('}');
    AfterValue();
}

void JsonWriter::EndArray() {
    BeforeContainerEnd(Frame::Array);
    out_.push_back(']');
    AfterValue();
}

void JsonWriter::WriteRawPropertyName(std::string_view escapedName) {
    // Names are accepted only directly inside an object, and never twice in a row without a value
    // between them.
    if (stack_.empty() || stack_.back() != Frame::Object || nameWritten_) {
        throw JsonError(ErrorKind::InvalidOperation, "Cannot write a property name here.");
    }
    Separate();
    out_.push_back('"');
    out_.append(escapedName);
    out_.append(indented_ ? "\": " : "\":");
    nameWritten_ = true;
}

void JsonWriter::WritePropertyName(std::string_view name) {
    WriteRawPropertyName(EscapeJsonString(name));
}

void JsonWriter::WriteString(std::string_view utf8) {
    BeforeValue();
    out_.push_back('"');
    AppendEscapedJson(out_, utf8);
    out_.push_back('"');
    AfterValue();
}

void JsonWriter::WriteNumber(std::int64_t v) {
    BeforeValue();
    // The longest value, -9223372036854775808, has 20 characters. to_chars adds no terminator, so
    // the append below goes by the end pointer.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, res.ptr);
    AfterValue();
}

void JsonWriter::WriteNumber(double v) {
    if (!std::isfinite(v)) AppendFloating(out_, v, 17);  // throws before anything is written
    BeforeValue();
    AppendFloating(out_, v, 17);
    AfterValue();
}

void JsonWriter::WriteNumber(float v) {
    // Refuses before BeforeValue can append a comma, which would otherwise remain in the text
    // after the exception.
    if (!std::isfinite(v)) AppendFloating(out_, v, 9);
    BeforeValue();
    AppendFloating(out_, v, 9);
    AfterValue();
}

void JsonWriter::WriteBool(bool v) {
    BeforeValue();
    out_.append(v ? "true" : "false");
    AfterValue();
}

void JsonWriter::WriteNull() {
    BeforeValue();
    out_.append("null");
    AfterValue();
}

void JsonWriter::WriteDateTime(const DateTime& v) {
    // The date text holds only digits, '-', ':', '.', 'T', 'Z' and '+', and is written as it stands: the offset's
    // '+' is not escaped inside a date value.
    std::string text = v.ToJsonString();
    // Runs after the date text has been made, so an exception from that conversion would leave no
    // stray comma behind.
    BeforeValue();
    out_.push_back('"');
    out_.append(text);
    out_.push_back('"');
    AfterValue();
}

void JsonWriter::WriteRawValue(std::string_view json) {
    // Checks only the place of the value. The text is not parsed, and containers inside it do not
    // count towards MaxDepth.
    BeforeValue();
    out_.append(json);
    AfterValue();
}

void AppendEscapedJson(std::string& out, std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Copy the longest run that needs no escaping in one append.
        std::size_t start = i;
        while (i < n) {
            auto b = static_cast<unsigned char>(s[i]);
            // The range test must come first, because the table has just 128 entries.
            if (b >= 0x80 || kEscape[b] != 0) break;
            ++i;
        }
        if (i > start) out.append(s.data() + start, i - start);
        if (i >= n) break;
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            char e = kEscape[b];
            if (e == 'u') {
                AppendUnit(out, b);
            } else {
                out.push_back('\\');
                out.push_back(e);
            }
            ++i;
        } else {
            // This branch has no increment of its own: the loop relies on the decoder to move i
            // past the sequence.
            AppendCodePoint(out, base::utf8::DecodeNext(s, i));
        }
    }
}

void AppendEscapedJson(std::string& out, std::u16string_view s) {
    // Written through a small stack buffer: a snippet is a few hundred bytes and goes out in one or two appends.
    char buffer[512];
    std::size_t used = 0;
    const auto unit = [&](unsigned u) {
        char* p = buffer + used;
        p[0] = '\\';
        p[1] = 'u';
        p[2] = kHex[(u >> 12) & 0xF];
        p[3] = kHex[(u >> 8) & 0xF];
        p[4] = kHex[(u >> 4) & 0xF];
        p[5] = kHex[u & 0xF];
        used += 6;
    };
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Room for the longest form of one character: a surrogate pair as two escapes.
        if (used > sizeof buffer - 12) {
            // Reached from 501 used bytes on. At 500, twelve more still fit exactly into the 512.
            out.append(buffer, used);
            used = 0;
        }
        const char16_t c = s[i];
        if (c < 0x80) {
            const char e = kEscape[c];
            if (e == 0) {
                buffer[used++] = static_cast<char>(c);
            } else if (e == 'u') {
                unit(c);
            } else {
                buffer[used++] = '\\';
                buffer[used++] = e;
            }
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            unit(c);
            // Takes the low half together with the high one, so the loop does not meet it again as
            // a lone surrogate. Both halves are already the units to write, so no code point is
            // built.
            unit(s[++i]);
        } else {
            // Any surrogate that gets here has no partner and is replaced; every other unit is
            // written as it stands.
            unit(c >= 0xD800 && c <= 0xDFFF ? 0xFFFDu : c);
        }
    }
    out.append(buffer, used);
}

std::string EscapeJsonString(std::string_view utf8) {
    // A throwaway compact writer produces the quoted text, so its first and last characters are
    // the quotes to cut. Empty input gives just the two quotes and hence an empty result.
    JsonWriter w;
    w.WriteString(utf8);
    std::string text = w.TakeText();
    return text.substr(1, text.size() - 2);
}

std::string FormatJsonNumber(double v) {
    std::string out;
    // Goes straight to the shared formatter, with no writer and so no structure checks.
    AppendFloating(out, v, 17);
    return out;
}

std::string FormatJsonNumber(float v) {
    std::string out;
    AppendFloating(out, v, 9);
    return out;
}

}  // namespace orv::json
