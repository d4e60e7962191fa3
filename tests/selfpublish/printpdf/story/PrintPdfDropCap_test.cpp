// The drop cap's numbers, its letter, and the zone lines beside it on fixed widths: five points a character.
#include "selfpublish/printpdf/PrintPdfDropCap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "base/Utf8.h"
#include "selfpublish/printpdf/PrintPdfStory.h"
#include "selfpublish/printpdf/PrintPdfZoneLines.h"

namespace orv::selfpublish::printpdf::testing {
namespace {

using exporting::delta::QuillOp;

// Checks the drop-cap layout with a fake font source, so that sizes and line breaks can be worked
// out by hand. The layout tests parse a small delta, lay it in a new section through Lay, then
// read the cap from the frame on the first paragraph and the text from that section's paragraphs.
// The zone is the strip of three body lines beside the cap: it is filled first, and what is left
// over becomes ordinary full-width paragraphs. The last test needs no book and checks the helpers
// that split and trim attributed runs.
constexpr double kLeading = 14.3;
constexpr double kCharWidth = 5;

// Counts characters rather than bytes, so a four-byte letter is still one five-point character.
// DecodeNext moves i past the character it reads, which is why the loop header advances only n.
std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) base::utf8::DecodeNext(text, i);
    return n;
}

// Every character five points wide in every style; the cap's letter half its size per character.
class FixedWidths final : public ZoneFonts {
public:
    // The first metric is the capital height in units of the em, the third: 700 of 1000 makes
    // capitals 0.7 of the type size. A test passes 0 there for a face that states none.
    explicit FixedWidths(pdf::FaceMetrics metrics = {700, 200, 1000}) : metrics_(metrics) {}
    pdf::FaceMetrics BodyMetrics() override { return metrics_; }
    double Width(std::string_view text, bool, bool) override { return kCharWidth * CodePoints(text); }
    double WidthAt(std::string_view text, double size) override { return size / 2 * CodePoints(text); }

private:
    pdf::FaceMetrics metrics_;
};

// A zone line's width as the fixed widths lay it out: words at five points a character, spaces at their size.
double LineWidth(const pdf::Paragraph& paragraph, std::size_t line) {
    double width = 0;
    std::size_t current = 0;
    for (const pdf::Inline& item : paragraph.Inlines) {
        // Throws if the paragraph holds anything but text runs, so this helper suits only zone
        // lines made of words, spaces and breaks.
        const auto& run = std::get<pdf::TextRun>(item);
        // A line break inside a zone paragraph is a run of its own, so counting these runs gives
        // the line number.
        if (run.Text == "\n") {
            ++current;
            continue;
        }
        if (current != line) continue;
        if (run.Text == " ") {
            // Justifying changes only the size of the space runs: a space set at 16.17 points
            // counts 5 * 16.17 / 11 = 7.35 points. A space without its own size counts as body
            // type, 5 points.
            width += kCharWidth * run.FontSize.value_or(11) / 11;
        } else {
            width += kCharWidth * CodePoints(run.Text);
        }
    }
    return width;
}

std::string Words(int count, std::string_view word = "word") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        text += word;
    }
    return text;
}

class PrintPdfDropCapTest : public StoryTest {
protected:
    // Returns how many zone lines the text left unfilled: 2 for a one-line text, 0 once all three
    // are used. Every call opens its own section, so layouts within one test don't mix.
    int Lay(std::string_view opsJson) {
        pdf::Section& section = NewSection();
        return AddDeltaWithDropCap(book, section, Delta(opsJson), fonts);
    }
    // Looks at the newest section, so after a second Lay the accessors describe the second layout
    // only.
    const std::vector<pdf::Paragraph>& Paragraphs() const { return book.Document.Sections.back().Paragraphs; }
    // The at() calls throw when no cap was set, which fails the test instead of reading past the
    // end.
    const pdf::TextFrame& Frame() const { return Paragraphs().at(0).Frames.at(0); }
    std::string CapLetter() const { return std::get<pdf::TextRun>(Frame().Paragraphs.at(0).Inlines.at(0)).Text; }

    FixedWidths fonts;
};

