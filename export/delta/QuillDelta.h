// The in-memory rich-text document: a flat list of insert operations with optional formatting attributes.
//
// Line structure lives in the text: a line ends with "\n", and the block formatting of the line (heading, list,
// quotation, alignment, indentation) sits on the attributes of the op holding that newline. Null is kept apart
// from every value throughout (std::optional), because the JSON form writes only what is set and a `false` boolean
// is a value like `true`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::exporting::delta {

// The formatting attributes the system knows, in declaration order, which is also their JSON order:
// X(member, "json name", kind) where kind is Bool, Int32 or String.
#define ORV_QUILL_ATTRIBUTES(X)       \
    X(Bold, "bold", Bool)             \
    X(Italic, "italic", Bool)         \
    X(Underline, "underline", Bool)   \
    X(Strike, "strike", Bool)         \
    X(List, "list", String)           \
    X(Blockquote, "blockquote", Bool) \
    X(Indent, "indent", Int32)        \
    X(Align, "align", String)         \
    X(Header, "header", Int32)        \
    X(Link, "link", String)           \
    X(Size, "size", String)

namespace attribute_kind {
using Bool = bool;
using Int32 = std::int32_t;
using String = std::string;
}  // namespace attribute_kind

struct QuillAttributes {
#define ORV_QUILL_DECLARE_ATTRIBUTE_(Member, JsonName, Kind) std::optional<attribute_kind::Kind> Member;
    ORV_QUILL_ATTRIBUTES(ORV_QUILL_DECLARE_ATTRIBUTE_)
#undef ORV_QUILL_DECLARE_ATTRIBUTE_

    bool operator==(const QuillAttributes&) const = default;
};

// What one op inserts: normally exactly one of the two is set; an embed the system does not know (a video, a
// formula) reads as an insert with neither.
struct QuillInsert {
    std::optional<std::string> Text;
    std::optional<std::string> Image;  // a data URI, or a reference resolved to one before export

    bool IsText() const noexcept { return Text.has_value(); }
    bool IsEmbed() const noexcept { return Image.has_value(); }

    bool operator==(const QuillInsert&) const = default;
};

struct QuillOp {
    std::optional<QuillInsert> Insert;
    std::optional<QuillAttributes> Attributes;

    // The inserted text, or null when the op inserts no text.
    const std::string* Text() const noexcept { return Insert && Insert->Text ? &*Insert->Text : nullptr; }
    bool IsEmbed() const noexcept { return Insert && Insert->Image; }

    bool operator==(const QuillOp&) const = default;
};

struct QuillDelta {
    // Null when the JSON had no "ops" member; every consumer treats null like an empty list.
    std::optional<std::vector<QuillOp>> Ops;

    bool operator==(const QuillDelta&) const = default;
};

// The empty document: one line with nothing on it.
inline constexpr const char* EmptyDeltaJson = R"({"ops":[{"insert":"\n"}]})";

}  // namespace orv::exporting::delta
