// Chapter openers and act pages on the document model: the sink, where the picture goes, the title's bookmark.
#include "selfpublish/printpdf/PrintPdfOpeners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "SectionsFixture.h"
#include "selfpublish/printpdf/PrintPdfPages.h"
#include "support/PdfEngineFixture.h"

namespace orv::selfpublish::printpdf {
namespace {

using exporting::ExportChapter;
using testing::PictureIn;
using testing::PngDataUri;
using testing::SixByNine;
using testing::TextOf;

// Each paragraph of an opener by what it is: the spacer, the picture, or its text.
std::vector<std::string> Kinds(const pdf::Section& section) {
    std::vector<std::string> kinds;
    for (const pdf::Paragraph& paragraph : section.Paragraphs) {
        // The picture test comes first, so a paragraph holding a picture is listed as one whatever
        // its line spacing is.
        if (PictureIn(paragraph)) {
            kinds.push_back("picture");
        } else if (paragraph.Spacing.Rule == pdf::LineSpacingRule::Exact && paragraph.Spacing.Value == 1) {
            // The spacer is known by its exact line spacing of 1, not by its text, so the single
            // space it carries never shows up in the expected lists.
            kinds.push_back("spacer");
        } else {
            kinds.push_back(TextOf(paragraph));
        }
    }
    return kinds;
}

// Sets only the title and subtitle; the picture, its placement and the act page flag keep their
// defaults until a test changes them.
ExportChapter Chapter(std::string title, std::optional<std::string> subtitle = std::nullopt) {
    ExportChapter chapter;
    chapter.Title = std::move(title);
    chapter.Subtitle = std::move(subtitle);
    return chapter;
}

// With no picture and no subtitle the opener is just two paragraphs. The spacer's space after
// makes the sink, so the title itself needs no space before it.
TEST(PrintPdfChapterOpener, SinksTheTitleAThirdOfTheTextBlockAndBookmarksIt) {
    // 6 x 9 with a 0.85-inch header distance: text block 7.3 inches, sink 0.33 x 7.3 = 2.409 inches.
    const auto request = SixByNine();
    PrintPdfBook book(request);
    pdf::Section& section = CreateStoryContentSection(book, false, "Harbour");
    AddChapterOpener(book, section, Chapter("Harbour"), 2);

    ASSERT_EQ(Kinds(section), (std::vector<std::string>{"spacer", "Harbour"}));
    const pdf::Paragraph& spacer = section.Paragraphs[0];
    EXPECT_NEAR(spacer.SpaceAfter, 2.409 * 72, 1e-3);
    EXPECT_EQ(TextOf(spacer), " ");
    const pdf::Paragraph& title = section.Paragraphs[1];
    // The chapter index passed in counts from zero and the bookmark from one, so index 2 gives
    // Chapter_3.
    EXPECT_EQ(title.Bookmark, "Chapter_3");
    EXPECT_EQ(title.Align, pdf::Alignment::Center);
    EXPECT_DOUBLE_EQ(title.FontSize.value_or(0), 20);  // the body size plus nine
    EXPECT_NEAR(title.SpaceAfter, 18, 1e-9);
}

// Placement 0 puts the picture above the title, 1 straight after the title and 2 after the
// subtitle. Without a subtitle 1 and 2 come out the same, and an unknown value such as 5 leaves
// the picture out even though the chapter has one.
TEST(PrintPdfChapterOpener, PicturePlacementOrdersPictureTitleAndSubtitle) {
    const std::string picture = PngDataUri(40, 20);
    struct Case {
        std::int32_t placement;
        bool subtitle;
        std::vector<std::string> kinds;
    } cases[] = {
        {0, true, {"spacer", "picture", "Harbour", "Lights"}}, {1, true, {"spacer", "Harbour", "picture", "Lights"}},
        {2, true, {"spacer", "Harbour", "Lights", "picture"}}, {1, false, {"spacer", "Harbour", "picture"}},
        {2, false, {"spacer", "Harbour", "picture"}},          {5, true, {"spacer", "Harbour", "Lights"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.placement) + (c.subtitle ? " with subtitle" : ""));
        const auto request = SixByNine();
        PrintPdfBook book(request);
        // The cases without a subtitle pass two spaces rather than nullopt, so they also check
        // that a blank subtitle counts as none and adds no paragraph.
        ExportChapter chapter = Chapter("Harbour", c.subtitle ? std::optional<std::string>("Lights") : "  ");
        chapter.Image = picture;
        chapter.ImagePlacement = c.placement;
        pdf::Section& section = CreateStoryContentSection(book, true, "Harbour");
        AddChapterOpener(book, section, chapter, 0);
        EXPECT_EQ(Kinds(section), c.kinds);
        // The title keeps its space after only when no subtitle follows it.
        const auto kinds = Kinds(section);
        // Kinds gives one entry for each paragraph in order, so a position in its list is also the
        // paragraph's index in the section.
        auto at = [&](const char* kind) -> const pdf::Paragraph& {
            return section.Paragraphs[std::find(kinds.begin(), kinds.end(), kind) - kinds.begin()];
        };
        // The 18 points that close the heading move to the last of its lines: the title has them
        // when it stands alone, otherwise it has 0 and the subtitle carries them.
        EXPECT_NEAR(at("Harbour").SpaceAfter, c.subtitle ? 0 : 18, 1e-9);
        if (c.subtitle) {
            const pdf::Paragraph& subtitle = at("Lights");
            EXPECT_NEAR(subtitle.SpaceBefore, 3.6, 1e-9);
            EXPECT_NEAR(subtitle.SpaceAfter, 18, 1e-9);
            EXPECT_DOUBLE_EQ(subtitle.FontSize.value_or(0), 14);  // the body size plus three
        }
    }
}

// The title should start at the same height with or without a picture above it, so the spacer
// gives up the picture's height and the 14.4 points below it. For the 324 by 81 picture that
// leaves 173.448 - 81 - 14.4 = 78.048 points.
TEST(PrintPdfChapterOpener, APictureAboveTheTitleTakesItsHeightOutOfTheSink) {
    auto request = SixByNine();
    // This margin makes the text 324 points wide, so the 324 by 81 picture fills the width at its
    // own proportions, while the square one meets the height limit first and becomes 131.4 points
    // high.
    request.OutsideMargin = 0.75f;
    request.ChapterImageSize = 3;  // full width, at most a quarter of the text block (131.4 points) high
    struct Case {
        int width, height;
        double sink;
    } cases[] = {
        {324, 81, 2.409 * 72 - 81 - 14.4},
        {100, 100, 2.409 * 72 - 131.4 - 14.4},
    };
    for (const Case& c : cases) {
        PrintPdfBook book(request);
        ExportChapter chapter = Chapter("Harbour");
        chapter.Image = PngDataUri(c.width, c.height);
        pdf::Section& section = CreateStoryContentSection(book, false, "Harbour");
        AddChapterOpener(book, section, chapter, 0);
        EXPECT_NEAR(section.Paragraphs[0].SpaceAfter, c.sink, 1e-3);
    }

    // On a short page the picture is taller than the sink: the spacer takes no space and the picture starts
    // at the top of the text block.
    request.PageHeight = 5;
    request.HeaderDistance = 1.5f;
    PrintPdfBook book(request);
    ExportChapter chapter = Chapter("Harbour");
    chapter.Image = PngDataUri(100, 100);
    pdf::Section& section = CreateStoryContentSection(book, false, "Harbour");
    AddChapterOpener(book, section, chapter, 0);
    EXPECT_DOUBLE_EQ(section.Paragraphs[0].SpaceAfter, 0);
}

TEST(PrintPdfChapterOpener, ChaptersSharingAPictureShareItsBytes) {
    const auto request = SixByNine();
    PrintPdfBook book(request);
    ExportChapter chapter = Chapter("Harbour");
    chapter.Image = PngDataUri(30, 20);
    // Placement 2 makes the picture the last paragraph of the opener, which is why back() finds it
    // in both sections.
    chapter.ImagePlacement = 2;
    pdf::Section& first = CreateStoryContentSection(book, true, "Harbour");
    AddChapterOpener(book, first, chapter, 0);
    // The shared pointer is copied before the second section is created, so nothing is read
    // through the first reference once the document has grown.
    const PictureBytes bytes = PictureIn(first.Paragraphs.back())->Bytes;
    pdf::Section& second = CreateStoryContentSection(book, false, "Harbour");
    AddChapterOpener(book, second, chapter, 1);
    // The pointers are compared, not the contents: two separate decodings would hold equal bytes
    // but still store the picture twice.
    EXPECT_EQ(PictureIn(second.Paragraphs.back())->Bytes.get(), bytes.get());
    EXPECT_EQ(book.Pictures.size(), 1u);
}

TEST(PrintPdfChapterOpener, ADamagedPictureEndsTheExportBeforeTheOpenerIsLaidOut) {
    const auto request = SixByNine();
    PrintPdfBook book(request);
    ExportChapter chapter = Chapter("Harbour");
    // The header is there but no comma and no data follow it, so the URI is refused before any
    // decoding.
    chapter.Image = "data:image/png;base64";
    pdf::Section& section = CreateStoryContentSection(book, false, "Harbour");
    try {
        AddChapterOpener(book, section, chapter, 0);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The chapter picture is not a valid picture data URI.");
    }
    // The picture has to be resolved before the spacer is added; otherwise the failure would leave
    // half an opener in the section.
    EXPECT_TRUE(section.Paragraphs.empty());
}

// RenderActPage creates the section itself, unlike AddChapterOpener, which fills one it is given.
// The sink here is half the text block, 262.8 points, instead of a third.
TEST(PrintPdfActPage, HalfwayDownItsOwnSectionWithTheOpenerOnly) {
    auto request = SixByNine();
    request.StartChaptersOnRightPage = true;
    PrintPdfBook book(request);
    ExportChapter act = Chapter("Part One", "The Coast");
    act.IsActPage = true;
    // Content that is present but has no operations must add nothing after the subtitle, not even
    // an empty paragraph.
    act.Content = exporting::delta::QuillDelta{std::vector<exporting::delta::QuillOp>{}};
    RenderActPage(book, act, 4, true);

    ASSERT_EQ(book.Document.Sections.size(), 1u);
    const pdf::Section& section = book.Document.Sections[0];
    EXPECT_EQ(section.Start, pdf::SectionStart::OddPage);
    // The last argument of RenderActPage decides this: true restarts page numbering at 1, while
    // the test below passes false and expects no restart.
    EXPECT_EQ(section.RestartNumberingAt, 1);
    EXPECT_EQ(Kinds(section), (std::vector<std::string>{"spacer", "Part One", "The Coast"}));
    EXPECT_NEAR(section.Paragraphs[0].SpaceAfter, 0.5 * 7.3 * 72, 1e-3);
    EXPECT_EQ(section.Paragraphs[1].Bookmark, "Chapter_5");
}

class PrintPdfActPageText : public orv::testing::PdfEngineFixture {};

TEST_F(PrintPdfActPageText, FollowsTheOpenerAsDesignedTextNeverWithADropCap) {
    auto request = SixByNine();
    request.UseDropCap = true;
    PrintPdfBook book(request);
    ExportChapter act = Chapter("Part One");
    act.IsActPage = true;
    // The blank line between the two sentences is kept as a paragraph of its own, hence the empty
    // string in the expected list.
    act.Content = testing::Delta(R"([{"insert":"Where the coast begins.\n\nAnd ends.\n"}])");
    RenderActPage(book, act, 0, false);

    const pdf::Section& section = book.Document.Sections.at(0);
    EXPECT_FALSE(section.RestartNumberingAt);
    EXPECT_EQ(Kinds(section),
              (std::vector<std::string>{"spacer", "Part One", "Where the coast begins.", "", "And ends."}));
    // A drop cap would be set in a frame, so having no frames on any paragraph shows that
    // UseDropCap was ignored for the act's text.
    for (const pdf::Paragraph& paragraph : section.Paragraphs) EXPECT_TRUE(paragraph.Frames.empty());
}

}  // namespace
}  // namespace orv::selfpublish::printpdf
