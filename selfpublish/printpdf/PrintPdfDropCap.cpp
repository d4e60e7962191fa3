// Placeholder bodies until this piece is built; every call fails loudly.
#include "selfpublish/printpdf/PrintPdfDropCap.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

int AddDeltaWithDropCap(PrintPdfBook&, pdf::Section&, const exporting::delta::QuillDelta&) {
    throw std::logic_error("AddDeltaWithDropCap is not built yet");
}

}  // namespace orv::selfpublish::printpdf
