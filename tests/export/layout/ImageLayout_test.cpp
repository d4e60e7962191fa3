// Fitting pictures into the text block, from sizes read in headers, and the true format of a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "export/layout/ImageLayout.h"
#include "export/layout/PictureData.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "support/TempFolder.h"

namespace {

using orv::exporting::ExportRequest;
using orv::exporting::layout::ImageLayout;
using orv::exporting::layout::PictureData;
using orv::exporting::layout::PointsToEmu;

// Checks how pictures are measured and scaled for a page, and how their real format is found.
// PngUri encodes a blank bitmap as a data URI, which lets the fitting tests choose exact pixel
// sizes. ImageLayout works in points, from page sizes given in inches, and PointsToEmu converts
// the result to the units DOCX drawings use. PictureData takes the content type from the bytes and
// not from the label in the URI.
std::string PngUri(int width, int height, const std::string& mime = "image/png") {
    return "data:" + mime + ";base64," +
           orv::imaging::EncodeBase64(orv::imaging::EncodePng(orv::imaging::Bitmap(width, height)));
}

TEST(ImageLayout, SizeClassesAndTextBlock) {
    // "Large" with a capital gets class 1, the same one that a missing size gets.
    EXPECT_EQ(ImageLayout::ParseInlineSize("Large"), 1);
    EXPECT_EQ(ImageLayout::ParseInlineSize("full"), 3);
    EXPECT_EQ(ImageLayout::ParseInlineSize(std::nullopt), 1);
    EXPECT_EQ(ImageLayout::InlineSizeName(9), "medium");
    ExportRequest request;
    request.PageWidth = 6;
    request.PageHeight = 9;
    request.OutsideMargin = 0.75f;
    // The page is 6 × 72 = 432 points wide, so 324 leaves 108 for both side margins; class 0 then
    // takes a quarter of the text width, 81.
    EXPECT_DOUBLE_EQ(ImageLayout::TextWidthPoints(request), 324);
    EXPECT_DOUBLE_EQ(ImageLayout::WidthFraction(0) * ImageLayout::TextWidthPoints(request), 81);
    request.HeaderDistance = 0.8667f;
    // The page is 648 points high and the result leaves 124.8, twice the header distance of 0.8667
    // × 72 = 62.4. The tolerance absorbs the float rounding of 0.8667f.
    EXPECT_NEAR(ImageLayout::ContentHeightPoints(request), 523.2, 0.01);
}

TEST(ImageLayout, FitKeepsProportionsFromTheHeader) {
    const std::string wide = PngUri(1000, 500);
    // At full width the 2:1 picture would be 324 × 162, too high for 100, so the height sets the
    // scale and gives 200 × 100. With 400 points of height below, the width sets it.
    auto [w1, h1] = ImageLayout::Fit(wide, 324, 100);
    EXPECT_DOUBLE_EQ(w1, 200);
    EXPECT_DOUBLE_EQ(h1, 100);
    auto [w2, h2] = ImageLayout::Fit(wide, 324, 400);
    EXPECT_DOUBLE_EQ(w2, 324);
    EXPECT_DOUBLE_EQ(h2, 162);
    EXPECT_THROW(ImageLayout::AspectRatio("data:image/png;base64"), std::invalid_argument);
    EXPECT_THROW(ImageLayout::AspectRatio("data:image/png;base64,bm90IGFuIGltYWdl"), std::invalid_argument);
}

TEST(PictureData, TrueFormatFromTheBytesAndWebPBecomesPng) {
    const auto jpeg = orv::imaging::EncodeJpeg(orv::imaging::Bitmap(8, 6));
    const PictureData labelled = PictureData::FromDataUri("data:image/png;base64," + orv::imaging::EncodeBase64(jpeg));
    EXPECT_EQ(labelled.ContentType, "image/jpeg");
    // The JPEG is passed on byte for byte, without being encoded again.
    EXPECT_EQ(labelled.Bytes, jpeg);
    EXPECT_EQ(labelled.Width, 8);

    // After its signature a GIF stores width and height as little-endian 16-bit numbers, which is
    // enough to measure it without decoding.
    const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, 0, 0, 0, 0x3B};
    const PictureData g = PictureData::FromBytes(gif);
    EXPECT_EQ(g.Extension, "gif");
    EXPECT_EQ(g.Height, 2);

    orv::testing::TempFolder folder;
    const auto webp = folder / "p.webp";
    const std::string command = "convert -size 30x20 xc:red 'webp:" + webp.string() + "' 2>&1";
    // Skipping here drops just the WebP part; the JPEG and GIF checks have already run.
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ImageMagick cannot write WebP here";
    const PictureData converted = PictureData::FromBytes(orv::imaging::ReadFileBytes(webp));
    EXPECT_EQ(converted.ContentType, "image/png");
    EXPECT_EQ(orv::imaging::SniffFormat(converted.Bytes), orv::imaging::ImageFormat::Png);
    EXPECT_EQ(converted.Width, 30);
    EXPECT_EQ(converted.Height, 20);
}

TEST(PictureData, HeadersBeyondThePixelBudgetAreRefusedAndEmuSizesNeed64Bits) {
    // The header claims 65535 × 65535 pixels, over four billion, with no image data behind it, so
    // the size alone must cause the refusal.
    const std::uint8_t huge[] = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_THROW(PictureData::FromBytes(huge), std::invalid_argument);
    EXPECT_EQ(PointsToEmu(72), 914400);
    // One point is 12700 EMU, so the product passes 2147483647, the largest signed 32-bit value.
    EXPECT_EQ(PointsToEmu(200000), 2540000000LL);  // beyond 32 bits
    EXPECT_EQ(PointsToEmu(-1), 0);
}

}  // namespace
