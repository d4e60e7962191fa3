// The opening pages of the print-ready book: cover, its blank back, the title page and the map pages.
#pragma once

#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

void AddCoverImage(Book& book);
void AddBlankPage(Book& book);
void AddTitlePage(Book& book, bool bodyHasContent);
// A map alone on a right-hand page, or spread over two facing pages when it has both halves.
void AddMapSection(Book& book, const exporting::MapExport& map);

}  // namespace orv::selfpublish::docx
