// The size-class table and the fitting arithmetic of pictures in the exports.
#include "export/layout/ImageLayout.h"

#include <stdexcept>

#include "export/layout/PictureData.h"

namespace orv::exporting::layout {
namespace {

// Works out how large a picture appears, in points. A size number picks a row of the table; its
// width share of the text block and the page height left after one line of text form a box, and
// Fit scales the picture into that box by the proportions AspectRatio gets from its data. Nothing
// is stored between calls.
struct SizeClass {
    std::string_view name;
    double width;
    double chapterHeight;
};

// The index is the size number, so the rows must keep the order ParseInlineSize assumes.
constexpr SizeClass kClasses[] = {
    {"small", 0.25, 0.15}, {"medium", 0.5, 0.2}, {"large", 0.75, 0.25}, {"full", 1.0, 0.25}};

const SizeClass& ClassOf(std::int32_t size) noexcept {
    return size >= 0 && size < 4 ? kClasses[size] : kClasses[1];
}

}  // namespace

std::int32_t ImageLayout::ParseInlineSize(const std::optional<std::string>& size) noexcept {
    if (size == "small") return 0;
    if (size == "large") return 2;
    if (size == "full") return 3;
    return 1;
}

std::string_view ImageLayout::InlineSizeName(std::int32_t size) noexcept {
    return ClassOf(size).name;
}

double ImageLayout::WidthFraction(std::int32_t size) noexcept {
    return ClassOf(size).width;
}

double ImageLayout::ChapterMaxHeightFraction(std::int32_t size) noexcept {
    return ClassOf(size).chapterHeight;
}

double ImageLayout::TextWidthPoints(const ExportRequest& request) noexcept {
    return (static_cast<double>(request.PageWidth) - 2.0 * request.OutsideMargin) * 72.0;
}

double ImageLayout::ContentHeightPoints(const ExportRequest& request) noexcept {
    return (static_cast<double>(request.PageHeight) - 2.0 * request.HeaderDistance) * 72.0;
}

std::pair<double, double> ImageLayout::FitInline(std::string_view dataUri, std::int32_t size,
                                                 const ExportRequest& request, double lineHeightPoints) {
    const double widthLimit = WidthFraction(size) * TextWidthPoints(request);
    // On a page with room for less than two lines, the limit stays at one line height instead of
    // shrinking towards zero.
    const double heightLimit = std::max(ContentHeightPoints(request) - lineHeightPoints, lineHeightPoints);
    return Fit(dataUri, widthLimit, heightLimit);
}

// Fills the box in one direction, enlarging small pictures too. With ratio 0.5 and a box of 200 by
// 300, full width would need a height of 400, so the height decides and the result is 150 by 300.
std::pair<double, double> ImageLayout::Fit(std::string_view dataUri, double widthLimit, double heightLimit) {
    const double ratio = AspectRatio(dataUri);
    if (heightLimit < widthLimit / ratio) return {heightLimit * ratio, heightLimit};
    return {widthLimit, widthLimit / ratio};
}

double ImageLayout::AspectRatio(std::string_view dataUri) {
    const PictureData picture = PictureData::FromDataUri(dataUri);
    // FromBytes refuses sides of zero or less, so the divisor is positive.
    return static_cast<double>(picture.Width) / static_cast<double>(picture.Height);
}

}  // namespace orv::exporting::layout
