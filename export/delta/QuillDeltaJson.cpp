// Delta JSON reading over the shared pull reader, and the delta's own compact writer.
#include "export/delta/QuillDeltaJson.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "export/delta/DeltaJsonString.h"
#include "export/delta/QuillInsertConverter.h"
#include "json/JsonError.h"
#include "json/JsonReader.h"

namespace orv::exporting::delta {
namespace {

using json::ErrorKind;
using json::JsonError;
using json::JsonReader;
using json::TokenType;

[[noreturn]] void FailConversion(std::string_view type, const std::string& path) {
    throw JsonError(ErrorKind::Format,
                    "The JSON value could not be converted to " + std::string(type) + ". Path: " + path + ".");
}

std::string OpPath(std::size_t index) {
    return "$.ops[" + std::to_string(index) + "]";
}

// Where an attribute value sits, for messages; built only when a value fails.
struct AttributePath {
    std::size_t OpIndex;
    std::string_view Name;
    std::string Text() const { return OpPath(OpIndex) + ".attributes." + std::string(Name); }
};

// The member name the reader stands on, escapes resolved only when the name has any.
std::string_view NameOf(const JsonReader& reader, std::string& scratch) {
    if (!reader.ValueIsEscaped()) return reader.RawValue();
    scratch = reader.GetString();
    return scratch;
}

void ReadValue(JsonReader& reader, std::optional<bool>& value, const AttributePath& path) {
    switch (reader.Token()) {
        case TokenType::Null:
            value.reset();
            return;
        case TokenType::True:
        case TokenType::False:
            value = reader.Token() == TokenType::True;
            return;
        default:
            FailConversion("Boolean", path.Text());
    }
}

void ReadValue(JsonReader& reader, std::optional<std::int32_t>& value, const AttributePath& path) {
    if (reader.Token() == TokenType::Null) {
        value.reset();
        return;
    }
    if (reader.Token() != TokenType::Number) FailConversion("Int32", path.Text());
    try {
        value = reader.GetInt32();
    } catch (const JsonError&) {
        FailConversion("Int32", path.Text());  // a fraction, an exponent or a value outside 32 bits
    }
}

void ReadValue(JsonReader& reader, std::optional<std::string>& value, const AttributePath& path) {
    if (reader.Token() == TokenType::Null) {
        value.reset();
        return;
    }
    if (reader.Token() != TokenType::String) FailConversion("String", path.Text());
    value = reader.GetString();
}

// The reader stands on the attributes' StartObject; it is left on the matching EndObject.
void ReadAttributes(JsonReader& reader, QuillAttributes& attributes, std::size_t opIndex) {
    std::string scratch;
    while (reader.Read() && reader.Token() == TokenType::PropertyName) {
        std::string_view name = NameOf(reader, scratch);
#define ORV_QUILL_READ_ATTRIBUTE_(Member, JsonName, Kind)                       \
    if (name == JsonName) {                                                     \
        reader.Read();                                                          \
        ReadValue(reader, attributes.Member, AttributePath{opIndex, JsonName}); \
        continue;                                                               \
    }
        ORV_QUILL_ATTRIBUTES(ORV_QUILL_READ_ATTRIBUTE_)
#undef ORV_QUILL_READ_ATTRIBUTE_
        reader.Skip();
    }
}

// The reader stands on the op's StartObject; it is left on the matching EndObject.
void ReadOp(JsonReader& reader, QuillOp& op, std::size_t index) {
    std::string scratch;
    while (reader.Read() && reader.Token() == TokenType::PropertyName) {
        std::string_view name = NameOf(reader, scratch);
        if (name == "insert") {
            reader.Read();
            op.Insert = QuillInsertConverter::Read(reader);
        } else if (name == "attributes") {
            reader.Read();
            if (reader.Token() == TokenType::Null) {
                op.Attributes.reset();
            } else if (reader.Token() == TokenType::StartObject) {
                ReadAttributes(reader, op.Attributes.emplace(), index);
            } else {
                FailConversion("QuillAttributes", OpPath(index) + ".attributes");
            }
        } else {
            reader.Skip();
        }
    }
}

std::vector<QuillOp> ReadOps(JsonReader& reader) {
    std::vector<QuillOp> ops;
    while (reader.Read() && reader.Token() != TokenType::EndArray) {
        // A null or scalar op would leave a hole that every consumer of the list would have to step around.
        if (reader.Token() != TokenType::StartObject) FailConversion("QuillOp", OpPath(ops.size()));
        std::size_t index = ops.size();
        ReadOp(reader, ops.emplace_back(), index);
    }
    return ops;
}

QuillDelta ReadDelta(JsonReader& reader) {
    QuillDelta delta;
    std::string scratch;
    while (reader.Read() && reader.Token() == TokenType::PropertyName) {
        if (NameOf(reader, scratch) != "ops") {
            reader.Skip();
            continue;
        }
        reader.Read();
        if (reader.Token() == TokenType::Null) {
            delta.Ops.reset();
        } else if (reader.Token() == TokenType::StartArray) {
            delta.Ops = ReadOps(reader);
        } else {
            FailConversion("List<QuillOp>", "$.ops");
        }
    }
    return delta;
}

bool IsJsonWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The offset just past the first value of a text the reader has already validated up to that value's end: the
// pull reader stops there, so what follows is checked here.
std::size_t EndOfFirstValue(std::string_view text) {
    std::size_t i = 0;
    while (IsJsonWhite(text[i])) ++i;
    if (text[i] == 'n') return i + 4;
    int depth = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return i + 1;
        } else if (c == '"') {
            // Skip the string: its closing quote is the first one not preceded by an odd run of backslashes.
            for (;;) {
                const void* q = std::memchr(text.data() + i + 1, '"', text.size() - i - 1);
                i = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
                std::size_t slashes = 0;
                while (text[i - 1 - slashes] == '\\') ++slashes;
                if (slashes % 2 == 0) break;
            }
        }
    }
    return text.size();
}

