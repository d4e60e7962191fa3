// Which exporter serves which options, and the names the save dialog suggests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/export/ExportService.h"
#include "app/export/ExporterFactory.h"
#include "export/request/ExportErrors.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"
#include "support/TempFolder.h"

namespace {

using orv::app::ExporterFactory;
using orv::app::ExportService;

// Pins down which exporter the factory returns for a pair of export format and file type, then the
// file names and cover images that surround an export. Refusal turns the factory's
// NotSupportedError into its message and answers an empty string when an exporter is served, so
// one comparison with the full text proves both the refusal and its reason. The identity tests
// hold one factory and compare the addresses of the references it returns. The cover image test
// builds its inputs in memory, except for a WebP file that ImageMagick has to write.
std::string Refusal(std::int32_t format, std::int32_t fileType) {
    ExporterFactory factory;
    try {
        factory.GetBookExporter(format, fileType);
    } catch (const orv::exporting::NotSupportedError& e) {
        return e.what();
    }
    return "";
}

TEST(ExporterFactory, EachWriterIsServedOnceAndOtherFileTypesAreRefusedWithTheirReason) {
    ExporterFactory factory;
    EXPECT_EQ(&factory.GetBookExporter(0, 1), &factory.GetBookExporter(0, 1));  // one cached instance
    EXPECT_EQ(&factory.GetBookExporter(1, 1), &factory.GetBookExporter(1, 1));
    EXPECT_NE(&factory.GetBookExporter(1, 1), &factory.GetBookExporter(0, 1));
    EXPECT_EQ(&factory.GetBookExporter(0, 0), &factory.GetBookExporter(0, 0));
    EXPECT_NE(&factory.GetBookExporter(0, 0), &factory.GetBookExporter(0, 1));
    // A file type the factory has a name for is named in the message (2 reads as Epub), and one
    // without a name is printed as its number, as 7 is below.
    EXPECT_EQ(Refusal(0, 2), "Manuscript export does not support file type Epub.");
    EXPECT_EQ(Refusal(0, 7), "Manuscript export does not support file type 7.");
    EXPECT_EQ(Refusal(1, 9), "Self-publish export does not support file type 9.");
    EXPECT_EQ(&factory.GetBookExporter(1, 2), &factory.GetBookExporter(3, 2));  // the one EPUB writer
    // The one print-ready PDF writer, whatever the self-publish format, apart from the manuscript's.
    EXPECT_EQ(&factory.GetBookExporter(1, 0), &factory.GetBookExporter(3, 0));
    EXPECT_NE(&factory.GetBookExporter(1, 0), &factory.GetBookExporter(0, 0));
    // The pointer form of dynamic_cast gives null for another type instead of throwing, so a wrong
    // writer shows up as a failed expectation.
    EXPECT_NE(dynamic_cast<orv::selfpublish::printpdf::SelfPublishExporterPdf*>(&factory.GetBookExporter(1, 0)),
              nullptr);
}

TEST(ExportService, FileNamesAndExtensions) {
    EXPECT_EQ(ExportService::SanitizeFileName("My Book/Part 1"), "My_Book_Part_1");
    // Spaces are replaced one for one and not trimmed, so three spaces give three underscores.
    // Only the empty name falls back to "Export".
    EXPECT_EQ(ExportService::SanitizeFileName("   "), "___");
    EXPECT_EQ(ExportService::SanitizeFileName(""), "Export");
    EXPECT_EQ(ExportService::CompletePath("/tmp/novel", 1), "/tmp/novel.docx");
    // Whatever follows the last dot counts as an extension, so ".final" is kept and no ".docx" is
    // added.
    EXPECT_EQ(ExportService::CompletePath("/tmp/novel.final", 1), "/tmp/novel.final");
    EXPECT_EQ(ExportService::GetFileExtension(5), ".txt");
    EXPECT_EQ(ExportService::GetFilterString(2), "epub");
}

TEST(NormalizeCoverImage, PngAndJpegStayOtherFormatsBecomePng) {
    using orv::imaging::EncodeBase64;
    const std::string png =
        "data:image/png;base64," + EncodeBase64(orv::imaging::EncodePng(orv::imaging::Bitmap(3, 2)));
    EXPECT_EQ(orv::app::NormalizeCoverImage(png), png);
    const std::string jpeg =
        "data:image/jpeg;base64," + EncodeBase64(orv::imaging::EncodeJpeg(orv::imaging::Bitmap(3, 2)));
    EXPECT_EQ(orv::app::NormalizeCoverImage(jpeg), jpeg);
    EXPECT_THROW(orv::app::NormalizeCoverImage("no comma"), std::invalid_argument);
    // AAAA is valid Base64 for three zero bytes, so the refusal does not come from the encoding.
    EXPECT_THROW(orv::app::NormalizeCoverImage("data:image/gif;base64,AAAA"), std::invalid_argument);

    orv::testing::TempFolder folder;
    const auto webp = folder / "cover.webp";
    if (std::system(("convert -size 6x4 xc:blue 'webp:" + webp.string() + "' 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "ImageMagick cannot write WebP here";
    }
    const std::string converted =
        orv::app::NormalizeCoverImage("data:image/webp;base64," + EncodeBase64(orv::imaging::ReadFileBytes(webp)));
    ASSERT_TRUE(converted.starts_with("data:image/png;base64,"));
    // The prefix "data:image/png;base64," is 22 characters long, so the Base64 text starts at
    // index 22.
    const auto info = orv::imaging::ReadImageInfo(orv::imaging::DecodeBase64(converted.substr(22)));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, orv::imaging::ImageFormat::Png);
    EXPECT_EQ(info->width, 6);
}

}  // namespace
