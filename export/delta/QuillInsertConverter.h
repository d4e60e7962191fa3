// Reading and writing the "insert" member of an op: a string is text, an object with an "image" string is a picture.
#pragma once

#include <optional>
#include <string>

#include "export/delta/QuillDelta.h"
#include "json/JsonReader.h"

namespace orv::exporting::delta {

class QuillInsertConverter {
public:
    // The reader stands on the value's first token and is left on its last one. A string gives text, null gives no
    // insert, an object gives an insert whose Image is its last "image" string member (every other member, and an
    // "image" that is not a string, is skipped), so an embed the system does not know reads as an empty insert.
    // Arrays, numbers and booleans fail with json::JsonError "A Quill insert must be a string or an object, not
    // <token kind>.".
    static std::optional<QuillInsert> Read(json::JsonReader& reader);
    // The same into an op's own member, so a parsed op's text is made where it stays.
    static void ReadInto(json::JsonReader& reader, std::optional<QuillInsert>& insert);

    // Text as a JSON string, else an image as {"image":...}, else null.
    static void Write(std::string& out, const QuillInsert& insert);
};

}  // namespace orv::exporting::delta
