// The standard manuscript as a PDF: the trim size with its outside margin on all sides, one font, double spacing,
// the running header, the title page with contact block and word count, "#" between scenes and "END".
#pragma once

#include <cstdint>
#include <vector>

#include "export/request/IBookExporter.h"
#include "selfpublish/pdf/PdfDocument.h"

namespace orv::selfpublish::manuscript {

class ManuscriptExporterPdf final : public exporting::IBookExporter {
public:
    std::vector<std::uint8_t> Export(const exporting::ExportRequest& request) override;

    // The document Export renders; the steps are public so the layout can be checked without a PDF reader.
    static pdf::Document BuildDocument(const exporting::ExportRequest& request);
};

}  // namespace orv::selfpublish::manuscript
