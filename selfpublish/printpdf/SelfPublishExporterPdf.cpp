// Placeholder until the exporter is built.
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

std::vector<std::uint8_t> SelfPublishExporterPdf::Export(const exporting::ExportRequest&) {
    throw std::logic_error("SelfPublishExporterPdf is not built yet");
}

}  // namespace orv::selfpublish::printpdf
