// Placeholder bodies until this piece is built; every call fails loudly.
#include "selfpublish/printpdf/PrintPdfPictures.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

PictureBytes PictureFor(PrintPdfBook&, std::string_view) {
    throw std::logic_error("PictureFor is not built yet");
}

PictureSize CalculateChapterImageSize(std::string_view, const exporting::ExportRequest&) {
    throw std::logic_error("CalculateChapterImageSize is not built yet");
}

void AddChapterImage(PrintPdfBook&, pdf::Section&, const std::string&, int) {
    throw std::logic_error("AddChapterImage is not built yet");
}

}  // namespace orv::selfpublish::printpdf
