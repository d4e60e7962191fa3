// The whole print-ready PDF export: what ends it before anything is laid out.
#include "selfpublish/printpdf/SelfPublishExporterPdf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "StoryFixture.h"
#include "support/TempFolder.h"

namespace orv::selfpublish::printpdf::testing {
namespace {

class SelfPublishExporterPdfTest : public orv::testing::PdfEngineFixture {};

TEST_F(SelfPublishExporterPdfTest, AnOrnamentThatCannotBeReadEndsTheExportWithAClearMessage) {
    orv::testing::TempFolder folder;
    const auto notAPicture = folder.Path() / "leaf.png";
    std::ofstream(notAPicture) << "not a picture";
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"a missing file", (folder.Path() / "gone.png").string()},
        {"a folder", folder.Path().string()},
        {"a file that is no picture", notAPicture.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exporting::ExportRequest request = BookRequest();
        request.SceneBreakType = 0;
        request.SceneBreakValue = c.path;
        SelfPublishExporterPdf exporter;
        try {
            exporter.Export(request);
            ADD_FAILURE() << "the export went on";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("The scene break image could not be read.", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace orv::selfpublish::printpdf::testing
