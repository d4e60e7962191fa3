// Story text and drop caps rendered by the engine and read back by poppler: the letter once, beside three lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "selfpublish/pdf/PdfRenderer.h"
#include "selfpublish/printpdf/PrintPdfDropCap.h"
#include "selfpublish/printpdf/PrintPdfStory.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace orv::selfpublish::printpdf::testing {
namespace {

using orv::testing::Have;
using orv::testing::Shell;

// Checks the drop cap on a real page: story scenes are laid out, rendered to a PDF in a temporary
// folder and read back with pdftotext. The plain text shows that the letter is printed once and
// that breaks stand between scenes. The bounding boxes, parsed into words with page coordinates
// that grow downwards, are grouped into lines to show where each line starts and which baseline
// the cap stands on. Layout has to be finished before rendering, and the test is skipped where
// pdftotext isn't installed.
struct Word {
    double XMin, YMin, XMax, YMax;
    std::string Text;
};

// Picks the word elements out of pdftotext's bounding-box output. The text is taken as it stands
// in the markup, so a character written as an entity, such as an ampersand, is not turned back.
std::vector<Word> Words(const std::string& bbox) {
    std::vector<Word> words;
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it) {
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    }
    return words;
}

// Counts matches that don't overlap, as each search resumes behind the last match. The piece must
// not be empty, or the search would never move on.
std::size_t Count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

class PrintPdfStoryRenderTest : public StoryTest {
protected:
    std::string Render() {
        // As the exporter does: story paragraphs take the body's family and size from the document.
        book.Document.Normal.FontFamily = request.FontFamily;
        book.Document.Normal.FontSize = request.FontSize;
        const auto bytes = pdf::PdfRenderer::Render(book.Document);
        const auto path = folder.Path() / "story.pdf";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is handed to pdftotext.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    orv::testing::TempFolder folder;
};

TEST_F(PrintPdfStoryRenderTest, TheCapIsPrintedOnceBesideThreeLinesAndScenesAreSeparated) {
    if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    request.UseDropCap = true;
    request.SceneBreakType = 1;
    request.SceneBreakValue = "***";
    std::string long_text;
    // The filler has no capital H, so the single H expected in the output can only be the cap's
    // letter.
    for (int i = 0; i < 40; ++i) long_text += "quiet words drift along the river bank ";
    pdf::Section& section = AddSection(book);
    const std::vector<exporting::delta::QuillDelta> scenes{
        Delta(R"([{"insert":" "},{"insert":"Harbour lights )" + long_text + R"(\n"}])"),
        Delta(R"([{"insert":"Second scene.\n"}])"),
        Delta(R"([{"insert":"Third scene.\n"}])"),
    };
    for (std::size_t j = 0; j < scenes.size(); ++j) {
        // Only the first scene asks for the cap, and breaks go between scenes, not after the last:
        // three scenes give the two breaks counted below.
        AddDeltaToSection(book, section, scenes[j], TextRenderMode::Story, j == 0);
        if (j + 1 < scenes.size()) AddSceneBreak(book, section);
    }
    const std::string path = Render();

    const std::string text = Shell("pdftotext '" + path + "' -");
    EXPECT_EQ(Count(text, "H"), 1u) << text;
    EXPECT_NE(text.find("arbour lights"), std::string::npos) << text;
    EXPECT_EQ(Count(text, "***"), 2u) << text;
    EXPECT_LT(text.find("Second scene."), text.find("Third scene.")) << text;

    // Beside the letter the lines start right of the frame; the fourth starts at the margin.
    const std::string bboxText = Shell("pdftotext -bbox -f 1 -l 1 '" + path + "' -");
    const std::vector<Word> words = Words(bboxText);
    ASSERT_FALSE(words.empty());
    const auto cap = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.Text == "H"; });
    ASSERT_NE(cap, words.end());
    const double margin = 54;
    EXPECT_NEAR(cap->XMin, margin, 2.0);
    std::vector<double> lineStarts;
    std::vector<double> lineBottoms;
    for (const Word& w : words) {
        // The cap's tall box would upset the grouping into lines, so that one word is skipped, by
        // address and not by its text.
        if (&w == &*cap) continue;
        // A word whose bottom lies more than a point below the current line's opens a new line.
        // This relies on the words arriving from top to bottom.
        if (lineBottoms.empty() || w.YMax > lineBottoms.back() + 1) {
            lineStarts.push_back(w.XMin);
            lineBottoms.push_back(w.YMax);
        }
    }
    ASSERT_GE(lineStarts.size(), 5u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_GT(lineStarts[k], cap->XMax) << "zone line " << k;
    }
    EXPECT_NEAR(lineStarts[3], margin, 1.0) << "the text continues at full width below the letter";
    // The letter stands on the third line's baseline: each box ends a descent below its own baseline.
    MeasuredZoneFonts fonts(request);
    const pdf::FaceMetrics metrics = fonts.BodyMetrics();
    const double d = metrics.Descent / metrics.UnitsPerEm;
    const double capSize = MeasureDropCap(request, section.Setup, "H", fonts).CapSize;
    // The descent grows with the type size, so the cap's box hangs lower than the text's by d *
    // (capSize - body size). Comparing the bottoms directly would show a gap even with both on one
    // baseline.
    EXPECT_NEAR(cap->YMax - d * capSize, lineBottoms[2] - d * request.FontSize, 1.0);
}

}  // namespace
}  // namespace orv::selfpublish::printpdf::testing