TEST_F(PrintPdfDropCapTest, TheNumbersStandTheLetterOnTheThirdBaseline) {
    pdf::Section& section = NewSection();
    const DropCapGeometry geometry = MeasureDropCap(request, section.Setup, "A", fonts);
    // Two leadings plus the body's capital height, 28.6 + 0.7 * 11 = 36.3, is the distance from
    // the top of the first line's capitals to the third baseline. Dividing by the cap's own 0.7
    // gives the size of a letter that spans exactly that.
    EXPECT_NEAR(geometry.CapSize, (28.6 + 7.7) / 0.7, 1e-5);
    EXPECT_NEAR(geometry.CapSize, 51.857, 1e-3);
    EXPECT_NEAR(geometry.LineSpacing, 50.05, 1e-5);
    EXPECT_NEAR(geometry.FrameHeight, 50.4114, 1e-3);
    // The fake letter is half its size wide, 25.93 points, and 4.25 more keep the text off it, so
    // the frame takes 30.18. The zone gets the rest of the 324-point line, 293.82.
    EXPECT_NEAR(geometry.FrameWidth, geometry.CapSize / 2 + 4.25, 1e-5);
    EXPECT_NEAR(geometry.ZoneWidth, 324 - geometry.FrameWidth, 1e-5);

    // With a capital height of 0 the ratio 0.66 has to stand in twice, for the body and for the
    // cap: (28.6 + 7.26) / 0.66 = 54.33. Using the raw 0 would divide by zero.
    FixedWidths silent({0, 200, 1000});
    const DropCapGeometry fallback = MeasureDropCap(request, section.Setup, "A", silent);
    EXPECT_NEAR(fallback.CapSize, (28.6 + 0.66 * 11) / 0.66, 1e-5) << "no capital height: 0.66 of the em";

    // The text fills one zone line of three, hence 2. The frame is then held against the geometry
    // measured separately above, so that layout and measurement can't drift apart.
    EXPECT_EQ(Lay(R"([{"insert":"A tale\n"}])"), 2);
    const pdf::TextFrame& frame = Frame();
    EXPECT_EQ(frame.Anchor, pdf::FrameAnchor::Paragraph);
    EXPECT_EQ(frame.Left, 0);
    EXPECT_EQ(frame.Top, 0);
    EXPECT_NEAR(frame.Width, geometry.FrameWidth, 1e-5);
    EXPECT_NEAR(frame.Height, geometry.FrameHeight, 1e-5);
    const pdf::Paragraph& letter = frame.Paragraphs.at(0);
    EXPECT_EQ(letter.FontFamily, "Liberation Serif");
    EXPECT_NEAR(letter.FontSize.value_or(0), geometry.CapSize, 1e-5);
    EXPECT_EQ(letter.Spacing.Rule, pdf::LineSpacingRule::Exact);
    EXPECT_NEAR(letter.Spacing.Value, geometry.LineSpacing, 1e-5);
    EXPECT_EQ(letter.Align, pdf::Alignment::Left);
}

TEST_F(PrintPdfDropCapTest, TheCapIsTheFirstWholeGraphemeCutFromItsOwnOp) {
    // A grapheme can span several code points: the accent and the skin tone follow their base, and
    // a cut after the first code point would leave them to open the body text. Blanks before the
    // letter vanish, while the space after the emoji stays with the rest.
    struct Case {
        const char* name;
        const char* ops;
        const char* cap;
        const char* rest;
    } cases[] = {
        {"a letter outside the basic plane", R"([{"insert":"\ud835\udd04rk\n"}])", "\U0001D504", "rk"},
        {"a letter and its combining accent", R"([{"insert":"e\u0301clair\n"}])", "e\u0301", "clair"},
        {"an emoji with a skin-tone modifier", R"([{"insert":"\ud83d\udc4b\ud83c\udffd hi\n"}])",
         "\U0001F44B\U0001F3FD", " hi"},
        {"a blank op before the letter", R"([{"insert":" "},{"insert":"Hello\n"}])", "H", "ello"},
        {"blank lines and tabs before the letter", R"([{"insert":"\n\n"},{"insert":"\t "},{"insert":"\tOdd\n"}])", "O",
         "dd"},
        {"a quotation mark", R"([{"insert":"\u201cHi,\u201d she said.\n"}])", "\u201c", "Hi,\u201d she said."},
        {"the letter in a later bold op", R"([{"insert":"  "},{"insert":"Bold","attributes":{"bold":true}},
            {"insert":" rest\n"}])",
         "B", "old rest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lay(c.ops);
        EXPECT_EQ(CapLetter(), c.cap);
        // Blank ops and blank lines ahead of the letter must not leave paragraphs of their own
        // behind.
        ASSERT_EQ(Paragraphs().size(), 1u);
        EXPECT_EQ(Text(Paragraphs()[0]), c.rest) << "the letter is printed once, in the frame";
    }
    // Reads the layout of the table's last case, so the bold case has to stay last.
    EXPECT_TRUE(RunAt(Paragraphs()[0], 0).Bold) << "the rest of the op keeps its attributes";
}

