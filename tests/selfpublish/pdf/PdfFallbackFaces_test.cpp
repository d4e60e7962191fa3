// Text the PDF engine is handed as writers paste it: controls and noncharacters cleaned away without losing what
// follows them, and scripts and emoji the chosen family lacks set in the bundled fallback faces, cluster by cluster.
#include <gtest/gtest.h>

#include <pango/pango.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "export/request/ExportErrors.h"
#include "selfpublish/pdf/PdfLayout.h"
#include "selfpublish/pdf/PdfLibraryLock.h"
#include "selfpublish/pdf/PdfRenderer.h"
#include "selfpublish/pdf/PdfTextMeasurer.h"
#include "support/PdfEngineFixture.h"
#include "support/TempFolder.h"

namespace {

using namespace orv::selfpublish::pdf;

class PdfFallbackFacesTest : public orv::testing::PdfEngineFixture {};

Document OneParagraph(const std::string& family, const std::string& text) {
    Document document;
    document.Normal.FontFamily = family;
    document.Sections.emplace_back().Paragraphs.push_back(Paragraph{{TextRun{text}}});
    return document;
}

std::string AllLines(const LaidOutDocument& laidOut) {
    std::string text;
    for (const LaidOutPage& page : laidOut.Pages) {
        for (const PlacedLine& line : page.Lines) text += laidOut.LineText(line) + "|";
    }
    return text;
}

// The family of the face each shaped run of the first layout is set in, with the run's text, in visual order.
std::vector<std::pair<std::string, std::string>> RunFamilies(const LaidOutDocument& laidOut) {
    std::vector<std::pair<std::string, std::string>> runs;
    PangoLayout* layout = laidOut.Layouts.at(0).get();
    const char* text = pango_layout_get_text(layout);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) continue;
        PangoFontDescription* description = pango_font_describe(run->item->analysis.font);
        runs.emplace_back(pango_font_description_get_family(description),
                          std::string(text + run->item->offset, static_cast<std::size_t>(run->item->length)));
        pango_font_description_free(description);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return runs;
}

TEST_F(PdfFallbackFacesTest, ControlsAndNoncharactersNeitherCutNorBlockTheText) {
    std::string controls = "Controls[";
    for (char c = 0; c < 0x20; ++c) {
        if (c != '\n') controls += c;
    }
    controls += "]end. Nonchars[\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90\xF4\x8F\xBF\xBF]end. Broken[\xED\xA0\x80]end.";
    const LaidOutDocument laidOut = LayOut(OneParagraph("Liberation Serif", controls));
    // The vertical tab and the form feed break the line; the tab and carriage return stay as Pango takes them.
    const std::string text = AllLines(laidOut);
    EXPECT_NE(text.find("Controls["), std::string::npos) << text;
    EXPECT_NE(text.find("]end. Nonchars[]end. Broken[\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD]end."), std::string::npos)
        << text;

    // A noncharacter in the title, the author or an outline entry no longer fails the whole document.
    Document document = OneParagraph("Liberation Serif", "Body.");
    document.Title = "Title\xEF\xBF\xBE\x01";
    document.Author = "Au\xEF\xB7\x90thor";
    Paragraph& heading = document.Sections.front().Paragraphs.front();
    heading.Bookmark = "chapter";
    heading.OutlineTitle = "Chapter\xEF\xBF\xBF one";
    const auto bytes = PdfRenderer::Render(document);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
}

TEST_F(PdfFallbackFacesTest, OnlyClustersTheChosenFaceLacksGoToAFallbackFace) {
    struct Case {
        const char* family;
        std::map<std::string, std::string> expected;  // the text of a run to the family it is set in
    };
    const std::string text =
        "Wind \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xAE \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D "
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD end";
    const Case cases[] = {
        {"Crimson Pro",
         {{"Wind ", "Crimson Pro"},
          {"\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xAE", "Noto Serif"},
          {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "Noto Serif Hebrew"},
          {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "Noto Naskh Arabic"},
          {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "Symbola"},
          {"end", "Crimson Pro"}}},
        // Liberation Serif has Greek and Hebrew of its own, and keeps them.
        {"Liberation Serif",
         {{"\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xAE", "Liberation Serif"},
          {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "Liberation Serif"},
          {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "Noto Naskh Arabic"},
          {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "Symbola"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const LaidOutDocument laidOut = LayOut(OneParagraph(c.family, text));
        std::map<std::string, std::string> seen;
        for (const auto& [family, runText] : RunFamilies(laidOut)) {
            // Every run of Latin letters is in the chosen family, whatever else the paragraph holds.
            if (runText.find_first_of("Wend") != std::string::npos) {
                EXPECT_EQ(family, c.family) << runText;
            }
            seen[runText] = family;
        }
        for (const auto& [runText, family] : c.expected) {
            bool found = false;
            for (const auto& [seenText, seenFamily] : seen) {
                if (seenText.find(runText) == std::string::npos) continue;
                found = true;
                EXPECT_EQ(seenFamily, family) << runText;
            }
            EXPECT_TRUE(found) << runText;
        }
    }
}

TEST_F(PdfFallbackFacesTest, TheMeasurerSetsFallbackTextAsTheLayoutDoes) {
    const std::string text =
        "Ab \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xF0\x9F\x91\x8D \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    const LaidOutDocument laidOut = LayOut(OneParagraph("STIX Two Text", text));
    PangoRectangle logical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(laidOut.Layouts.at(0).get(), 0), nullptr, &logical);
    PdfTextMeasurer measurer("STIX Two Text", 12);
    EXPECT_NEAR(measurer.Width(text, false, false), static_cast<double>(logical.width) / PANGO_SCALE, 0.01);
}

TEST_F(PdfFallbackFacesTest, AMissingFallbackFileFailsOnlyTextThatNeedsIt) {
    orv::testing::TempFolder folder;
    UseOnlyRegularSerif(folder.Path());
    EXPECT_NO_THROW(LayOut(OneParagraph("Liberation Serif", "plain words")));
    const std::string expected =
        "Font file not found: " +
        (std::filesystem::absolute(folder.Path()) / "Fonts" / "NotoSerif-Regular.ttf").string();
    try {
        LayOut(OneParagraph("Liberation Serif", "Arabic \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"));
        FAIL() << "a missing fallback face must fail";
    } catch (const orv::exporting::FileNotFoundError& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }
    PdfTextMeasurer measurer("Liberation Serif", 12);
    EXPECT_THROW(measurer.Width("\xF0\x9F\x91\x8D", false, false), orv::exporting::FileNotFoundError);
    EXPECT_TRUE(PdfLibraryLock().try_lock()) << "a failed call must not keep the lock";
    PdfLibraryLock().unlock();
}

}  // namespace
