// Trim sizes, margins, the gutter chosen from a page-count estimate, and the default type per font.
#pragma once

#include <cstdint>
#include <vector>

#include "export/request/ExportRequest.h"

namespace orv::exporting {

// Inches, by trim size value; an unknown value is laid out as 6 by 9 with the narrower margins.
float MapPageWidth(std::int32_t pageSize) noexcept;
float MapPageHeight(std::int32_t pageSize) noexcept;
float MapOutsideMargin(std::int32_t pageSize) noexcept;
// Without print layout the request's outside margin; with it the larger of the trim's base inside margin and a
// gutter that grows with the estimated page count of the exported chapters.
float MapInsideMargin(std::int32_t pageSize, bool printLayout, const std::vector<ExportChapter>& chapters,
                      const ExportRequest& request) noexcept;
// An average character is half an em and five characters make a word with its space; 0 words give 0 pages.
std::int32_t EstimatePageCount(std::int32_t words, double fontSize, double lineHeight, double pageWidth,
                               double pageHeight, double margin) noexcept;
// How far down the page a self-published chapter opens, as a share of the page height.
double GetChapterSinkFraction(const ExportRequest& request) noexcept;
// Words of every scene and part-page text of the exported chapters.
std::int32_t CountWords(const std::vector<ExportChapter>& chapters) noexcept;

class ExportTypography {
public:
    // A requested size above 0 as it is, else the font's default body size plus the trim size's offset.
    static double ResolveFontSize(std::int32_t font, std::int32_t pageSize, double requested) noexcept;
    // A requested leading above 0 as it is, else the font's default leading.
    static float ResolveLineHeight(std::int32_t font, float requested) noexcept;
};

}  // namespace orv::exporting
