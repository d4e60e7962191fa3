// Line placement, page breaking, widow and orphan control, heads and feet, and page references.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "export/fonts/ResourceLocator.h"
#include "export/request/ExportErrors.h"
#include "selfpublish/pdf/PdfLayout.h"
#include "selfpublish/pdf/PdfLibraryLock.h"
#include "selfpublish/pdf/PdfTextMeasurer.h"
#include "support/PdfEngineFixture.h"
#include "support/TempFolder.h"

namespace {

using namespace orv::selfpublish::pdf;

// Small documents are built in memory, passed to LayOut, and judged by the page, region, position
// and text of the lines that come back. Positions are points from the page's top left corner, so a
// larger Baseline is lower down. A placed line holds no text of its own: its Layout and Line
// indexes lead to the Pango layout in the LaidOutDocument, which is why that object stays in a
// local variable while its lines are examined.
class PdfLayoutTest : public orv::testing::PdfEngineFixture {};

// A newline inside the text breaks the line but not the paragraph, which lets the page-breaking
// tests fix a paragraph's line count without relying on word widths.
Paragraph Text(const std::string& text, LineSpacing spacing = {}) {
    Paragraph paragraph{{TextRun{text}}};
    paragraph.Spacing = spacing;
    return paragraph;
}

// Letter paper with one-inch margins: 648 points of text height, exactly 27 lines at a 24-point pitch.
constexpr LineSpacing kExact24{LineSpacingRule::Exact, 24};

Document OneSection(std::vector<Paragraph> paragraphs) {
    Document document;
    document.Sections.emplace_back().Paragraphs = std::move(paragraphs);
    return document;
}

// The pointers lead into page.Lines, so they hold only while the laid-out document lives and its
// lines are left alone. Page order is kept, and callers rely on it when they take the first or
// last line.
std::vector<const PlacedLine*> BodyLines(const LaidOutPage& page) {
    std::vector<const PlacedLine*> lines;
    for (const PlacedLine& line : page.Lines) {
        if (line.Region == LineRegion::Body) lines.push_back(&line);
    }
    return lines;
}

// Lines("tested", 2) gives "tested1\ntested2": no newline at the end, since that would add an
// empty line to the count.
std::string Lines(const std::string& prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + prefix + std::to_string(i + 1);
    return text;
}

// The single pitch is measured first and checked loosely against the face. The other rules are
// then compared tightly with the measured value, so a small difference in font metrics does not
// disturb them.
TEST_F(PdfLayoutTest, LinesStandAtThePitchOfTheirSpacingRule) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
    // The pitch is the distance between the first two baselines, and the third line must repeat
    // it. The checks are EXPECT because ASSERT returns without a value, which a lambda returning a
    // double cannot do.
    auto pitchOf = [&](LineSpacing spacing) {
        const LaidOutDocument laidOut = LayOut(OneSection({Text(words, spacing)}));
        const auto lines = BodyLines(laidOut.Pages.at(0));
        EXPECT_GE(lines.size(), 3u);
        const double pitch = lines[1]->Baseline - lines[0]->Baseline;
        EXPECT_NEAR(lines[2]->Baseline - lines[1]->Baseline, pitch, 1e-6);
        return pitch;
    };
    const double single = pitchOf({});
    // Liberation Serif's ascent plus descent at 12 points.
    EXPECT_NEAR(single, 12 * 1.107, 0.2);
    // Double takes its factor from the rule, so the 0 beside it plays no part. With a single pitch
    // near 13.28 points this expects about 26.57, and the 1.5 multiple below about 19.93.
    EXPECT_NEAR(pitchOf({LineSpacingRule::Double, 0}), 2 * single, 1e-6);
    EXPECT_NEAR(pitchOf({LineSpacingRule::Multiple, 1.5}), 1.5 * single, 1e-6);
    EXPECT_NEAR(pitchOf(kExact24), 24, 1e-6);
}

