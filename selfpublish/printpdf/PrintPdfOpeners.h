// Chapter openers and act pages: the sink, the chapter picture, title and subtitle, and the contents bookmark.
#pragma once

#include <cstddef>

#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

// Fills a story section that the caller made for the chapter with its opener; the scenes follow.
void AddChapterOpener(PrintPdfBook& book, pdf::Section& section, const exporting::ExportChapter& chapter,
                      std::size_t index);

// A whole act page: its own section, opener and text, never a drop cap or a scene break.
void RenderActPage(PrintPdfBook& book, const exporting::ExportChapter& chapter, std::size_t index, bool isFirst);

}  // namespace orv::selfpublish::printpdf
