// Placeholder bodies until this piece is built; every call fails loudly.
#include "selfpublish/printpdf/PrintPdfFrontMatter.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

void AddCoverImage(PrintPdfBook&) {
    throw std::logic_error("AddCoverImage is not built yet");
}

void AddBlankVersoSection(PrintPdfBook&) {
    throw std::logic_error("AddBlankVersoSection is not built yet");
}

void AddTitlePageSection(PrintPdfBook&) {
    throw std::logic_error("AddTitlePageSection is not built yet");
}

void AddMapSections(PrintPdfBook&, const exporting::MapExport&) {
    throw std::logic_error("AddMapSections is not built yet");
}

void AddFrontMatterSection(PrintPdfBook&, const exporting::delta::QuillDelta&, TextRenderMode, const std::optional<std::string>&, bool) {
    throw std::logic_error("AddFrontMatterSection is not built yet");
}

}  // namespace orv::selfpublish::printpdf