// Three paragraphs share the page. The first must wrap, because its second line shows that the
// indent applies to the first line alone.
TEST_F(PdfLayoutTest, FirstLineIndentAndAlignmentPlaceTheLineStarts) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += "word ";
    Paragraph indented = Text(words);
    indented.FirstLineIndent = Inches(0.5);
    Paragraph centred = Text("short");
    centred.Align = Alignment::Center;
    Paragraph right = Text("short");
    right.Align = Alignment::Right;
    const LaidOutDocument laidOut = LayOut(OneSection({indented, centred, right}));
    const auto lines = BodyLines(laidOut.Pages.at(0));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NEAR(lines[0]->X, Inches(1.5), 0.01);
    EXPECT_NEAR(lines[1]->X, Inches(1), 0.01);
    // Counted from the end, because the number of lines the long paragraph wraps to is not fixed.
    // The centred and right-aligned paragraphs have one line each.
    const double centredX = lines[lines.size() - 2]->X;
    const double rightX = lines.back()->X;
    // The text block runs from 72 to 540 points, so its centre is at 306. A centred "short" starts
    // left of that by half its own width, hence between 258 and 306.
    EXPECT_GT(centredX, Inches(4) - 30);
    EXPECT_LT(centredX, Inches(4.25));
    EXPECT_GT(rightX, Inches(7.5) - 40);  // "short" ends at the right margin
}

