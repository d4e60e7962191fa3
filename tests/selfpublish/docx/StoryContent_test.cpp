// Rich text in the book: the three modes, drop caps, scene breaks, links and inline pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "imaging/ImageCodec.h"
#include "selfpublish/docx/Ornaments.h"
#include "support/TempFolder.h"
#include "tests/selfpublish/docx/BookFixture.h"

namespace {

using namespace orv::testing;
using namespace orv::testing::printdocx;

// Paragraphs without a style compare as an empty string and are left out. The nodes are handles
// into the book's document, so the book must outlive the result.
std::vector<pugi::xml_node> StyledParagraphs(const ExportedBook& book, const std::string& style) {
    std::vector<pugi::xml_node> found;
    for (const auto& p : book.Paragraphs()) {
        if (style == p.child("w:pPr").child("w:pStyle").attribute("w:val").value()) found.push_back(p);
    }
    return found;
}

// Gives an empty string when the paragraph has no alignment of its own, so a missing element fails
// a comparison instead of crashing.
std::string Jc(const pugi::xml_node& p) {
    return p.child("w:pPr").child("w:jc").attribute("w:val").value();
}

// The raw strings keep \t and \n as JSON escapes. In a Quill delta the newline ends a line and
// carries its attributes, so this makes three lines: "First" between tabs, an empty one, and a
// struck-out "gone" with indent 2.
const char* kThreeLines =
    R"({"ops":[{"insert":"\tFirst\t"},{"insert":"\n\n"},)"
    R"({"insert":"gone","attributes":{"strike":true}},{"insert":"\n","attributes":{"indent":2}}]})";

TEST(StoryContent, ScenesDropEmptyLinesMatterKeepsThemFinePrintIsLeftAligned) {
    ExportRequest request = SixByNine();
    request.FontSize = 11;
    request.LineHeight = 1.32f;
    request.Copyright = Delta(kThreeLines);
    request.Dedication = Delta(kThreeLines);
    request.Chapters = {Chapter("One", {})};
    request.Chapters[0].Scenes = {Delta(kThreeLines)};
    const ExportedBook book(request);

    const auto scene = StyledParagraphs(book, "Normal");
    ASSERT_EQ(scene.size(), 2u);
    EXPECT_EQ(ParagraphText(scene[0]), "First");  // tabs trimmed
    EXPECT_EQ(Jc(scene[0]), "both");
    EXPECT_TRUE(scene[1].select_node("w:r/w:rPr/w:strike"));
    EXPECT_FALSE(scene[1].child("w:pPr").child("w:ind"));  // Quill indents are ignored in scenes

    const auto dedication = StyledParagraphs(book, "FrontMatter");
    ASSERT_EQ(dedication.size(), 3u);
    EXPECT_EQ(ParagraphText(dedication[0]), "\tFirst\t");
    EXPECT_TRUE(dedication[0].child("w:pPr").child("w:pageBreakBefore"));
    // The empty line survives as a paragraph without runs, which keeps the vertical gap the writer
    // put into the dedication.
    EXPECT_FALSE(dedication[1].child("w:r"));
    EXPECT_FALSE(dedication[2].select_node("w:r/w:rPr/w:strike"));
    // The indent is counted in body lines: 11 x 1.32 is 14.52 points or 290 twips, and two levels
    // make 580.
    EXPECT_STREQ(dedication[2].child("w:pPr").child("w:ind").attribute("w:firstLine").value(), "580");
    EXPECT_EQ(Jc(dedication[0]), "both");

    const auto copyright = StyledParagraphs(book, "FinePrint");
    ASSERT_EQ(copyright.size(), 3u);
    EXPECT_EQ(Jc(copyright[0]), "left");
    // Fine print indents by a smaller step than the dedication: two levels give 432, so 216 twips
    // each.
    EXPECT_STREQ(copyright[2].child("w:pPr").child("w:ind").attribute("w:firstLine").value(), "432");
}

TEST(StoryContent, HeadingsLinksAndPicturesSplitLines) {
    ExportRequest request = SixByNine();
    const std::string picture = PngDataUri(300, 100);
    request.InlineImages = std::map<std::string, std::string>{{"pic.png", picture}};
    request.Chapters = {Chapter("One", {})};
    // The second line holds a link, plain text, a picture, more text and another link. A picture
    // needs a paragraph of its own, so the line comes out as "see before", the picture, and
    // "afteragain".
    request.Chapters[0].Scenes = {
        Delta(R"({"ops":[{"insert":"Title"},{"insert":"\n","attributes":{"header":2}},)"
              R"({"insert":"see ","attributes":{"link":"  https://Example.org "}},{"insert":"before"},)"
              R"({"insert":{"image":"pic.png"},"attributes":{"size":"small"}},{"insert":"after"},)"
              R"({"insert":"again","attributes":{"link":"https://example.org/"}},{"insert":"\n"},)"
              R"({"insert":{"image":"unknown.png"}},{"insert":"\n"}]})")};
    const ExportedBook book(request);
    EXPECT_EQ(StyledParagraphs(book, "Header2").size(), 1u);
    const auto before = book.ParagraphWithText("see before");
    ASSERT_TRUE(before);
    EXPECT_EQ(Jc(before), "both");
    const auto links = book.Document->select_nodes("//w:hyperlink[@r:id]");
    ASSERT_EQ(links.size(), 2u);
    // The two addresses differ in spaces, in the case of the host and in the closing slash. Once
    // brought to one form they are equal, so they share a single relationship.
    EXPECT_STREQ(links[0].node().attribute("r:id").value(), links[1].node().attribute("r:id").value());
    EXPECT_EQ(book.RelationshipTarget(links[0].node().attribute("r:id").value()), "https://example.org/");

    const auto drawings = book.Document->select_nodes("//wp:inline");
    ASSERT_EQ(drawings.size(), 1u);  // the unknown reference is left out
    const auto inlinePicture = drawings[0].node();
    EXPECT_STREQ(inlinePicture.child("wp:docPr").attribute("id").value(), "1");
    // small: a quarter of the 324-point text width, three times wider than tall.
    EXPECT_STREQ(inlinePicture.child("wp:extent").attribute("cx").value(), "1028700");
    EXPECT_STREQ(inlinePicture.child("wp:extent").attribute("cy").value(), "342900");
    // The steps up from the inline element are the drawing, the run and then the paragraph.
    const auto pictureParagraph = inlinePicture.parent().parent().parent();
    EXPECT_EQ(Jc(pictureParagraph), "center");
    EXPECT_STREQ(pictureParagraph.child("w:pPr").child("w:spacing").attribute("w:before").value(), "180");
    EXPECT_TRUE(book.ParagraphWithText("afteragain"));
}

TEST(StoryContent, WebpAndBmpPicturesAreStoredAsPng) {
    orv::testing::TempFolder folder;
    for (const char* format : {"webp", "bmp"}) {
        const auto file = folder / (std::string("p.") + format);
        // The prefix before the path names the format to write. A non-zero exit status means this
        // machine cannot make the sample, so the test is skipped and not counted as failed.
        if (std::system(
                ("convert -size 8x4 xc:red '" + std::string(format) + ":" + file.string() + "' 2>/dev/null").c_str()) !=
            0) {
            GTEST_SKIP() << "ImageMagick cannot write " << format << " here";
        }
        ExportRequest request = SixByNine();
        request.InlineImages = std::map<std::string, std::string>{
            {"p", std::string("data:image/") + format + ";base64," +
                      orv::imaging::EncodeBase64(orv::imaging::ReadFileBytes(file))}};
        request.Chapters = {Chapter("One", {})};
        request.Chapters[0].Scenes = {Delta(R"({"ops":[{"insert":{"image":"p"}},{"insert":"\n"}]})")};
        const ExportedBook book(request);
        const auto names = book.Parts.Names();
        // Both the part name and the content type have to say PNG, since the package would
        // contradict itself if the picture were converted but still declared in its old format.
        EXPECT_NE(std::find(names.begin(), names.end(), "word/media/image1.png"), names.end()) << format;
        const auto types = book.Parts.Text("[Content_Types].xml");
        EXPECT_NE(types.find("image/png"), std::string::npos);
    }
}

// For each row, cap followed by rest must give text again, byte for byte. The text is pasted into
// a JSON string without escaping, so it must not contain quotes or backslashes.
struct CapCase {
    const char* name;
    const char* text;
    const char* cap;
    const char* rest;
};

class DropCap : public ::testing::TestWithParam<CapCase> {};

// Checks the splitting function directly and then through the export, so a failure shows whether
// the split or its use went wrong.
TEST_P(DropCap, TakesTheFirstGraphemeAndLeavesTheRestPlain) {
    const auto& c = GetParam();
    EXPECT_EQ(orv::selfpublish::docx::FirstGrapheme(c.text), c.cap);
    ExportRequest request = SixByNine();
    request.UseDropCap = true;
    request.Chapters = {Chapter("One", {})};
    request.Chapters[0].Scenes = {
        Delta(
            std::string(R"({"ops":[{"insert":")") + c.text +
            R"(","attributes":{"bold":true,"italic":true}},{"insert":" on","attributes":{"italic":true}},{"insert":"\n"}]})"),
        Text("Second scene.")};
    const ExportedBook book(request);
    const auto frames = book.Document->select_nodes("//w:framePr");
    ASSERT_EQ(frames.size(), 1u);  // the second scene has no cap
    const auto capParagraph = frames[0].node().parent().parent();
    EXPECT_EQ(ParagraphText(capParagraph), c.cap);
    // Font sizes are in half-points here, so 116 is a 58-point capital.
    EXPECT_STREQ(capParagraph.select_node("w:r/w:rPr/w:sz").node().attribute("w:val").value(), "116");
    EXPECT_FALSE(capParagraph.select_node("w:r/w:rPr/w:b"));
    // The cap is a framed paragraph of its own, so the text it belongs to must be the very next
    // paragraph, or it would not wrap around the letter.
    const auto next = capParagraph.next_sibling("w:p");
    EXPECT_EQ(ParagraphText(next), std::string(c.rest) + " on");
    // An explicit zero overrides the usual first-line indent, which would open a gap between the
    // capital and the rest of its word.
    EXPECT_STREQ(next.child("w:pPr").child("w:ind").attribute("w:firstLine").value(), "0");
    EXPECT_FALSE(next.child("w:r").child("w:rPr"));  // the rest of the first op is plain
    // Plain treatment ends with the first op: " on" belongs to the second one and keeps its
    // italics.
    EXPECT_TRUE(next.select_node("w:r[2]/w:rPr/w:i"));
}