TEST_F(PrintPdfDropCapTest, ALongFirstParagraphFillsThreeJustifiedLinesThenRunsFullWidth) {
    // Z is about 293.8 points: eleven four-letter words and their spaces take 270, a twelfth would reach 295.
    EXPECT_EQ(Lay("[{\"insert\":\"A " + Words(60) + "\\n\"}]"), 0);
    // One paragraph holds all three zone lines, joined by line breaks; the second holds what
    // continues below the cap.
    ASSERT_EQ(Paragraphs().size(), 2u);
    const pdf::Paragraph& zone = Paragraphs()[0];
    const double z = 324 - Frame().Width;
    EXPECT_NEAR(zone.LeftIndent, Frame().Width, 1e-5);
    EXPECT_EQ(zone.FirstLineIndent, 0) << "the first paragraph starts flush beside the letter";
    EXPECT_EQ(zone.Align, pdf::Alignment::Left) << "justified by hand, not by the engine";
    // The space that followed the cap's letter opens the first line, while the spaces at the two
    // line breaks are dropped.
    EXPECT_EQ(Text(zone), " " + Words(11) + "|" + Words(11) + "|" + Words(11));
    for (std::size_t line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        EXPECT_NEAR(LineWidth(zone, line), z - 0.3, 1e-4) << "every zone line is widened to the zone";
    }
    const pdf::Paragraph& rest = Paragraphs()[1];
    // The 27 words left carry on the same paragraph, which is why they get no first-line indent
    // although they form a paragraph object of their own.
    EXPECT_EQ(Text(rest), Words(60 - 33));
    EXPECT_EQ(rest.Align, pdf::Alignment::Justify);
    EXPECT_EQ(rest.FirstLineIndent, 0);
    EXPECT_EQ(rest.LeftIndent, 0);
    EXPECT_NEAR(rest.Spacing.Value, kLeading, 1e-5);
}

TEST_F(PrintPdfDropCapTest, AnEmptyLineTakesAZoneLineAndTheNextParagraphTheLast) {
    EXPECT_EQ(Lay("[{\"insert\":\"Once upon a time.\\n\\n" + Words(30) + "\\n\"}]"), 0);
    // The zone's lines go to the opening text, the blank line and the first line of the long
    // paragraph; the words that don't fit there make the fourth paragraph.
    ASSERT_EQ(Paragraphs().size(), 4u);
    const double w = Frame().Width;
    EXPECT_EQ(Text(Paragraphs()[0]), "nce upon a time.");
    for (const pdf::Inline& item : Paragraphs()[0].Inlines) {
        const auto& run = std::get<pdf::TextRun>(item);
        if (run.Text == " ") {
            EXPECT_EQ(run.FontSize, 11) << "the paragraph's last line is not stretched";
        }
    }
    EXPECT_TRUE(Paragraphs()[1].Inlines.empty());
    EXPECT_NEAR(Paragraphs()[1].LeftIndent, w, 1e-5);
    EXPECT_NEAR(Paragraphs()[2].LeftIndent, w, 1e-5);
    EXPECT_NEAR(Paragraphs()[2].FirstLineIndent, kLeading, 1e-5) << "a later paragraph keeps its indent";
    // The indent shortens the one zone line left: eleven words and the indent still fit under Z - 0.3.
    EXPECT_EQ(Text(Paragraphs()[2]), Words(11));
    // The indent and eleven words take 14.3 + 270 = 284.3 points, and a twelfth word would bring
    // that to 309.3. The stretched width shrinks by the indent too, to 279.22.
    EXPECT_NEAR(LineWidth(Paragraphs()[2], 0), 324 - w - kLeading - 0.3, 1e-4);
    EXPECT_EQ(Text(Paragraphs()[3]), Words(19));
}

