// The pages before the story: cover, blank verso, title page, maps, copyright, dedication, foreword, introduction.
#pragma once

#include <optional>
#include <string>

#include "export/delta/QuillDelta.h"
#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

void AddCoverImage(PrintPdfBook& book);
void AddBlankVersoSection(PrintPdfBook& book);
void AddTitlePageSection(PrintPdfBook& book);
void AddMapSections(PrintPdfBook& book, const exporting::MapExport& map);

// Without a bookmark (copyright, dedication) the pages carry no number; with one, roman numbers on every page.
void AddFrontMatterSection(PrintPdfBook& book, const exporting::delta::QuillDelta& delta, TextRenderMode mode,
                           const std::optional<std::string>& bookmarkName, bool restartNumbering);

}  // namespace orv::selfpublish::printpdf