// A page holds 27 lines, so the fillers decide how much room the tested paragraph finds. A split
// must leave at least two lines on either side; otherwise lines move to the next page until it
// does.
TEST_F(PdfLayoutTest, PagesHoldWhatFitsAndWidowsAndOrphansAreKeptInPairs) {
    struct Case {
        const char* name;
        int fillers;  // one-line paragraphs before the tested one
        int lines;
        std::size_t onFirstPage;  // lines of the tested paragraph left on the first page
    };
    // With 23 fillers there is room for four lines. Five lines would split 4 and 1, so one more
    // moves and the split is 3 and 2. With 25 fillers and three lines, 2 and 1 leaves a widow and
    // 1 and 2 an orphan, so nothing stays.
    const Case cases[] = {
        {"fits exactly", 23, 4, 4},
        {"even split", 25, 4, 2},
        {"lone first line moves down (orphan)", 26, 4, 0},
        {"lone last line pulls one more along (widow)", 23, 5, 3},
        {"three lines with two room: both rules move it whole", 25, 3, 0},
        {"one-line paragraph that does not fit", 27, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<Paragraph> paragraphs;
        for (int i = 0; i < c.fillers; ++i) paragraphs.push_back(Text("filler", kExact24));
        paragraphs.push_back(Text(Lines("tested", c.lines), kExact24));
        const LaidOutDocument laidOut = LayOut(OneSection(paragraphs));
        // The lines left for page two. When this is 0 the paragraph fits and there must be no
        // second page at all.
        const std::size_t rest = static_cast<std::size_t>(c.lines) - c.onFirstPage;
        ASSERT_EQ(laidOut.Pages.size(), rest == 0 ? 1u : 2u) << c.name;
        std::size_t first = 0;
        // starts_with yields 0 or 1, so the sum counts the tested lines and passes over the
        // fillers on the same page.
        for (const PlacedLine* line : BodyLines(laidOut.Pages[0]))
            first += laidOut.LineText(*line).starts_with("tested");
        EXPECT_EQ(first, c.onFirstPage) << c.name;
        // Page two exists only when lines are left over, so it must not be indexed otherwise. It
        // holds nothing but those lines, so its whole body can be counted.
        if (rest > 0) {
            EXPECT_EQ(BodyLines(laidOut.Pages[1]).size(), rest) << c.name;
        }
    }
}

TEST_F(PdfLayoutTest, HeadingKeepsWithTheNextLinesAndPageBreakBeforeStartsAPage) {
    std::vector<Paragraph> paragraphs;
    for (int i = 0; i < 25; ++i) paragraphs.push_back(Text("filler", kExact24));
    Paragraph heading = Text("Heading", kExact24);
    heading.KeepWithNext = true;
    paragraphs.push_back(heading);
    paragraphs.push_back(Text(Lines("body", 2), kExact24));
    Paragraph broken = Text("After the break", kExact24);
    // Page two has only three lines on it by now, so lack of room cannot explain a third page: the
    // flag alone starts it.
    broken.PageBreakBefore = true;
    paragraphs.push_back(broken);
    const LaidOutDocument laidOut = LayOut(OneSection(paragraphs));
    ASSERT_EQ(laidOut.Pages.size(), 3u);
    EXPECT_EQ(BodyLines(laidOut.Pages[0]).size(), 25u);
    EXPECT_EQ(laidOut.LineText(*BodyLines(laidOut.Pages[1]).at(0)), "Heading");
    EXPECT_EQ(laidOut.LineText(*BodyLines(laidOut.Pages[2]).at(0)), "After the break");
}

// The sections take two pages, three pages, a blank and one page, seven in all. Each section gives
// its heads or feet different words, so the text found on a page shows which section and which
// variant supplied it.
TEST_F(PdfLayoutTest, HeadsAndFeetFollowTheSectionsNumberingAndSkipTheBlankVerso) {
    Document document;
    Section& front = document.Sections.emplace_back();
    front.Numbering = NumberFormat::LowerRoman;
    front.Footer.Paragraphs.push_back(Paragraph{{PageNumberField{}}});
    for (int i = 0; i < 30; ++i) front.Paragraphs.push_back(Text("front", kExact24));  // two pages: i, ii

    Section& story = document.Sections.emplace_back();
    // The front matter fills two pages, so this section opens on the third, already a right-hand
    // page. Its 60 lines make pages of 27, 27 and 6, which use the first, even and odd heads in
    // turn.
    story.Start = SectionStart::OddPage;
    story.RestartNumberingAt = 1;
    story.DifferentFirstPage = true;
    story.DifferentOddAndEven = true;
    story.FirstHeader.Paragraphs.push_back(Text("first head"));
    story.Header.Paragraphs.push_back(Paragraph{{TextRun{"odd head "}, PageNumberField{}}});
    story.EvenHeader.Paragraphs.push_back(Paragraph{{TextRun{"even head "}, PageNumberField{}}});
    for (int i = 0; i < 60; ++i) story.Paragraphs.push_back(Text("story", kExact24));  // three pages

    Section& after = document.Sections.emplace_back();
    after.Start = SectionStart::OddPage;  // page 4 would be even: a blank verso comes first
    after.Header.Paragraphs.push_back(Paragraph{{TextRun{"after "}, PageNumberField{}}});
    after.Paragraphs.push_back(Text("closing"));

    const LaidOutDocument laidOut = LayOut(document);
    // Joins what stands outside the body, with a bar after every line, so that a surplus or empty
    // head line would also show in the comparison.
    auto heads = [&](std::size_t page) {
        std::string text;
        for (const PlacedLine& line : laidOut.Pages.at(page).Lines) {
            if (line.Region != LineRegion::Body) text += laidOut.LineText(line) + "|";
        }
        return text;
    };
    ASSERT_EQ(laidOut.Pages.size(), 7u);
    EXPECT_EQ(heads(0), "i|");
    EXPECT_EQ(heads(1), "ii|");
    EXPECT_EQ(heads(2), "first head|");  // restarts at 1, an odd number: no blank page
    EXPECT_EQ(heads(3), "even head 2|");
    EXPECT_EQ(heads(4), "odd head 3|");
    EXPECT_TRUE(laidOut.Pages[5].Blank);
    EXPECT_TRUE(laidOut.Pages[5].Lines.empty());
    // This section does not restart its numbering, and the blank page uses up number 4, so the
    // next printed number is 5.
    EXPECT_EQ(heads(6), "after 5|");
    // The foot ends at the footer distance from the bottom edge, the head starts at the header distance.
    const PlacedLine& foot = laidOut.Pages[0].Lines.back();
    // The foot's block ends 756 points down the page. Its baseline lies above that by the descent,
    // so it must fall between 744 and 756. The front section has no header, and the check relies
    // on the foot being the last line placed.
    EXPECT_LT(foot.Baseline, Inches(10.5));
    EXPECT_GT(foot.Baseline, Inches(10.5) - 12);
}

// Thirty lines give one odd and one even page. On the even page the left edge is the outside one,
// so lines start at 36 points instead of 72. The loops cover every line, so the head has to shift
// along with the body.
TEST_F(PdfLayoutTest, MirroredMarginsPutTheInsideMarginOnTheRightOfEvenPages) {
    Document document;
    Section& section = document.Sections.emplace_back();
    section.Setup.LeftMargin = Inches(1);  // inside
    section.Setup.RightMargin = Inches(0.5);
    section.Setup.MirrorMargins = true;
    section.Header.Paragraphs.push_back(Text("head"));
    for (int i = 0; i < 30; ++i) section.Paragraphs.push_back(Text("line", kExact24));
    const LaidOutDocument laidOut = LayOut(document);
    ASSERT_EQ(laidOut.Pages.size(), 2u);
    for (const PlacedLine& line : laidOut.Pages[0].Lines) EXPECT_NEAR(line.X, Inches(1), 0.01);
    for (const PlacedLine& line : laidOut.Pages[1].Lines) EXPECT_NEAR(line.X, Inches(0.5), 0.01);
}

TEST_F(PdfLayoutTest, AnInlinePictureRaisesItsLineAndSitsOnTheBaseline) {
    InlinePicture picture;
    // The pointer is set but the data is empty: the picture's room comes from Width and Height,
    // and this test never draws it.
    picture.Bytes = std::make_shared<const std::vector<std::uint8_t>>();
    picture.Width = 30;
    picture.Height = 50;
    Paragraph withPicture = Text("a ");
    withPicture.Inlines.emplace_back(std::move(picture));
    withPicture.Inlines.emplace_back(TextRun{" b"});
    const LaidOutDocument laidOut = LayOut(OneSection({Text("before"), withPicture}));
    const auto lines = BodyLines(laidOut.Pages.at(0));
    ASSERT_EQ(lines.size(), 2u);
    // Two plain 12-point lines would stand about 13 points apart. A picture 50 points high
    // standing on the second baseline forces the gap to at least its own height.
    EXPECT_GE(lines[1]->Baseline - lines[0]->Baseline, 50);
    ASSERT_EQ(laidOut.Pictures.at(lines[1]->Layout).size(), 1u);
    // Pictures is looked up by layout index, and Index is the picture's position in that layout's
    // text.
    EXPECT_EQ(laidOut.Pictures[lines[1]->Layout][0].Index, 2);  // after "a "
}

// The reference stands before its target, so the target's page is unknown when the reference is
// first set. Another pass fills it in, and the layout must settle within three passes.
TEST_F(PdfLayoutTest, PageReferencesSettleAfterFurtherPasses) {
    Paragraph reference{
        {TextRun{"See page "}, PageReferenceField{"target"}, TextRun{"; nowhere "}, PageReferenceField{"missing"}}};
    std::vector<Paragraph> paragraphs{reference};
    // The first page holds the reference line and 26 fillers, the second 27, and the third the
    // last seven followed by the target and the closing line.
    for (int i = 0; i < 60; ++i) paragraphs.push_back(Text("filler", kExact24));
    Paragraph target = Text("Target");
    target.Bookmark = "target";
    target.OutlineTitle = "The target";
    paragraphs.push_back(target);
    Paragraph here{{TextRun{"This is page "}, PageNumberField{}}};
    paragraphs.push_back(here);
    const LaidOutDocument laidOut = LayOut(OneSection(paragraphs));
    // A bookmark that no paragraph carries prints as a question mark and does not fail the layout.
    EXPECT_EQ(laidOut.LineText(*BodyLines(laidOut.Pages.at(0)).at(0)), "See page 3; nowhere ?");
    EXPECT_EQ(laidOut.LineText(*BodyLines(laidOut.Pages.at(2)).back()), "This is page 3");
    EXPECT_GE(laidOut.Passes, 2);
    EXPECT_LE(laidOut.Passes, 3);
    // BookmarkPages holds an index counted from zero, so 2 here is the page that the text calls 3.
    EXPECT_EQ(laidOut.BookmarkPages.at("target"), 2u);
    ASSERT_EQ(laidOut.Outline.size(), 1u);
    EXPECT_EQ(laidOut.Outline[0].Destination, "target");
    ASSERT_EQ(laidOut.Pages[2].Destinations.size(), 1u);
}

// The base directory is switched to an empty folder, so the first face needed cannot be found. The
// message must name the full path, which a silent substitute would hide.
TEST_F(PdfLayoutTest, AMissingFaceFailsWithItsPathInsteadOfFallingBack) {
    orv::testing::TempFolder folder;
    orv::exporting::fonts::ResourceLocator::SetBaseDirectory(folder.Path());
    try {
        LayOut(OneSection({Text("words")}));
        // FAIL returns from the test and does not throw, so the handler below cannot swallow it.
        FAIL() << "a missing face must fail";
    } catch (const orv::exporting::FileNotFoundError& error) {
        const std::string expected =
            "Font file not found: " +
            (std::filesystem::absolute(folder.Path()) / "Fonts" / "LiberationSerif-Regular.ttf").string();
        EXPECT_EQ(std::string(error.what()), expected);
    }
}

TEST_F(PdfLayoutTest, AMissingBoldFaceFailsOnlyWhenBoldTextUsesIt) {
    orv::testing::TempFolder folder;
    UseOnlyRegularSerif(folder.Path());
    EXPECT_NO_THROW(LayOut(OneSection({Text("plain words")})));
    // The second member of TextRun turns bold on. The same folder just served plain text, so the
    // exception can only come from the bold face.
    Paragraph bold{{TextRun{"bold", true}}};
    EXPECT_THROW(LayOut(OneSection({bold})), orv::exporting::FileNotFoundError);
}

// The logical width of a placed line, from its left end.
double LineWidth(const LaidOutDocument& laidOut, const PlacedLine& placed) {
    // Pango measures in units of 1/1024 point, so a width of 30720 is 30 points. The line still
    // belongs to the layout and must not be freed here.
    PangoRectangle logical;
    pango_layout_line_get_extents(pango_layout_get_line_readonly(laidOut.Layouts[placed.Layout].get(), placed.Line),
                                  nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

// Lines come in the order their frames and paragraphs were added, which lets the frame test walk
// from title to picture to the last frame. The pointers live no longer than the page.
std::vector<const PlacedLine*> FrameLines(const LaidOutPage& page) {
    std::vector<const PlacedLine*> lines;
    for (const PlacedLine& line : page.Lines) {
        if (line.Region == LineRegion::Frame) lines.push_back(&line);
    }
    return lines;
}

std::string Words(int count) {
    std::string words;
    for (int i = 0; i < count; ++i) words += "word" + std::to_string(i) + " ";
    return words;
}

// An exact line of pitch P has its baseline P * (1 - d) below its top, where d is the face's
// descent as a share of the em. The font size does not enter, so a large letter and small text can
// be made to meet by pitch alone.
TEST_F(PdfLayoutTest, ExactLinesStandOnTheFacesShareOfThePitchSoADropCapMeetsTheThirdBaseline) {
    const FaceMetrics face = PdfTextMeasurer("Liberation Serif", 11).Metrics(false, false);
    const double d = face.Descent / face.UnitsPerEm;
    const double leading = 11 * 1.3;
    // Solves capPitch * (1 - d) = 2 * leading + leading * (1 - d), the depth of the third
    // baseline. If d were 0.2, a leading of 14.3 would give 50.05, and both sides would come to
    // 40.04.
    const double capPitch = leading * (3 - d) / (1 - d);

    Document document;
    document.Normal.FontSize = 11;
    Section& section = document.Sections.emplace_back();
    section.Header.Paragraphs.push_back(Text("head", {LineSpacingRule::Exact, 20}));
    section.Footer.Paragraphs.push_back(Text("foot", {LineSpacingRule::Exact, 20}));
    Paragraph opening = Text(Words(80), {LineSpacingRule::Exact, leading});
    // The copy must be taken here, before the frame is attached to the opening paragraph. It has
    // the same heads, feet and text, and serves as the yardstick at the end.
    const Document plain = [&] {
        Document copy = document;
        copy.Sections[0].Paragraphs.push_back(opening);
        return copy;
    }();
    TextFrame cap;
    cap.Width = 40;
    cap.Height = capPitch;
    Paragraph letter{{TextRun{"W"}}};
    letter.FontSize = 51.857;
    letter.Spacing = {LineSpacingRule::Exact, capPitch};
    cap.Paragraphs.push_back(letter);
    opening.Frames.push_back(cap);
    section.Paragraphs.push_back(opening);

    const LaidOutDocument laidOut = LayOut(document);
    const LaidOutPage& page = laidOut.Pages.at(0);
    const auto body = BodyLines(page);
    ASSERT_GE(body.size(), 4u);
    EXPECT_NEAR(body[0]->Baseline, Inches(1) + leading * (1 - d), 1e-6);
    EXPECT_NEAR(body[1]->Baseline - body[0]->Baseline, leading, 1e-6);
    const auto frame = FrameLines(page);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(laidOut.LineText(*frame[0]), "W");
    // The cap's only line against the third body line, index 2.
    EXPECT_NEAR(frame[0]->Baseline, body[2]->Baseline, 1e-6);
    EXPECT_NEAR(frame[0]->X, Inches(1), 1e-6);
    for (const PlacedLine& line : page.Lines) {
        if (line.Region == LineRegion::Header) {
            // The head's block starts 36 points down, and its baseline follows the same share
            // rule. The foot's block ends at 756 points, so its baseline stands 20 * d above that.
            EXPECT_NEAR(line.Baseline, Inches(0.5) + 20 * (1 - d), 1e-6);
        } else if (line.Region == LineRegion::Footer) {
            EXPECT_NEAR(line.Baseline, Inches(10.5) - 20 * d, 1e-6);
        }
    }
    // The frame takes no room: the text stands where it stands without it.
    const LaidOutDocument without = LayOut(plain);
    const auto unframed = BodyLines(without.Pages.at(0));
    ASSERT_EQ(unframed.size(), body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Compared exactly, without a tolerance: the frame must not change the body's positions at
        // all.
        EXPECT_EQ(unframed[i]->Baseline, body[i]->Baseline);
        EXPECT_EQ(unframed[i]->X, body[i]->X);
    }
}

// The anchor paragraph lands on page two after three fillers, so both frames must appear there and
// none on page one. One frame is measured from the page's corner, the other from the text block
// and the anchor's own line.
TEST_F(PdfLayoutTest, FramesGoOnTheAnchorsPageByPageOrByTheTextBlockOfThatPage) {
    Document document;
    document.Normal.FontFamily = "Crimson Pro";
    Section& section = document.Sections.emplace_back();
    section.Setup.LeftMargin = Inches(1);  // inside
    section.Setup.RightMargin = Inches(0.5);
    section.Setup.MirrorMargins = true;
    for (int i = 0; i < 30; ++i) section.Paragraphs.push_back(Text("filler", kExact24));  // 27, then 3 on page 2
    Paragraph anchor;  // no inlines: still one empty line, so its frames appear
    TextFrame byPage;
    byPage.Anchor = FrameAnchor::Page;
    byPage.Left = 100;
    byPage.Top = 200;
    byPage.Width = 150;
    // Pushes the frame's content down inside it: with Top at 200 the title begins at 230 points,
    // so its first baseline must lie between 230 and 242.
    byPage.InnerTopMargin = 30;
    Paragraph title{{TextRun{Words(12), true}}};  // a bold face nothing else uses
    title.FontFamily = "Liberation Serif";
    byPage.Paragraphs.push_back(title);
    InlinePicture picture;
    picture.Bytes = std::make_shared<const std::vector<std::uint8_t>>();
    picture.Width = 60;
    picture.Height = 30;
    byPage.Paragraphs.push_back(Paragraph{{picture}});
    TextFrame beside;
    beside.Left = 10;
    beside.Top = 5;
    beside.Width = 300;
    beside.Paragraphs.push_back(Text("beside"));
    // The order matters to the checks below, which expect the lines of the first frame before
    // "beside".
    anchor.Frames = {byPage, beside};
    section.Paragraphs.push_back(anchor);
    section.Paragraphs.push_back(Text("after", kExact24));

    const LaidOutDocument laidOut = LayOut(document);
    ASSERT_EQ(laidOut.Pages.size(), 2u);
    EXPECT_TRUE(FrameLines(laidOut.Pages[0]).empty());
    const LaidOutPage& page = laidOut.Pages[1];
    // Three fillers, the anchor's empty line and "after". Frame lines are not counted, as they
    // belong to another region.
    EXPECT_EQ(BodyLines(page).size(), 5u);
    const auto frame = FrameLines(page);
    ASSERT_GE(frame.size(), 4u);  // the title wraps at 150 points, then the picture, then "beside"
    std::size_t titleLines = 0;
    for (const PlacedLine* line : frame) {
        // The picture's line does not start with "word", so the loop stops there and titleLines
        // becomes its index in the list.
        if (!laidOut.LineText(*line).starts_with("word")) break;
        ++titleLines;
        EXPECT_GE(line->X, 100 - 1e-6);
        // The frame spans 100 to 250 points, so a wrapped line must end inside its right edge as
        // well as start inside its left.
        EXPECT_LE(line->X + LineWidth(laidOut, *line), 250 + 0.01);
    }
    EXPECT_GE(titleLines, 2u);
    EXPECT_GT(frame[0]->Baseline, 230);
    EXPECT_LT(frame[0]->Baseline, 230 + 12);
    const PlacedLine& pictureLine = *frame[titleLines];
    ASSERT_EQ(laidOut.Pictures.at(pictureLine.Layout).size(), 1u);
    EXPECT_GE(pictureLine.Baseline - frame[titleLines - 1]->Baseline, 30);
    // By the paragraph: from the text block's left edge, which is the outside margin on this even page, and from
    // the top of the anchor's line (three fillers down).
    const PlacedLine& besideLine = *frame.back();
    EXPECT_EQ(laidOut.LineText(besideLine), "beside");
    // 36 points of outside margin plus 10 gives 46. Vertically, 72 of margin, 72 of fillers and
    // the offset of 5 put the frame's top at 149, so the baseline falls between 149 and 161.
    EXPECT_NEAR(besideLine.X, Inches(0.5) + 10, 1e-6);
    EXPECT_GT(besideLine.Baseline, Inches(1) + 3 * 24 + 5);
    EXPECT_LT(besideLine.Baseline, Inches(1) + 3 * 24 + 5 + 12);
}

// The printed number and the position of a page differ here on purpose: the chapter is the fifth
// page yet prints 1, and "late" is on the third yet prints ii. A reference that counted pages
// would give other answers.
TEST_F(PdfLayoutTest, PageReferencesPrintTheNumberTheDestinationPageShows) {
    Document document;
    Section& contents = document.Sections.emplace_back();
    // The references all point forward, to sections added below, so their numbers are known only
    // once those pages have been laid out.
    for (const char* bookmark : {"Foreword", "late", "Chapter_1", "BackMatter_1"}) {
        contents.Paragraphs.push_back(Paragraph{{TextRun{std::string(bookmark) + " "}, PageReferenceField{bookmark}}});
    }
    Section& foreword = document.Sections.emplace_back();
    foreword.Numbering = NumberFormat::LowerRoman;
    foreword.RestartNumberingAt = 1;
    for (int i = 0; i < 30; ++i) foreword.Paragraphs.push_back(Text("foreword", kExact24));  // i and ii
    foreword.Paragraphs.front().Bookmark = "Foreword";
    foreword.Paragraphs.back().Bookmark = "late";
    Section& story = document.Sections.emplace_back();
    story.Start = SectionStart::OddPage;
    story.RestartNumberingAt = 1;
    story.Paragraphs.push_back(Text("chapter"));
    story.Paragraphs.back().Bookmark = "Chapter_1";
    Section& back = document.Sections.emplace_back();
    back.Start = SectionStart::OddPage;  // the sixth sheet side is a verso: a blank page numbered 2, then 3
    back.Paragraphs.push_back(Text("back"));
    back.Paragraphs.back().Bookmark = "BackMatter_1";

    // Contents, foreword i and ii, then the story's restart at 1 would fall on the fourth page, a verso: a blank
    // page goes first, whatever number the story's first page prints.
    const LaidOutDocument laidOut = LayOut(document);
    // Contents, two foreword pages, a blank, the chapter, another blank and the back matter.
    ASSERT_EQ(laidOut.Pages.size(), 7u);
    EXPECT_TRUE(laidOut.Pages[3].Blank);
    EXPECT_EQ(laidOut.Pages[4].Number, 1);
    EXPECT_TRUE(laidOut.Pages[5].Blank);
    std::vector<std::string> lines;
    for (const PlacedLine* line : BodyLines(laidOut.Pages[0])) lines.push_back(laidOut.LineText(*line));
    EXPECT_EQ(lines, (std::vector<std::string>{"Foreword i", "late ii", "Chapter_1 1", "BackMatter_1 3"}));
}

// The tab stop is measured from the text block's left edge, so 468 points plus the 72-point margin
// puts the end of the text at 540. The header gets the same tabbed paragraph, so heads are held to
// the rule too.
TEST_F(PdfLayoutTest, RightTabsAtTheTextWidthEndAtTheMarginAndJustifiedLinesFillTheMeasure) {
    const double width = Inches(6.5);
    Paragraph entry{{TextRun{"Chapter One: The Harbour\t"}, PageReferenceField{"nowhere"}}};
    entry.Tabs = {{width, TabAlignment::Right}};
    Paragraph head{{TextRun{"\tTide Tables"}}};
    head.Tabs = entry.Tabs;
    Paragraph justified = Text(Words(90));
    justified.Align = Alignment::Justify;
    Document document = OneSection({entry, head, justified});
    document.Sections[0].Header.Paragraphs.push_back(head);

    const LaidOutDocument laidOut = LayOut(document);
    const LaidOutPage& page = laidOut.Pages.at(0);
    const auto body = BodyLines(page);
    ASSERT_GE(body.size(), 5u);
    EXPECT_EQ(laidOut.LineText(*body[0]), "Chapter One: The Harbour\t?");
    EXPECT_EQ(laidOut.LineText(*body[1]), "\tTide Tables");
    for (const PlacedLine& line : page.Lines) {
        const std::string text = laidOut.LineText(line);
        // Picks out the entry, the heading and the page's head, the three lines that hold a tab,
        // and leaves the justified text to the next loop.
        if (text.find('\t') == std::string::npos) continue;
        EXPECT_NEAR(line.X + LineWidth(laidOut, line), Inches(7.5), 0.01) << text;
    }
    // Entry and heading take one line each, so the justified paragraph starts at index 2. Its last
    // line is left out, since it keeps its natural width.
    for (std::size_t i = 2; i + 1 < body.size(); ++i) {
        EXPECT_NEAR(body[i]->X + LineWidth(laidOut, *body[i]), Inches(7.5), 0.05) << "line " << i;
    }
    EXPECT_LT(body.back()->X + LineWidth(laidOut, *body.back()), Inches(7.5) - 20) << "the last line is not spread";
}

// Needs no fonts or layout, so it runs without the fixture. 4 and 1994 exercise the subtractive
// pairs (1994 is m, cm, xc, iv), and 0, which has no Roman form, comes out in Arabic digits.
TEST(PdfPageNumbers, RomanAndArabic) {
    EXPECT_EQ(FormatPageNumber(4, NumberFormat::LowerRoman), "iv");
    EXPECT_EQ(FormatPageNumber(1994, NumberFormat::LowerRoman), "mcmxciv");
    EXPECT_EQ(FormatPageNumber(0, NumberFormat::LowerRoman), "0");
    EXPECT_EQ(FormatPageNumber(12, NumberFormat::Arabic), "12");
}

}  // namespace
