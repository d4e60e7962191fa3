// The streaming JSON writer: compact (or indented) pure-ASCII text with the layer's escaping and number forms.
//
//   JsonWriter w;
//   w.StartObject();
//   w.WritePropertyName("title");  w.WriteString("Caf\xC3\xA9 <1>");   // "Caf\u00E9 \u003C1\u003E"
//   w.WritePropertyName("ratio");  w.WriteNumber(0.00001);             // 1E-05
//   w.WritePropertyName("ids");    w.StartArray(); w.WriteNumber(1); w.EndArray();
//   w.EndObject();
//   std::string text = w.TakeText();                                    // {"title":...,"ratio":1E-05,"ids":[1]}
//
// Escaping: printable ASCII stands for itself except " & ' + < > \ ` (written \u0022 ... \\ for the backslash);
// \b \t \n \f \r get their short forms; every other control character, U+007F and every non-ASCII character is
// written as \uXXXX with upper-case hex (surrogate pairs above U+FFFF). Bytes that are not valid UTF-8 are written
// as \uFFFD, one per maximal invalid sequence, so a bad file name never makes a whole result fail.
// Numbers: integers in plain decimal; doubles in the shortest text that reads back to the same value, plain when
// the decimal exponent k (value = 0.d1...dn x 10^k) lies in -3..max(n, 17), else d1.dddE+XX (e.g. 1E-05, 1E+17,
// 1.5E-07); -0 stays -0; floats follow the same rule with 9 instead of 17. NaN and infinities are refused with
// JsonError(Argument). The writer checks that calls form one valid JSON value (JsonError(InvalidOperation)), and
// refuses to open an object or array at depth 1000 or more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::json {

class DateTime;

class JsonWriter {
public:
    static constexpr int MaxDepth = 1000;

    explicit JsonWriter(bool indented = false);

    // Forget everything written and start a new value; the buffer keeps its room.
    void Reset(bool indented);
    void Reset() { Reset(indented_); }

    void StartObject();
    void EndObject();
    void StartArray();
    void EndArray();

    // A member name given as text; it is escaped like any string.
    void WritePropertyName(std::string_view name);
    // A member name that is already in its escaped form (prepared record member names).
    void WriteRawPropertyName(std::string_view escapedName);

    void WriteString(std::string_view utf8);
    void WriteNumber(std::int32_t v) { WriteNumber(static_cast<std::int64_t>(v)); }
    void WriteNumber(std::int64_t v);
    void WriteNumber(double v);
    void WriteNumber(float v);
    void WriteBool(bool v);
    void WriteNull();
    void WriteDateTime(const DateTime& v);
    // A complete value already written by the layer's rules (compact), appended as it stands.
    void WriteRawValue(std::string_view json);

    int CurrentDepth() const noexcept { return static_cast<int>(stack_.size()); }
    // True once one complete top-level value has been written.
    bool IsComplete() const noexcept { return stack_.empty() && wroteRoot_; }

    const std::string& Text() const noexcept { return out_; }
    std::string TakeText();

private:
    enum class Frame : std::uint8_t { Object, Array };
    void BeforeValue();
    void AfterValue() noexcept;
    void StartContainer(Frame frame);
    void BeforeContainerEnd(Frame expected);
    void NewLineAndIndent(std::size_t depth);
    void Separate();

    std::string out_;
    std::vector<Frame> stack_;
    bool indented_ = false;
    bool nameWritten_ = false;  // a member name waits for its value
    bool firstInContainer_ = true;
    bool wroteRoot_ = false;
};

// The escaped form of a text without quotes, as the writer puts it between quotes.
std::string EscapeJsonString(std::string_view utf8);
// The same appended to a text being written by hand. The UTF-16 form escapes unit by unit, which gives the bytes
// the UTF-8 form gives for the same characters; a lone surrogate is written as \uFFFD.
void AppendEscapedJson(std::string& out, std::string_view utf8);
void AppendEscapedJson(std::string& out, std::u16string_view utf16);
// Number texts exactly as the writer writes them (doubles and floats throw JsonError(Argument) when not finite).
std::string FormatJsonNumber(double v);
std::string FormatJsonNumber(float v);

}  // namespace orv::json
