// The one entry through which the system parses and writes delta JSON.
//
//   auto delta = QuillDeltaJson::Parse(R"({"ops":[{"insert":"Hi\n","attributes":{"bold":true}}]})");
//   std::string text = QuillDeltaJson::Write(*delta);   // the same bytes back
//
// Reading matches member names exactly, skips members the model does not know (they are lost on the next write),
// and insists on each attribute's JSON type: true/false/null for booleans, an integer number for "indent" and
// "header", a string for the rest. Any other type, malformed JSON, text after the document, or an op that is not
// an object fails the whole parse with json::JsonError.
// Writing is compact, omits every null, keeps declaration order (ops; insert, attributes; the attributes in the
// order of ORV_QUILL_ATTRIBUTES) and escapes strings only as JSON requires (see DeltaJsonString.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/delta/QuillDelta.h"

namespace orv::exporting::delta {

class QuillDeltaJson {
public:
    // A JSON null document gives no delta.
    static std::optional<QuillDelta> Parse(std::string_view json);

    static std::string Write(const QuillDelta& delta);
    static void WriteTo(std::string& out, const QuillDelta& delta);
};

}  // namespace orv::exporting::delta
