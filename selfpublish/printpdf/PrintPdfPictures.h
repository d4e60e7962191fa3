// Pictures of the print-ready PDF: data URIs decoded once per export, and the chapter picture's size and paragraph.
#pragma once

#include <string>
#include <string_view>

#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

// The decoded bytes of a data URI, the same object for the same URI within one export. Throws
// std::invalid_argument with a message that names the fault for a URI without a comma or header colon, or with a
// payload that is not Base64.
PictureBytes PictureFor(PrintPdfBook& book, std::string_view dataUri);
// As above, the message naming the picture (`what`, as "cover picture") the way every book export does.
PictureBytes PictureFor(PrintPdfBook& book, std::string_view dataUri, std::string_view what);

struct PictureSize {
    double Width = 0;  // points
    double Height = 0;
};

// Fitted into the chapter picture box for the request's picture size; proportions kept.
PictureSize CalculateChapterImageSize(std::string_view base64, const exporting::ExportRequest& request);

void AddChapterImage(PrintPdfBook& book, pdf::Section& section, const std::string& dataUri, int placement);

}  // namespace orv::selfpublish::printpdf
