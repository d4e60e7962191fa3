// The "insert" member's reader and writer.
#include "export/delta/QuillInsertConverter.h"

#include <string_view>

#include "export/delta/DeltaJsonString.h"
#include "json/JsonError.h"

namespace orv::exporting::delta {

using json::TokenType;

// Moves one "insert" value between JSON and QuillInsert. Read wraps ReadInto, which picks the form
// by the token the reader stands on, and Write picks it by which member is set.
std::optional<QuillInsert> QuillInsertConverter::Read(json::JsonReader& reader) {
    std::optional<QuillInsert> insert;
    ReadInto(reader, insert);
    return insert;
}

void QuillInsertConverter::ReadInto(json::JsonReader& reader, std::optional<QuillInsert>& insert) {
    switch (reader.Token()) {
        case TokenType::String:
            // A fresh insert replaces one from an earlier "insert" member, so no old Image stays
            // beside the new Text.
            insert.emplace();
            insert->Text = reader.GetString();
            return;
        case TokenType::Null:
            insert.reset();
            return;
        case TokenType::StartObject: {
            // Made before any member is read, so {} gives an insert with nothing in it, while null
            // gives no insert.
            insert.emplace();
            while (reader.Read() && reader.Token() == TokenType::PropertyName) {
                bool isImage = reader.ValueIsEscaped() ? reader.GetString() == "image" : reader.RawValue() == "image";
                if (!isImage) {
                    reader.Skip();
                    continue;
                }
                reader.Read();
                if (reader.Token() == TokenType::String) {
                    insert->Image = reader.GetString();
                } else {
                    // An Image already read stays: {"image":"a","image":5} keeps "a".
                    reader.Skip();
                }
            }
            return;
        }
        default:
            throw json::JsonError(json::ErrorKind::Format, "A Quill insert must be a string or an object, not " +
                                                               std::string(json::TokenTypeName(reader.Token())) + ".");
    }
}

void QuillInsertConverter::Write(std::string& out, const QuillInsert& insert) {
    // Presence is tested, not length, so an empty text is written as "" and Text wins over Image.
    if (insert.Text) {
        AppendJsonString(out, *insert.Text);
    } else if (insert.Image) {
        out += R"({"image":)";
        AppendJsonString(out, *insert.Image);
        out.push_back('}');
    } else {
        out += "null";
    }
}

}  // namespace orv::exporting::delta
