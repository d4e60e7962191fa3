// The print-ready book interior as a PDF: trim-size pages, mirrored margins, running heads, roman then arabic
// numbers, chapter openers, drop caps, contents with page references, back matter and glossary.
#pragma once

#include <cstdint>
#include <vector>

#include "export/request/IBookExporter.h"

namespace orv::selfpublish::printpdf {

class SelfPublishExporterPdf : public exporting::IBookExporter {
public:
    // Builds and renders the whole book in memory; any failure ends the export with nothing returned.
    std::vector<std::uint8_t> Export(const exporting::ExportRequest& request) override;
};

}  // namespace orv::selfpublish::printpdf
