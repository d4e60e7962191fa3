// The measurer agrees with the layout to the last Pango unit, reads face metrics, and fails on a missing face.
#include "selfpublish/pdf/PdfTextMeasurer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "export/fonts/ResourceLocator.h"
#include "export/request/ExportErrors.h"
#include "selfpublish/pdf/PdfLayout.h"
#include "selfpublish/pdf/PdfLibraryLock.h"
#include "support/PdfEngineFixture.h"
#include "support/TempFolder.h"

namespace {

using namespace orv::selfpublish::pdf;

class PdfTextMeasurerTest : public orv::testing::PdfEngineFixture {
protected:
    // The width the layout gives the one line of a left-aligned paragraph holding the run alone.
    static double LaidOutWidth(const std::string& family, double size, const TextRun& run) {
        Document document;
        document.Normal.FontFamily = family;
        document.Normal.FontSize = size;
        document.Sections.emplace_back().Paragraphs.push_back(Paragraph{{run}});
        std::lock_guard guard(PdfLibraryLock());
        const LaidOutDocument laidOut = LayOutDocument(document);
        const PlacedLine& placed = laidOut.Pages.at(0).Lines.at(0);
        PangoRectangle logical;
        pango_layout_line_get_extents(pango_layout_get_line_readonly(laidOut.Layouts[placed.Layout].get(), 0), nullptr,
                                      &logical);
        return static_cast<double>(logical.width) / PANGO_SCALE;
    }
};

TEST_F(PdfTextMeasurerTest, WidthsAreWhatTheLayoutMeasuresForTheSameTextAndFace) {
    struct Case {
        const char* family;
        double size;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {"Liberation Serif", 12, false, false},
        {"Liberation Serif", 11, true, false},
        {"Crimson Pro", 10.5, false, true},
        {"Crimson Pro", 13, true, true},
    };
    const std::string text = "AVAST, Wavy \u201CToffee\u201D office \u2014 fjord";
    for (const Case& c : cases) {
        PdfTextMeasurer measurer(c.family, c.size);
        const double width = measurer.Width(text, c.bold, c.italic);
        EXPECT_EQ(width, LaidOutWidth(c.family, c.size, TextRun{text, c.bold, c.italic}))
            << c.family << " " << c.size << (c.bold ? " bold" : "") << (c.italic ? " italic" : "");
        EXPECT_GT(width, c.size * 10) << c.family;
    }
    PdfTextMeasurer measurer("Liberation Serif", 12);
    // The drop cap's size: the same face scaled, measured as the layout would set a run at that size.
    TextRun large{"W"};
    large.FontSize = 51.857;
    EXPECT_EQ(measurer.WidthAt("W", 51.857, false, false), LaidOutWidth("Liberation Serif", 12, large));
    EXPECT_NEAR(measurer.WidthAt("W", 36, false, false), 3 * measurer.Width("W", false, false), 0.01);
    EXPECT_EQ(measurer.Width("", false, false), 0);
}

TEST_F(PdfTextMeasurerTest, MetricsComeFromTheFaceInItsOwnUnits) {
    PdfTextMeasurer measurer("Liberation Serif", 12);
    const FaceMetrics regular = measurer.Metrics(false, false);
    // Liberation Serif: 2048 units per em, capitals 1341 units tall, 443 units of descent.
    EXPECT_EQ(regular.UnitsPerEm, 2048);
    EXPECT_EQ(regular.CapHeight, 1341);
    EXPECT_EQ(regular.Descent, 443);
    const FaceMetrics bold = measurer.Metrics(true, false);
    EXPECT_EQ(bold.UnitsPerEm, 2048);
    EXPECT_GT(bold.CapHeight, 0);
    // Ratios do not depend on the size the measurer was made for.
    PdfTextMeasurer large("Liberation Serif", 40);
    EXPECT_EQ(large.Metrics(false, false).Descent, regular.Descent);
    // Every call leaves the engine lock free for the next.
    EXPECT_TRUE(PdfLibraryLock().try_lock());
    PdfLibraryLock().unlock();
}

TEST_F(PdfTextMeasurerTest, AMissingFaceFailsWithTheLayoutsMessage) {
    orv::testing::TempFolder folder;
    UseOnlyRegularSerif(folder.Path());
    PdfTextMeasurer measurer("Liberation Serif", 12);
    EXPECT_GT(measurer.Width("plain", false, false), 0);
    try {
        measurer.Width("bold", true, false);
        FAIL() << "a missing bold face must fail";
    } catch (const orv::exporting::FileNotFoundError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Font file not found: " +
                      (std::filesystem::absolute(folder.Path()) / "Fonts" / "LiberationSerif-Bold.ttf").string());
    }
    std::filesystem::remove(folder.Path() / "Fonts" / "LiberationSerif-Regular.ttf");
    EXPECT_THROW(PdfTextMeasurer("Liberation Serif", 12), orv::exporting::FileNotFoundError);
    EXPECT_TRUE(PdfLibraryLock().try_lock()) << "a failed call must not keep the lock";
    PdfLibraryLock().unlock();
}

}  // namespace
