// The print-ready book interior as a DOCX: trim-size pages, mirrored margins, running heads, chapter openers,
// contents, back matter, glossary and an embedded font family.
#pragma once

#include <cstdint>
#include <vector>

#include "export/request/IBookExporter.h"

namespace orv::selfpublish::docx {

class SelfPublishExporterDocX : public exporting::IBookExporter {
public:
    // Builds the whole package in memory; any failure ends the export with nothing returned.
    std::vector<std::uint8_t> Export(const exporting::ExportRequest& request) override;
};

}  // namespace orv::selfpublish::docx
