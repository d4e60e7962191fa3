// Placeholder bodies until this piece is built; every call fails loudly.
#include "selfpublish/printpdf/PrintPdfStory.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

void AddDeltaToSection(PrintPdfBook&, pdf::Section&, const exporting::delta::QuillDelta&, TextRenderMode, bool) {
    throw std::logic_error("AddDeltaToSection is not built yet");
}

void AddSceneBreak(PrintPdfBook&, pdf::Section&) {
    throw std::logic_error("AddSceneBreak is not built yet");
}

void AddInlineImage(PrintPdfBook&, pdf::Section&, const exporting::delta::QuillOp&, int) {
    throw std::logic_error("AddInlineImage is not built yet");
}

}  // namespace orv::selfpublish::printpdf
