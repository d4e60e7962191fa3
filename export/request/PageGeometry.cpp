// The fixed tables of trim sizes and type defaults, and the page-count estimate behind the gutter.
#include "export/request/PageGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "export/delta/DeltaWordCounter.h"

namespace orv::exporting {
namespace {

// Answers layout questions from fixed tables indexed by the trim size or font value, with a
// fallback row for values outside the table. The inside margin joins the pieces: words are
// counted, turned into a page estimate, the estimate picks a gutter, and the trim's base margin
// sets the floor. The functions keep no state and depend only on their arguments.
struct Trim {
    float width;
    float height;
    float outside;
    float baseInside;
};

constexpr Trim kTrims[] = {
    {5.0f, 8.0f, 0.5f, 0.625f},  {5.25f, 8.0f, 0.5f, 0.625f},   {5.5f, 8.5f, 0.625f, 0.75f},
    {6.0f, 9.0f, 0.75f, 0.875f}, {6.14f, 9.21f, 0.75f, 0.875f}, {8.5f, 11.0f, 1.0f, 1.0f},
};
constexpr Trim kUnknownTrim = {6.0f, 9.0f, 0.625f, 0.75f};

// The value is the row's position, so rows must not be reordered: 3 is 6 by 9, while -1 and 6 both
// reach the fallback.
const Trim& TrimOf(std::int32_t pageSize) noexcept {
    return pageSize >= 0 && pageSize < static_cast<std::int32_t>(std::size(kTrims)) ? kTrims[pageSize] : kUnknownTrim;
}

struct FontDefaults {
    double size;
    float leading;
};

constexpr FontDefaults kFontDefaults[] = {{11.0, 1.32f}, {10.5, 1.38f}, {12.0, 1.30f}, {11.5, 1.30f},
                                          {11.0, 1.32f}, {11.0, 1.32f}, {10.5, 1.38f}};
constexpr FontDefaults kUnknownFont = {11.0, 1.32f};

const FontDefaults& DefaultsOf(std::int32_t font) noexcept {
    return font >= 0 && font < static_cast<std::int32_t>(std::size(kFontDefaults)) ? kFontDefaults[font] : kUnknownFont;
}

// Added to the font's default size: font 1 on trim 3 gives 10.5 + 0.5 = 11 points. Trim 2 and
// unknown trims change nothing.
double SizeOffset(std::int32_t pageSize) noexcept {
    switch (pageSize) {
        case 0:
        case 1:
            return -0.5;
        case 3:
        case 4:
            return 0.5;
        case 5:
            return 1.0;
        default:
            return 0.0;
    }
}

// Truncation toward zero that saturates at the 32-bit range and reads NaN as 0.
std::int64_t SaturatingInt(double value) noexcept {
    if (std::isnan(value)) return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined. An infinite quotient from a font size of 0 ends up at the 32-bit maximum.
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), kMin, kMax));
}

float GutterFor(std::int32_t pages) noexcept {
    if (pages <= 150) return 0.375f;
    if (pages <= 300) return 0.5f;
    if (pages <= 500) return 0.625f;
    if (pages <= 700) return 0.75f;
    return 0.875f;
}

}  // namespace

float MapPageWidth(std::int32_t pageSize) noexcept {
    return TrimOf(pageSize).width;
}

float MapPageHeight(std::int32_t pageSize) noexcept {
    return TrimOf(pageSize).height;
}

float MapOutsideMargin(std::int32_t pageSize) noexcept {
    return TrimOf(pageSize).outside;
}

float MapInsideMargin(std::int32_t pageSize, bool printLayout, const std::vector<ExportChapter>& chapters,
                      const ExportRequest& request) noexcept {
    if (!printLayout) return request.OutsideMargin;
    const std::int32_t pages = EstimatePageCount(CountWords(chapters), request.FontSize, request.LineHeight,
                                                 request.PageWidth, request.PageHeight, request.OutsideMargin);
    // The gutter wins only in thick books on small trims: at 5 by 8 the base 0.625 holds up to 500
    // pages, then 0.75 takes over. From 6 by 9 upward the base is never below the largest gutter.
    return std::max(GutterFor(pages), TrimOf(pageSize).baseInside);
}

std::int32_t EstimatePageCount(std::int32_t words, double fontSize, double lineHeight, double pageWidth,
                               double pageHeight, double margin) noexcept {
    // Inches become points at 72 each. On 6 by 9 with 0.75 margins, 12-point type and 1.5 leading
    // this gives 54 characters and 30 lines, so 54 / 5 = 10 words a line and 300 a page.
    const double charactersPerLine = (pageWidth - 2 * margin) * 72 / (fontSize * 0.5);
    const double linesPerPage = (pageHeight - 2 * margin) * 72 / (fontSize * lineHeight);
    const std::int64_t wordsPerPage = (SaturatingInt(charactersPerLine) / 5) * SaturatingInt(linesPerPage);
    // Margins that leave no room for a word or a line would otherwise lead to a division by zero.
    if (wordsPerPage <= 0) return 1;
    // Rounds up, in 64 bits so the sum cannot overflow: at 300 words a page, 80000 words give 267
    // pages.
    const std::int64_t pages = (static_cast<std::int64_t>(words) + wordsPerPage - 1) / wordsPerPage;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pages, 0, std::numeric_limits<std::int32_t>::max()));
}

double GetChapterSinkFraction(const ExportRequest& request) noexcept {
    if (request.PageHeight <= 8.0f) return 0.25;
    if (request.PageHeight <= 8.5f) return 0.30;
    return 0.33;
}

// Sums in 64 bits and caps the total at the 32-bit maximum instead of letting it wrap.
std::int32_t CountWords(const std::vector<ExportChapter>& chapters) noexcept {
    std::int64_t total = 0;
    for (const auto& chapter : chapters) {
        for (const auto& scene : chapter.Scenes) total += delta::DeltaWordCounter::Count(scene);
        total += delta::DeltaWordCounter::Count(chapter.Content);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

double ExportTypography::ResolveFontSize(std::int32_t font, std::int32_t pageSize, double requested) noexcept {
    // Zero, a negative size and NaN all fail this test and get the default.
    if (requested > 0) return requested;
    return DefaultsOf(font).size + SizeOffset(pageSize);
}

float ExportTypography::ResolveLineHeight(std::int32_t font, float requested) noexcept {
    if (requested > 0) return requested;
    return DefaultsOf(font).leading;
}

}  // namespace orv::exporting
