// Data URIs read strictly and decoded once per export, and the chapter picture fitted into its box.
#include "selfpublish/printpdf/PrintPdfPictures.h"

#include <stdexcept>
#include <utility>

#include "export/layout/ImageLayout.h"
#include "export/layout/PictureData.h"
#include "imaging/ImageCodec.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::layout::ImageLayout;
using exporting::layout::PictureData;

// The gaps around a chapter picture, by placement: above the title, between title and subtitle, below both.
constexpr double kPictureSpaceAfter = pdf::Inches(0.2);
constexpr double kPictureBetweenSpaceBefore = pdf::Inches(0.25);
constexpr double kPictureBelowSpaceBefore = pdf::Inches(0.2);

std::string_view AfterFirstComma(std::string_view dataUri) {
    const auto comma = dataUri.find(',');
    return comma == std::string_view::npos ? std::string_view() : dataUri.substr(comma + 1);
}

}  // namespace

PictureBytes PictureFor(PrintPdfBook& book, std::string_view dataUri) {
    return PictureFor(book, dataUri, "picture");
}

PictureBytes PictureFor(PrintPdfBook& book, std::string_view dataUri, std::string_view what) {
    if (const auto found = book.Pictures.find(dataUri); found != book.Pictures.end()) return found->second;
    exporting::layout::CheckPictureDataUri(dataUri, what);
    std::vector<std::uint8_t> bytes;
    try {
        bytes = PictureData::BytesOfDataUri(dataUri);
        // Decoded here, once, so that a damaged picture ends the export with its name rather than deep in the
        // renderer; the renderer takes every format this decodes.
        imaging::DecodeImage(bytes);
    } catch (const std::exception& e) {
        throw exporting::layout::UnreadablePicture(what, e.what());
    }
    auto picture = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    book.Pictures.emplace(std::string(dataUri), picture);
    return picture;
}

PictureSize CalculateChapterImageSize(std::string_view base64, const exporting::ExportRequest& request) {
    const std::int32_t size = request.ChapterImageSize;
    const auto [width, height] = ImageLayout::Fit(
        "base64," + std::string(base64), ImageLayout::WidthFraction(size) * ImageLayout::TextWidthPoints(request),
        ImageLayout::ChapterMaxHeightFraction(size) * ImageLayout::ContentHeightPoints(request));
    return {width, height};
}

void AddChapterImage(PrintPdfBook& book, pdf::Section& section, const std::string& dataUri, int placement) {
    pdf::InlinePicture picture;
    picture.Bytes = PictureFor(book, dataUri, "chapter picture");
    const PictureSize size = CalculateChapterImageSize(AfterFirstComma(dataUri), book.Request);
    picture.Width = size.Width;
    picture.Height = size.Height;

    pdf::Paragraph& paragraph = section.Paragraphs.emplace_back();
    paragraph.Align = pdf::Alignment::Center;
    paragraph.SpaceAfter = kPictureSpaceAfter;
    if (placement == 1) paragraph.SpaceBefore = kPictureBetweenSpaceBefore;
    if (placement == 2) paragraph.SpaceBefore = kPictureBelowSpaceBefore;
    paragraph.Inlines.emplace_back(std::move(picture));
}

}  // namespace orv::selfpublish::printpdf
