// Placeholder bodies until this piece is built; every call fails loudly.
#include "selfpublish/printpdf/PrintPdfPages.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

void ApplySectionPageSetup(pdf::Section&, const exporting::ExportRequest&) {
    throw std::logic_error("ApplySectionPageSetup is not built yet");
}

pdf::Section& AddSection(PrintPdfBook&) {
    throw std::logic_error("AddSection is not built yet");
}

pdf::Section& CreateStoryContentSection(PrintPdfBook&, bool, const std::string&) {
    throw std::logic_error("CreateStoryContentSection is not built yet");
}

void AddPageNumberFooter(pdf::Section&, const exporting::ExportRequest&, pdf::NumberFormat) {
    throw std::logic_error("AddPageNumberFooter is not built yet");
}

double GetHeaderFontSize(const exporting::ExportRequest&) {
    throw std::logic_error("GetHeaderFontSize is not built yet");
}

std::optional<std::string> ResolveHeaderContent(std::int32_t, const exporting::ExportRequest&, const std::string&) {
    throw std::logic_error("ResolveHeaderContent is not built yet");
}

void AddHeaderText(pdf::Paragraph&, const std::string&, const exporting::ExportRequest&) {
    throw std::logic_error("AddHeaderText is not built yet");
}

}  // namespace orv::selfpublish::printpdf
