// The standard manuscript as a DOCX: US Letter, one-inch margins, one font, double spacing, a running header,
// a title page with the contact block and word count, each chapter on a new page, "#" between scenes, "END".
#pragma once

#include <cstdint>
#include <vector>

#include "export/request/IBookExporter.h"

namespace orv::exporting::manuscript {

class ManuscriptExporterDocX final : public IBookExporter {
public:
    std::vector<std::uint8_t> Export(const ExportRequest& request) override;
};

}  // namespace orv::exporting::manuscript
