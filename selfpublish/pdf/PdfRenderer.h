// Writes a document as PDF: layout, then every page drawn through cairo's PDF surface into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "selfpublish/pdf/PdfDocument.h"
#include "selfpublish/pdf/PdfLayout.h"

namespace orv::selfpublish::pdf {

class PdfRenderer {
public:
    // Takes PdfLibraryLock for the whole layout and drawing. Fonts are embedded as subsets; bookmarks become
    // named destinations, outline entries the document outline; the title and author go into the information.
    static std::vector<std::uint8_t> Render(const Document& document);

    // Under PdfLibraryLock, which the caller holds.
    static std::vector<std::uint8_t> Draw(const Document& document, const LaidOutDocument& laidOut);
};

}  // namespace orv::selfpublish::pdf
