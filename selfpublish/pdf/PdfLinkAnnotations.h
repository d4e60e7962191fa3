// Clickable link areas added to a finished PDF as an incremental update, without cairo's own link writing.
#pragma once

#include <cstdint>
#include <vector>

#include "selfpublish/pdf/PdfDocument.h"

namespace orv::selfpublish::pdf {

// A rectangle in the page's PDF space (points, origin at the bottom-left corner) and where a click on it leads.
struct LinkArea {
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
    double Top = 0;
    pdf::Link Target;
};

// Appends to the file new link annotation objects, new revisions of the pages that carry them, a cross-reference
// section and a trailer pointing back at the original one. `pages` holds the areas of each page in page order and
// must count exactly the file's pages. A bookmark link goes to the named destination of that name. The file must
// be what cairo writes (plain objects, one classic cross-reference table); anything else fails with
// std::runtime_error and leaves the bytes untouched.
void AppendLinkAnnotations(std::vector<std::uint8_t>& pdf, const std::vector<std::vector<LinkArea>>& pages);

}  // namespace orv::selfpublish::pdf
