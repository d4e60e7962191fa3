// Deltas as story, designed-page and fine-print paragraphs, with their runs, pictures and scene breaks.
#include "selfpublish/printpdf/PrintPdfStory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "StoryFixture.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/printpdf/PrintPdfRuns.h"
#include "support/TempFolder.h"

namespace orv::selfpublish::printpdf::testing {
namespace {

// Checks how deltas become paragraphs in the three text modes: story scenes, designed pages and
// fine print. The first test reads the paragraph settings directly; the later ones add a delta or
// a scene break to a section and examine the paragraphs it gained. Expected distances come from
// the 11-point body and its 14.3-point leading. Settings are changed on the shared request between
// steps, so within a test the order of those changes matters.
constexpr double kLeading = 14.3;

class PrintPdfStoryTest : public StoryTest {};

TEST_F(PrintPdfStoryTest, ParagraphKindsSetLeadingSizeAndIndent) {
    // Body leading is 1.3 times the size, 11 * 1.3 = 14.3, and an indent is one leading per level,
    // so level 2 gives 28.6. Fine print is two points smaller but not below 8, and its pitch is
    // 1.2 times its own size: 9 * 1.2 = 10.8 and 8 * 1.2 = 9.6. A heading uses single spacing with
    // no fixed pitch.
    struct Case {
        const char* name;
        double fontSize;
        TextRenderMode mode;
        int indentLevel;
        bool heading;
        std::optional<double> size;  // the paragraph's own size; none for the body's
        pdf::LineSpacingRule rule;
        double pitch;
        double firstIndent;
    } cases[] = {
        {"matter", 11, TextRenderMode::Matter, 0, false, std::nullopt, pdf::LineSpacingRule::Exact, 14.3, 0},
        {"matter indented twice", 11, TextRenderMode::Matter, 2, false, std::nullopt, pdf::LineSpacingRule::Exact, 14.3,
         28.6},
        {"matter heading", 11, TextRenderMode::Matter, 0, true, std::nullopt, pdf::LineSpacingRule::Single, 0, 0},
        {"fine print at 11", 11, TextRenderMode::FinePrint, 0, false, 9, pdf::LineSpacingRule::Exact, 10.8, 0},
        {"fine print at 9", 9, TextRenderMode::FinePrint, 1, false, 8, pdf::LineSpacingRule::Exact, 9.6, 9.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.FontSize = c.fontSize;
        const pdf::Paragraph paragraph = GetDesignedPageParagraph(request, c.mode, c.indentLevel, c.heading);
        EXPECT_EQ(paragraph.FontSize, c.size);
        EXPECT_EQ(paragraph.Spacing.Rule, c.rule);
        EXPECT_NEAR(paragraph.Spacing.Value, c.pitch, 1e-5);
        EXPECT_NEAR(paragraph.FirstLineIndent, c.firstIndent, 1e-5);
    }

    // The loop left the size at 9, and the story numbers below need 11 again.
    request.FontSize = 11;
    pdf::Paragraph story = GetStoryContentParagraph(request);
    EXPECT_EQ(story.Spacing.Rule, pdf::LineSpacingRule::Exact);
    EXPECT_NEAR(story.Spacing.Value, kLeading, 1e-5);
    EXPECT_NEAR(story.FirstLineIndent, kLeading, 1e-5);
    // Turning the setting off takes away the first-line indent that was one leading wide above.
    request.IndentParagraphs = false;
    EXPECT_EQ(GetStoryContentParagraph(request).FirstLineIndent, 0);
}

TEST_F(PrintPdfStoryTest, EmptyLinesAreDroppedFromScenesAndKeptOnDesignedPages) {
    const auto delta = Delta(R"([{"insert":"One\n\n\tTwo\n"}])");
    pdf::Section& story = NewSection();
    AddDeltaToSection(book, story, delta, TextRenderMode::Story, false);
    // The same three lines give two paragraphs in a scene but three on a designed page, where
    // blank lines and tabs are part of the design.
    ASSERT_EQ(story.Paragraphs.size(), 2u);
    EXPECT_EQ(Text(story.Paragraphs[0]), "One");
    EXPECT_EQ(Text(story.Paragraphs[1]), "Two") << "leading tabs of a story line go: the indent does their work";

    pdf::Section& matter = NewSection();
    AddDeltaToSection(book, matter, delta, TextRenderMode::Matter, false);
    ASSERT_EQ(matter.Paragraphs.size(), 3u);
    EXPECT_TRUE(matter.Paragraphs[1].Inlines.empty());
    EXPECT_NEAR(matter.Paragraphs[1].Spacing.Value, kLeading, 1e-5) << "the blank line keeps the page's leading";
    EXPECT_EQ(Text(matter.Paragraphs[2]), "\tTwo");
}

TEST_F(PrintPdfStoryTest, AlignmentFollowsTheLineAndJustifiesByDefault) {
    const auto delta = Delta(R"([{"insert":"Centred"},{"insert":"\n","attributes":{"align":"center"}},
        {"insert":"Plain\n"},{"insert":"Right"},{"insert":"\n","attributes":{"align":"right"}},
        {"insert":"Title"},{"insert":"\n","attributes":{"header":2}},
        {"insert":"Unended"}])");
    // The modes differ only for lines without an alignment: a scene justifies them and fine print
    // sets them left. A heading isn't justified in either mode, and text without a closing newline
    // still makes a paragraph.
    struct Expected {
        const char* text;
        pdf::Alignment story;
        pdf::Alignment finePrint;
    } expected[] = {
        {"Centred", pdf::Alignment::Center, pdf::Alignment::Center},
        {"Plain", pdf::Alignment::Justify, pdf::Alignment::Left},
        {"Right", pdf::Alignment::Right, pdf::Alignment::Right},
        {"Title", pdf::Alignment::Left, pdf::Alignment::Left},
        {"Unended", pdf::Alignment::Justify, pdf::Alignment::Left},
    };
    pdf::Section& story = NewSection();
    AddDeltaToSection(book, story, delta, TextRenderMode::Story, false);
    pdf::Section& finePrint = NewSection();
    AddDeltaToSection(book, finePrint, delta, TextRenderMode::FinePrint, false);
    ASSERT_EQ(book.Document.Sections[0].Paragraphs.size(), std::size(expected));
    ASSERT_EQ(book.Document.Sections[1].Paragraphs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(Text(book.Document.Sections[0].Paragraphs[i]), expected[i].text);
        EXPECT_EQ(book.Document.Sections[0].Paragraphs[i].Align, expected[i].story);
        EXPECT_EQ(book.Document.Sections[1].Paragraphs[i].Align, expected[i].finePrint);
    }
    const pdf::Paragraph& heading = book.Document.Sections[0].Paragraphs[3];
    // The heading's size is relative to the body, 11 + 8 = 19, so it follows a change of the
    // request's size. Keeping it with the next paragraph stops it from ending a page alone.
    EXPECT_EQ(heading.FontSize, 11 + 8) << "Heading2 is eight points above the body";
    EXPECT_TRUE(heading.KeepWithNext);
    EXPECT_EQ(book.Document.Sections[1].Paragraphs[0].FontSize, 9) << "fine print two points under the body";
}

TEST_F(PrintPdfStoryTest, RunsCarryEmphasisLinksAndSoftHyphens) {
    // The raw string needs its own delimiter because the refused link ends in a parenthesis and a
    // quotation mark, which would close a plain one early.
    const auto delta = Delta(R"json([
        {"insert":"bold ","attributes":{"bold":true}},
        {"insert":"slanted ","attributes":{"italic":true,"strike":true}},
        {"insert":"under ","attributes":{"underline":true}},
        {"insert":"site","attributes":{"link":" HTTP://Example.COM"}},
        {"insert":" trap","attributes":{"link":"javascript:alert(1)"}},
        {"insert":" extraordinary\n"}])json");
    pdf::Section& story = NewSection();
    AddDeltaToSection(book, story, delta, TextRenderMode::Story, false);
    ASSERT_EQ(story.Paragraphs.size(), 1u);
    const pdf::Paragraph& paragraph = story.Paragraphs[0];
    // One run for each op: neighbours with different attributes aren't merged, and the indices
    // below count on that.
    ASSERT_EQ(paragraph.Inlines.size(), 6u);
    EXPECT_TRUE(RunAt(paragraph, 0).Bold);
    EXPECT_TRUE(RunAt(paragraph, 1).Italic);
    // The strike attribute on this op must not show up as an underline.
    EXPECT_FALSE(RunAt(paragraph, 1).Underline);
    EXPECT_TRUE(RunAt(paragraph, 2).Underline);
    ASSERT_TRUE(RunAt(paragraph, 3).Link.has_value());
    EXPECT_EQ(RunAt(paragraph, 3).Link->Kind, pdf::LinkKind::Uri);
    // The link is cleaned before use: the leading space goes, scheme and host become lower case,
    // and the empty path becomes a slash.
    EXPECT_EQ(RunAt(paragraph, 3).Link->Target, "http://example.com/");
    EXPECT_FALSE(RunAt(paragraph, 4).Link.has_value()) << "a refused target is plain text";
    // The last word of a paragraph stays whole; words before it may break.
    EXPECT_EQ(RunAt(paragraph, 5).Text, " extraordinary");

