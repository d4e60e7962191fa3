// The documents made by the editor's own delta library (tests/data/delta/editor-deltas.json), read with simdjson.
#pragma once

#include <simdjson.h>

#include <string>
#include <vector>

namespace orv::exporting::delta::testing {

struct EditorLine {
    std::string Text;        // the line's text, an embed as U+FFFC
    std::string Attributes;  // the line's block attributes as the library gave them, JSON
};

struct EditorDelta {
    std::string Name;
    std::string Input;     // as the editor wrote it
    std::string Expected;  // what the model writes back
    bool HasLines = false;
    std::vector<EditorLine> Lines;
};

inline std::vector<EditorDelta> LoadEditorDeltas() {
    simdjson::dom::parser parser;
    std::vector<EditorDelta> rows;
    for (simdjson::dom::element item : parser.load(ORRINVALE_TEST_DATA "/delta/editor-deltas.json").get_array()) {
        EditorDelta row;
        row.Name = std::string(item["name"].get_string().value());
        row.Input = std::string(item["input"].get_string().value());
        row.Expected = std::string(item["expected"].get_string().value());
        simdjson::dom::array lines;
        if (item["lines"].get(lines) == simdjson::SUCCESS) {
            row.HasLines = true;
            for (simdjson::dom::element line : lines) {
                row.Lines.push_back({std::string(line["text"].get_string().value()),
                                     std::string(line["attributes"].get_string().value())});
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace orv::exporting::delta::testing
