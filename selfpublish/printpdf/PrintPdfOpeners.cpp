// Placeholder bodies until this piece is built; every call fails loudly.
#include "selfpublish/printpdf/PrintPdfOpeners.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

void AddChapterOpener(PrintPdfBook&, pdf::Section&, const exporting::ExportChapter&, std::size_t) {
    throw std::logic_error("AddChapterOpener is not built yet");
}

void RenderActPage(PrintPdfBook&, const exporting::ExportChapter&, std::size_t, bool) {
    throw std::logic_error("RenderActPage is not built yet");
}

}  // namespace orv::selfpublish::printpdf