void RequireEndOfText(std::string_view text) {
    for (std::size_t i = EndOfFirstValue(text); i < text.size(); ++i) {
        if (IsJsonWhite(text[i])) continue;
        auto b = static_cast<unsigned char>(text[i]);
        std::string shown(1, text[i]);
        if (b < 0x20 || b >= 0x7F) {
            const char* hex = "0123456789ABCDEF";
            shown = std::string("0x") + hex[b >> 4] + hex[b & 0xF];
        }
        throw JsonError(ErrorKind::Format,
                        "'" + shown + "' is invalid after a single JSON value. Expected end of data.");
    }
}

template <class T>
void WriteAttributeValue(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        out += std::to_string(value);
    } else {
        AppendJsonString(out, value);
    }
}

void WriteAttributes(std::string& out, const QuillAttributes& attributes) {
    out.push_back('{');
    bool first = true;
#define ORV_QUILL_WRITE_ATTRIBUTE_(Member, JsonName, Kind) \
    if (attributes.Member) {                               \
        if (!first) out.push_back(',');                    \
        first = false;                                     \
        out += "\"" JsonName "\":";                        \
        WriteAttributeValue(out, *attributes.Member);      \
    }
    ORV_QUILL_ATTRIBUTES(ORV_QUILL_WRITE_ATTRIBUTE_)
#undef ORV_QUILL_WRITE_ATTRIBUTE_
    out.push_back('}');
}

void WriteOp(std::string& out, const QuillOp& op) {
    out.push_back('{');
    if (op.Insert) {
        out += R"("insert":)";
        QuillInsertConverter::Write(out, *op.Insert);
    }
    if (op.Attributes) {
        if (op.Insert) out.push_back(',');
        out += R"("attributes":)";
        WriteAttributes(out, *op.Attributes);
    }
    out.push_back('}');
}

}  // namespace

std::optional<QuillDelta> QuillDeltaJson::Parse(std::string_view json) {
    JsonReader reader(json);
    reader.Read();
    std::optional<QuillDelta> delta;
    if (reader.Token() == TokenType::StartObject) {
        delta = ReadDelta(reader);
    } else if (reader.Token() != TokenType::Null) {
        FailConversion("QuillDelta", "$");
    }
    RequireEndOfText(json);
    return delta;
}

std::string QuillDeltaJson::Write(const QuillDelta& delta) {
    std::string out;
    WriteTo(out, delta);
    return out;
}

void QuillDeltaJson::WriteTo(std::string& out, const QuillDelta& delta) {
    if (!delta.Ops) {
        out += "{}";
        return;
    }
    std::size_t estimate = 10;
    for (const QuillOp& op : *delta.Ops) {
        estimate += 48;
        if (op.Insert)
            estimate += op.Insert->Text ? op.Insert->Text->size() : op.Insert->Image ? op.Insert->Image->size() : 0;
    }
    out.reserve(out.size() + estimate);
    out += R"({"ops":[)";
    bool first = true;
    for (const QuillOp& op : *delta.Ops) {
        if (!first) out.push_back(',');
        first = false;
        WriteOp(out, op);
    }
    out += "]}";
}

}  // namespace orv::exporting::delta
