// Page setup, story sections, running heads and page-number footers of the print-ready PDF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

// Trim size, top and bottom margins at the header distance, and mirrored side margins when inside and outside
// differ. The section starts on the next page.
void ApplySectionPageSetup(pdf::Section& section, const exporting::ExportRequest& request);

// Appends a new section with the page setup and returns it; no head, no foot.
pdf::Section& AddSection(PrintPdfBook& book);

// A chapter, act page, back matter section or the glossary: running heads, page-number footers, numbering
// restarted at 1 for the first chapter, a right-hand start when asked.
pdf::Section& CreateStoryContentSection(PrintPdfBook& book, bool isFirstChapter, const std::string& sectionTitle);

void AddPageNumberFooter(pdf::Section& section, const exporting::ExportRequest& request, pdf::NumberFormat format);

double GetHeaderFontSize(const exporting::ExportRequest& request);

// None for a header content value that shows nothing.
std::optional<std::string> ResolveHeaderContent(std::int32_t headerContent, const exporting::ExportRequest& request,
                                                const std::string& sectionTitle);

void AddHeaderText(pdf::Paragraph& paragraph, const std::string& text, const exporting::ExportRequest& request);

}  // namespace orv::selfpublish::printpdf
