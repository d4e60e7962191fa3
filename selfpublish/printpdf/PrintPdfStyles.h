// The book's named text sizes: the body ("Normal") and the nine heading levels.
#pragma once

#include <algorithm>

#include "export/request/ExportRequest.h"
#include "selfpublish/pdf/PdfDocument.h"

namespace orv::selfpublish::printpdf {

// Heading n is the body size plus 10 - n: level 1 nine points above the body, level 9 one point above.
inline double HeadingFontSize(const exporting::ExportRequest& request, int level) {
    return request.FontSize + 10 - std::clamp(level, 1, 9);
}

// A heading keeps its own size and stays on the page of the text that follows it.
inline void ApplyHeadingStyle(pdf::Paragraph& paragraph, const exporting::ExportRequest& request, int level) {
    paragraph.FontFamily = request.FontFamily;
    paragraph.FontSize = HeadingFontSize(request, level);
    paragraph.KeepWithNext = true;
}

// A run in a heading level's size, for a heading that shares its paragraph with other runs or a bookmark.
inline pdf::TextRun HeadingRun(const exporting::ExportRequest& request, int level, std::string text) {
    pdf::TextRun run{std::move(text)};
    run.FontSize = HeadingFontSize(request, level);
    return run;
}

}  // namespace orv::selfpublish::printpdf