// The rows go from one byte to one code point of four bytes, a letter with a combining mark, and
// two code points that show as one sign. "cole" is a separate literal because a hex escape takes
// in as many hex digits as follow, and c is one.
INSTANTIATE_TEST_SUITE_P(Texts, DropCap,
                         ::testing::Values(CapCase{"Ascii", "Once upon", "O", "nce upon"},
                                           CapCase{"OutsideTheBasicPlane", "\xF0\x9D\x94\x84mber", "\xF0\x9D\x94\x84",
                                                   "mber"},
                                           CapCase{"CombiningMark",
                                                   "E\xCC\x81"
                                                   "cole",
                                                   "E\xCC\x81", "cole"},
                                           CapCase{"EmojiWithModifier", "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD hi",
                                                   "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD", " hi"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneBreaks, SpacingFollowsTheBodyLineAndTheTypeChoosesTheContent) {
    ExportRequest request = SixByNine();
    request.FontSize = 11;
    request.LineHeight = 1.32f;
    // Breaks stand between scenes and not at chapter ends: three scenes give two of them, and the
    // single scene of the second chapter gives none.
    request.Chapters = {Chapter("One", {"a", "b", "c"}), Chapter("Two", {"d"})};
    {
        const ExportedBook book(request);
        const auto breaks = book.Document->select_nodes("//w:p[w:r/w:t='***']");
        ASSERT_EQ(breaks.size(), 2u);
        const auto spacing = breaks[0].node().child("w:pPr").child("w:spacing");
        // The body line is 14.52 points, or 290 twips. A quarter of it stands above the break, cut
        // to 72, and two fifths below, 116.
        EXPECT_STREQ(spacing.attribute("w:before").value(), "72");
        EXPECT_STREQ(spacing.attribute("w:after").value(), "116");
        EXPECT_STREQ(spacing.attribute("w:line").value(), "290");
    }
    orv::testing::TempFolder folder;
    const auto ornament = folder / "ornament.png";
    std::ofstream(ornament, std::ios::binary)
        .write(reinterpret_cast<const char*>(orv::imaging::EncodePng(orv::imaging::Bitmap(300, 100)).data()),
               static_cast<std::streamsize>(orv::imaging::EncodePng(orv::imaging::Bitmap(300, 100)).size()));
    request.FontSize = 12;
    request.LineHeight = 1.5f;
    request.SceneBreakType = 0;
    request.SceneBreakValue = ornament.string();
    const ExportedBook book(request);
    const auto inlines = book.Document->select_nodes("//wp:inline[wp:docPr/@name='Scene Break Image']");
    ASSERT_EQ(inlines.size(), 2u);
    const auto extent = inlines[0].node().child("wp:extent");
    EXPECT_NEAR(extent.attribute("cy").as_llong(), 160020, 1);  // 0.7 of an 18-point line
    // The width allows three times the height's tolerance because the picture is three times as
    // wide as tall, which triples a rounding error of one EMU.
    EXPECT_NEAR(extent.attribute("cx").as_llong(), 3 * extent.attribute("cy").as_llong(), 3);
    const auto names = book.Parts.Names();
    // Two breaks draw the ornament, yet one media part is stored, so the number of breaks does not
    // add to the size of the file.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("word/media/"); }),
        1);
}

}  // namespace
