// The print-ready book's styles: document defaults and sixteen paragraph styles in the request's family.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

// The body's line pitch in twips: font size x line height x 20, halves to even.
std::int64_t GetLeadingTwips(const ExportRequest& request) noexcept;
// The copyright page's size in points: two below the body, never under 8.
double FinePrintPoints(const ExportRequest& request) noexcept;
std::int64_t FinePrintLeadingTwips(const ExportRequest& request) noexcept;
// Running heads and page numbers: one point below the body, never under 6.
std::int32_t GetHeaderFontSizeHalfPoints(const ExportRequest& request) noexcept;
// The width between the margins in twips, which the contents' right tab stop marks.
std::int64_t TextWidthTwips(const ExportRequest& request) noexcept;

// The spacing of a heading or a title-page line set in `points`: lines at least that tall, never the body's exact
// leading, which a paragraph without a line spacing of its own takes in some word processors and which would lay
// the second line of a wrapped title over the first.
ParagraphSpacing HeadingSpacing(std::optional<std::int32_t> before, std::optional<std::int32_t> after, double points);

// A custom paragraph style: exact line spacing and an optional first-line indent.
std::string CreateStyle(std::string_view id, std::string_view name, std::int32_t halfPoints, std::string_view family,
                        std::int64_t lineTwips, std::optional<std::int64_t> firstLine);

// Fills the book's style list; the styles part is written when the package is saved.
void SetupStyles(Book& book);
// The styles part from the defaults and the styles gathered so far.
void WriteStylesPart(Book& book);

}  // namespace orv::selfpublish::docx
