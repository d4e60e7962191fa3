// The table of contents and the sections it points to after the story: back matter and the glossary.
#pragma once

#include <cstddef>
#include <string>

#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

void AddTableOfContents(PrintPdfBook& book);
void AddBackMatterSections(PrintPdfBook& book);
void AddGlossary(PrintPdfBook& book);

std::string BackMatterBookmark(std::size_t index);

}  // namespace orv::selfpublish::printpdf
