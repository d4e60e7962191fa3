// Which exporter serves which options, and the names the save dialog suggests.
#include <gtest/gtest.h>

#include <string>

#include "app/export/ExportService.h"
#include "app/export/ExporterFactory.h"
#include "export/request/ExportErrors.h"

namespace {

using orv::app::ExporterFactory;
using orv::app::ExportService;

std::string Refusal(std::int32_t format, std::int32_t fileType) {
    ExporterFactory factory;
    try {
        factory.GetBookExporter(format, fileType);
    } catch (const orv::exporting::NotSupportedError& e) {
        return e.what();
    }
    return "";
}

TEST(ExporterFactory, ManuscriptDocxIsServedOthersAreRefusedWithTheirReason) {
    ExporterFactory factory;
    EXPECT_EQ(&factory.GetBookExporter(0, 1), &factory.GetBookExporter(0, 1));  // one cached instance
    EXPECT_EQ(Refusal(0, 2), "Manuscript export does not support file type Epub.");
    EXPECT_EQ(Refusal(0, 7), "Manuscript export does not support file type 7.");
    EXPECT_EQ(Refusal(1, 9), "Self-publish export does not support file type 9.");
    // Writers that are not built yet say so instead of answering success.
    EXPECT_EQ(Refusal(0, 0), "Manuscript export to Pdf is not available yet.");
    EXPECT_EQ(Refusal(3, 2), "Self-publish export to Epub is not available yet.");
}

TEST(ExportService, FileNamesAndExtensions) {
    EXPECT_EQ(ExportService::SanitizeFileName("My Book/Part 1"), "My_Book_Part_1");
    EXPECT_EQ(ExportService::SanitizeFileName("   "), "___");
    EXPECT_EQ(ExportService::SanitizeFileName(""), "Export");
    EXPECT_EQ(ExportService::CompletePath("/tmp/novel", 1), "/tmp/novel.docx");
    EXPECT_EQ(ExportService::CompletePath("/tmp/novel.final", 1), "/tmp/novel.final");
    EXPECT_EQ(ExportService::GetFileExtension(5), ".txt");
    EXPECT_EQ(ExportService::GetFilterString(2), "epub");
}

}  // namespace
