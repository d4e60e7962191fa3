// Image size classes as shares of the text block, and fitting a picture into a box keeping its proportions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "export/request/ExportRequest.h"

namespace orv::exporting::layout {

class ImageLayout {
public:
    // "small" 0, "large" 2, "full" 3, case-sensitive; anything else is medium (1).
    static std::int32_t ParseInlineSize(const std::optional<std::string>& size) noexcept;
    static std::string_view InlineSizeName(std::int32_t size) noexcept;
    static double WidthFraction(std::int32_t size) noexcept;
    static double ChapterMaxHeightFraction(std::int32_t size) noexcept;
    static double TextWidthPoints(const ExportRequest& request) noexcept;
    static double ContentHeightPoints(const ExportRequest& request) noexcept;
    // (width, height) in points; an inline image always leaves room for one line of text on its page.
    static std::pair<double, double> FitInline(std::string_view dataUri, std::int32_t size,
                                               const ExportRequest& request, double lineHeightPoints);
    static std::pair<double, double> Fit(std::string_view dataUri, double widthLimit, double heightLimit);
    // Pixel width over height, read from the image header (never a full decode). Throws
    // std::invalid_argument for a data URI without a comma or whose data is no readable image.
    static double AspectRatio(std::string_view dataUri);
};

}  // namespace orv::exporting::layout
