// Placeholder bodies until this piece is built; every call fails loudly.
#include "selfpublish/printpdf/PrintPdfNavigation.h"

#include <stdexcept>

namespace orv::selfpublish::printpdf {

void AddTableOfContents(PrintPdfBook&) {
    throw std::logic_error("AddTableOfContents is not built yet");
}

void AddBackMatterSections(PrintPdfBook&) {
    throw std::logic_error("AddBackMatterSections is not built yet");
}

void AddGlossary(PrintPdfBook&) {
    throw std::logic_error("AddGlossary is not built yet");
}

std::string BackMatterBookmark(std::size_t) {
    throw std::logic_error("BackMatterBookmark is not built yet");
}

}  // namespace orv::selfpublish::printpdf
