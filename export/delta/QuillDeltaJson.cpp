// Delta JSON reading over the shared pull reader, and the delta's own compact writer.
#include "export/delta/QuillDeltaJson.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

void ReadAttributesValue(JsonReader& reader, QuillOp& op, std::size_t index) {
    if (reader.Token() == TokenType::Null) {
        op.Attributes.reset();
    } else if (reader.Token() == TokenType::StartObject) {
        ReadAttributes(reader, op.Attributes.emplace(), index);
    } else {
        FailConversion("QuillAttributes", OpPath(index) + ".attributes");
    }
}

// The reader stands on the op's StartObject; it is left on the matching EndObject.
void ReadOp(JsonReader& reader, QuillOp& op, std::size_t index) {
    std::string scratch;
    // Each quick look is tried until it has matched once: a second member of the same name is rare and the general
    // path reads it alike, so an op costs no look that is bound to fail.
    bool insertSeen = false;
    bool attributesSeen = false;
    for (;;) {
        // Nearly every op is {"insert":...} or {"insert":...,"attributes":{...}} as the editor writes it: those names
        // are taken straight from the text without a token of their own.
        if (!insertSeen && reader.ReadPlainPropertyNameAndValue("insert")) {
            insertSeen = true;
            QuillInsertConverter::ReadInto(reader, op.Insert);
            continue;
        }
        if (!attributesSeen && reader.ReadPlainPropertyNameAndValue("attributes")) {
            attributesSeen = true;
            ReadAttributesValue(reader, op, index);
            continue;
        }
        if (!reader.Read() || reader.Token() != TokenType::PropertyName) return;
        std::string_view name = NameOf(reader, scratch);
        if (name == "insert") {
            reader.Read();
            QuillInsertConverter::ReadInto(reader, op.Insert);
        } else if (name == "attributes") {
            reader.Read();
            ReadAttributesValue(reader, op, index);
        } else {
            reader.Skip();
        }
    }
}

// A bound on how many ops the list will hold, so that it is made once: every op is an object, so the opening braces
// of the text count them, with their attributes and embeds (and any brace in the prose) counted too. At most about
// twice what is needed, for one compare per byte where an exact count of the "insert" names took six.
std::size_t CountOpeningBraces(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i brace = _mm_set1_epi8('{');
    for (; i + 16 <= n; i += 16) {
        const __m128i hits = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), brace);
        // Hits are sparse (one or two per op), so counting bit by bit costs less than a library popcount.
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) ++count;
    }
#endif
    for (; i < n; ++i) count += p[i] == '{';
    return count;
}

std::vector<QuillOp> ReadOps(JsonReader& reader, std::string_view text) {
    std::vector<QuillOp> ops;
    ops.reserve(CountOpeningBraces(text));
    // One op is read at a time into a default-initialised one and moved in, then emptied for the next: an op made
    // in place would be value-initialised, which clears all of its bytes first.
    QuillOp op;
    while (reader.Read() && reader.Token() != TokenType::EndArray) {
        // A null or scalar op would leave a hole that every consumer of the list would have to step around.
        if (reader.Token() != TokenType::StartObject) FailConversion("QuillOp", OpPath(ops.size()));
        std::size_t index = ops.size();
        ReadOp(reader, op, index);
        ops.push_back(std::move(op));
        op.Insert.reset();
        op.Attributes.reset();
    }
    return ops;
}

QuillDelta ReadDelta(JsonReader& reader, std::string_view text) {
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
            delta.Ops = ReadOps(reader, text);
        } else {
            FailConversion("List<QuillOp>", "$.ops");
        }
    }
    return delta;
}

// Only white space may follow the document; `end` is where the reader finished it.
void RequireEndOfText(std::string_view text, std::size_t end) {
    for (std::size_t i = end; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        auto b = static_cast<unsigned char>(c);
        std::string shown(1, c);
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
        delta = ReadDelta(reader, json);
    } else if (reader.Token() != TokenType::Null) {
        FailConversion("QuillDelta", "$");
    }
    RequireEndOfText(json, reader.Offset());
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