TEST_F(PrintPdfDropCapTest, MeasuredLinesAndLongWordsStayInsideTheZone) {
    // A centred heading line is measured and cut where the zone ends, set in body type beside the letter.
    EXPECT_EQ(Lay("[{\"insert\":\"X " + Words(40) +
                  "\"},{\"insert\":\"\\n\",\"attributes\":{\"header\":1,"
                  "\"align\":\"center\"}}]"),
              0);
    // Text that isn't justified stays running text without inserted breaks; measuring only finds
    // where the third line ends.
    ASSERT_EQ(Paragraphs().size(), 2u);
    EXPECT_EQ(Paragraphs()[0].Align, pdf::Alignment::Center);
    EXPECT_FALSE(Paragraphs()[0].FontSize.has_value());
    EXPECT_NEAR(Paragraphs()[0].LeftIndent, Frame().Width, 1e-5);
    // Three lines of eleven words go beside the letter; the split falls at the start of the thirty-fourth word.
    EXPECT_EQ(Text(Paragraphs()[0]), " " + Words(11) + " " + Words(11) + " " + Words(11) + " ");
    EXPECT_EQ(Text(Paragraphs()[1]), Words(7));
    EXPECT_EQ(Paragraphs()[1].Align, pdf::Alignment::Center);

    // A word wider than the zone stands alone on its line rather than being lost or looping.
    const std::string giant(70, 'g');
    // Seventy letters need 350 points, more than the zone has. The line before closes early, the
    // word takes the second line and the last letter the third, so no line is left unfilled.
    EXPECT_EQ(Lay("[{\"insert\":\"A b " + giant + " c\\n\"}]"), 0);
    EXPECT_EQ(Text(Paragraphs()[0]), " b|" + giant + "|c");

    // A short right-aligned line is one measured line.
    EXPECT_EQ(Lay(R"([{"insert":"Yes, right"},{"insert":"\n","attributes":{"align":"right"}}])"), 2);
    EXPECT_EQ(Paragraphs()[0].Align, pdf::Alignment::Right);
}

TEST_F(PrintPdfDropCapTest, TextWithoutAVisibleCharacterGetsNoCap) {
    // Without a cap there is no zone to clear, so the count is 0 and not 3.
    EXPECT_EQ(Lay(R"([{"insert":" \t "},{"insert":"\n"}])"), 0);
    for (const pdf::Paragraph& paragraph : Paragraphs()) EXPECT_TRUE(paragraph.Frames.empty());

    EXPECT_EQ(Lay(R"([{"insert":"Z\n"}])"), 2) << "the letter alone still stands beside one line";
    // Cutting the letter leaves the paragraph without text, yet it must stay because the frame
    // hangs on it.
    ASSERT_EQ(Paragraphs().size(), 1u);
    EXPECT_TRUE(Paragraphs()[0].Inlines.empty());
    EXPECT_EQ(CapLetter(), "Z");
}

TEST(PrintPdfZoneRuns, SplittingAndTrimmingKeepAttributes) {
    auto op = [](std::string text, bool bold) {
        QuillOp run;
        run.Insert = exporting::delta::QuillInsert{std::move(text), std::nullopt};
        if (bold) {
            run.Attributes.emplace();
            run.Attributes->Bold = true;
        }
        return run;
    };
    // Seven characters in three ops. The cases cover both ends, a border between ops, where no
    // empty op may appear on either side, and a cut inside "cd".
    const ZoneRuns runs{op("ab ", false), op("cd", true), op("  ", false)};
    auto texts = [](const ZoneRuns& part) {
        std::vector<std::string> out;
        for (const QuillOp& run : part) out.push_back(*run.Text());
        return out;
    };
    struct Case {
        std::size_t index;
        std::vector<std::string> before, after;
    } cases[] = {
        {0, {}, {"ab ", "cd", "  "}},
        {3, {"ab "}, {"cd", "  "}},
        {4, {"ab ", "c"}, {"d", "  "}},
        {7, {"ab ", "cd", "  "}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto [before, after] = SplitOpsAtChar(runs, c.index);
        EXPECT_EQ(texts(before), c.before);
        EXPECT_EQ(texts(after), c.after);
    }
    EXPECT_TRUE(SplitOpsAtChar(runs, 4).first.back().Attributes->Bold.value_or(false));

    // Trimming works back from the end across op borders: a blank op goes whole, then the trailing
    // spaces of the op before it. The space in "ab " stays as long as "cd" follows, and blanks
    // alone leave no ops at all.
    EXPECT_EQ(texts(TrimTrailingBlank(runs)), (std::vector<std::string>{"ab ", "cd"}));
    EXPECT_EQ(texts(TrimTrailingBlank({op("ab ", false), op("  ", true)})), (std::vector<std::string>{"ab"}));
    EXPECT_TRUE(TrimTrailingBlank({op(" ", false)}).empty());
}

}  // namespace
}  // namespace orv::selfpublish::printpdf::testing