    pdf::Section& more = NewSection();
    AddDeltaToSection(book, more, Delta(R"([{"insert":"extraordinary tale\n"}])"), TextRenderMode::Story, false);
    // The same word now has another after it, so it does receive soft hyphens; only the
    // paragraph's last word is spared.
    EXPECT_NE(RunAt(more.Paragraphs[0], 0).Text.find("\u00AD"), std::string::npos);
    pdf::Section& finePrint = NewSection();
    AddDeltaToSection(book, finePrint, Delta(R"([{"insert":"extraordinary tale\n"}])"), TextRenderMode::FinePrint,
                      false);
    EXPECT_EQ(RunAt(finePrint.Paragraphs[0], 0).Text, "extraordinary tale") << "fine print is never hyphenated";
}

TEST_F(PrintPdfStoryTest, SceneBreaksAreTextPictureOrBlank) {
    orv::testing::TempFolder folder;
    const auto ornament = folder.Path() / "leaf.png";
    const auto png = imaging::EncodePng(imaging::Bitmap(60, 20));
    std::ofstream(ornament, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    // Type 0 sets the picture, 1 the text and 2 a blank line. Type 1 with an empty value and type
    // 0 without picture bytes both fall back to the blank line, and type 2 ignores its value.
    struct Case {
        const char* name;
        std::int32_t type;
        std::optional<std::string> value;
        bool picture;
        std::string text;
    } cases[] = {
        {"text", 1, "***", false, "***"},
        {"text without a value", 1, "", false, ""},
        {"picture", 0, ornament.string(), true, ""},
        {"picture type without an ornament", 0, std::nullopt, false, ""},
        {"blank", 2, "***", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.SceneBreakType = c.type;
        request.SceneBreakValue = c.value;
        // The break takes its picture from the bytes held by the book, so the test fills or clears
        // them for each case; otherwise the ornament of the third case would carry over into the
        // fourth.
        book.SceneBreakImage = c.picture ? std::make_shared<const std::vector<std::uint8_t>>(png) : PictureBytes{};
        pdf::Section section;
        AddSceneBreak(book, section);
        // No drop cap comes before the break, so no clearance paragraph is added and the break
        // stands alone.
        ASSERT_EQ(section.Paragraphs.size(), 1u);
        const pdf::Paragraph& paragraph = section.Paragraphs[0];
        EXPECT_EQ(paragraph.Align, pdf::Alignment::Center);
        EXPECT_EQ(paragraph.Spacing.Rule, pdf::LineSpacingRule::Exact);
        // The spacing is the same for each kind of break: one exact line of 14.3 points with about
        // 4.77 above and 3.58 below, so changing the kind does not move the text that follows.
        EXPECT_NEAR(paragraph.Spacing.Value, kLeading, 1e-5);
        EXPECT_NEAR(paragraph.SpaceBefore, kLeading / 3, 1e-5);
        EXPECT_NEAR(paragraph.SpaceAfter, kLeading / 4, 1e-5);
        EXPECT_EQ(Text(paragraph), c.text);
        if (c.picture) {
            ASSERT_EQ(paragraph.Inlines.size(), 1u);
            const auto& picture = std::get<pdf::InlinePicture>(paragraph.Inlines[0]);
            EXPECT_EQ(picture.Bytes, book.SceneBreakImage) << "one bytes object for every break";
            // The ornament is as high as 0.7 of the leading, 10.01 points, and so fits inside the
            // exact line. Its width follows from the 60 x 20 bitmap: three times the height,
            // 30.03.
            EXPECT_NEAR(picture.Height, 11 * 0.7 * 1.3, 1e-4);
            EXPECT_NEAR(picture.Width, picture.Height * 3, 1e-4);
        } else if (c.text.empty()) {
            EXPECT_TRUE(paragraph.Inlines.empty()) << "an empty paragraph is the blank line";
        }
    }
}

TEST_F(PrintPdfStoryTest, PicturesThatTheRequestLacksAreLeftOut) {
    const auto delta = Delta(R"([{"insert":"Before"},{"insert":{"image":"img-1"}},{"insert":"After\n"}])");
    pdf::Section& section = NewSection();
    AddDeltaToSection(book, section, delta, TextRenderMode::Story, false);
    // The picture's id has no entry in the request. Nothing is printed for it and nothing is
    // thrown, but it still ends the paragraph it stood in.
    ASSERT_EQ(section.Paragraphs.size(), 2u) << "the runs before the picture make their own paragraph";
    EXPECT_EQ(Text(section.Paragraphs[0]), "Before");
    // Text cut off by a picture has no newline of its own to carry an alignment, so it takes the
    // scene's default.
    EXPECT_EQ(section.Paragraphs[0].Align, pdf::Alignment::Justify);
    EXPECT_EQ(Text(section.Paragraphs[1]), "After");
}

TEST_F(PrintPdfStoryTest, OnlyAChaptersFirstSceneOpensWithTheCapAndAPictureHandsItOn) {
    request.UseDropCap = true;
    // Collects the letters of all frames in a section, so one comparison checks both how many caps
    // there are and which letter they show.
    auto frames = [](const pdf::Section& section) {
        std::vector<std::string> letters;
        for (const pdf::Paragraph& paragraph : section.Paragraphs) {
            for (const pdf::TextFrame& frame : paragraph.Frames) letters.push_back(Text(frame.Paragraphs.at(0)));
        }
        return letters;
    };
    // The request has no picture under this id, so the delta's first printed content is its text.
    const auto opening = Delta(R"([{"insert":{"image":"img-1"}},{"insert":"Tide came in.\nMore.\n"}])");
    pdf::Section& first = NewSection();
    AddDeltaToSection(book, first, opening, TextRenderMode::Story, true);
    EXPECT_EQ(frames(first), std::vector<std::string>{"T"}) << "the cap goes to the first text after the picture";
    // Two short paragraphs use two zone lines. The third line is held open by an empty paragraph,
    // so whatever comes next starts below the cap.
    ASSERT_EQ(first.Paragraphs.size(), 3u);
    EXPECT_EQ(Text(first.Paragraphs[0]), "ide came in.");
    EXPECT_EQ(Text(first.Paragraphs[1]), "More.");
    EXPECT_TRUE(first.Paragraphs[2].Inlines.empty()) << "the third zone line is left clear for the cap";

    pdf::Section& later = NewSection();
    AddDeltaToSection(book, later, opening, TextRenderMode::Story, false);
    EXPECT_TRUE(frames(later).empty());
    pdf::Section& matter = NewSection();
    // Asks for the cap, but in matter mode: the flag has an effect only in story mode.
    AddDeltaToSection(book, matter, opening, TextRenderMode::Matter, true);
    EXPECT_TRUE(frames(matter).empty());

    pdf::Section& before = NewSection();
    AddDeltaToSection(book, before, Delta(R"([{"insert":"Hi.\n"},{"insert":{"image":"img-1"}},
        {"insert":"After the picture.\n"}])"),
                      TextRenderMode::Story, true);
    // The cap was used before the picture, so the text after it must not get a second one and is
    // set as an ordinary indented paragraph.
    EXPECT_EQ(frames(before), std::vector<std::string>{"H"});
    ASSERT_EQ(before.Paragraphs.size(), 2u);
    EXPECT_TRUE(before.Paragraphs[1].Frames.empty());
    EXPECT_NEAR(before.Paragraphs[1].FirstLineIndent, kLeading, 1e-5) << "the text after the picture is no opener";
}

}  // namespace
}  // namespace orv::selfpublish::printpdf::testing
