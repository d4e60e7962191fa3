// The font rows pdffonts prints for a PDF, each as its text and its white-space separated fields.
#pragma once

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/ShellCommand.h"

namespace orv::testing {

// A row's fields: the name, the type (one or two words), the encoding, then emb, sub, uni and the object number and
// generation, so the flags are counted from the end.
struct PdfFontRow {
    std::string Text;
    std::vector<std::string> Fields;
    bool Embedded() const { return Fields.size() >= 5 && Fields[Fields.size() - 5] == "yes"; }
    bool Subset() const { return Fields.size() >= 4 && Fields[Fields.size() - 4] == "yes"; }
};

inline std::vector<PdfFontRow> PdfFontRows(const std::filesystem::path& pdf) {
    std::istringstream rows(Shell("pdffonts '" + pdf.string() + "'"));
    std::vector<PdfFontRow> fonts;
    for (std::string row; std::getline(rows, row);) {
        if (row.starts_with("name") || row.starts_with("----") || row.empty()) continue;
        std::istringstream fields(row);
        fonts.push_back({row, {std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()}});
    }
    return fonts;
}

}  // namespace orv::testing
