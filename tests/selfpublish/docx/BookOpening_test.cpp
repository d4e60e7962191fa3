// Cover, title page, maps, chapter openers and act pages: pictures sized to the page and sections in order.
#include <gtest/gtest.h>

#include "tests/selfpublish/docx/BookFixture.h"

namespace {

using namespace orv::testing;
using namespace orv::testing::printdocx;

// Sets just the title and the author, so a test that wants a subtitle, a picture or a footnote
// adds it to the copy it gets back.
orv::wire::TitlePage Page() {
    orv::wire::TitlePage page;
    page.Title = "The Quiet Harbour";
    page.Author = "Ann Lee";
    return page;
}

TEST(Cover, FillsTheTextBlockAndIsFollowedByABlankVersoBeforeTheTitlePage) {
    ExportRequest request = SixByNine();
    request.CoverImage = PngDataUri(30, 10);
    request.TitlePage = Page();
    const ExportedBook book(request);
    const auto paragraphs = book.Paragraphs();
    // The checks below index as far as paragraphs[2], so a shorter document has to stop the test
    // here instead of reading past the end of the vector.
    ASSERT_GE(paragraphs.size(), 4u);
    const auto cover = paragraphs[0].select_node(".//wp:inline").node();
    // The cover is three times as wide as it is tall, so the width limits it: 4114800 EMU at
    // 914400 to the inch is 4.5 inches of the 6-inch page.
    EXPECT_STREQ(cover.child("wp:extent").attribute("cx").value(), "4114800");
    EXPECT_STREQ(cover.child("wp:docPr").attribute("name").value(), "Cover Image");
    EXPECT_STREQ(cover.child("wp:docPr").attribute("id").value(), "1");
    EXPECT_TRUE(paragraphs[1].child("w:pPr").child("w:pageBreakBefore"));  // blank verso
    EXPECT_TRUE(paragraphs[2].child("w:pPr").child("w:pageBreakBefore"));  // title page spacer
    // The author line closes the title-page section, which has a gutter and no headers.
    const auto section = book.ParagraphWithText("Ann Lee").child("w:pPr").child("w:sectPr");
    // This has to be an assertion: a missing pugixml node answers further lookups with empty
    // values, so the header check below would pass even with no section at all.
    ASSERT_TRUE(section);
    EXPECT_STREQ(section.child("w:pgMar").attribute("w:gutter").value(), "0");
    EXPECT_FALSE(section.child("w:headerReference"));
}

TEST(TitlePage, BlankTextsAreSkippedAndThePictureKeepsItsSlot) {
    ExportRequest request = SixByNine();
    request.InsideMargin = 0.75f;
    auto page = Page();
    // Two spaces count as no subtitle, which leaves four paragraphs. Placement 2 still puts the
    // picture between the title and the author, although the subtitle it would follow is gone.
    page.Subtitle = "  ";
    page.ImagePlacement = 2;
    page.ImageSize = 1;
    page.Footnote = "First edition";
    request.TitlePage = page;
    request.TitlePageImage = PngDataUri(20, 10);
    const ExportedBook book(request);
    const auto paragraphs = book.Paragraphs();
    ASSERT_EQ(paragraphs.size(), 4u);  // spacer, title, picture, author
    // With no cover in front, the title page is the first thing in the book, and a page break here
    // would leave an empty page before it. The cover test expects the opposite for the same
    // spacer.
    EXPECT_FALSE(paragraphs[0].child("w:pPr").child("w:pageBreakBefore"));
    EXPECT_EQ(ParagraphText(paragraphs[1]), "The Quiet Harbour");
    const auto picture = paragraphs[2].select_node(".//wp:extent").node();
    EXPECT_STREQ(picture.attribute("cx").value(), "1645920");  // 0.4 x 4.5 inches
    EXPECT_STREQ(picture.attribute("cy").value(), "822960");
    const auto section = paragraphs[3].child("w:pPr").child("w:sectPr");
    // The footnote is not a body paragraph: it is reached by going from the section's footer
    // reference through the relationship to the footer part.
    const std::string footer = book.RelationshipTarget(section.child("w:footerReference").attribute("r:id").value());
    EXPECT_EQ(ParagraphText(book.Parts.Xml("word/" + footer)->child("w:ftr").child("w:p")), "First edition");
}

// The three maps cover the cases that matter: type 1 with both halves, type 0, and type 1 with its
// right half left out. A spread needs both halves, since a lone one would have no facing page.
TEST(Maps, SingleMapsOnRightPagesSpreadsOnFacingPages) {
    ExportRequest request = SixByNine();
    request.Maps = std::vector<orv::exporting::MapExport>{
        {"Both halves", PngDataUri(40, 20), 1, PngDataUri(20, 20), PngDataUri(20, 20)},
        {"", PngDataUri(100, 100), 0, {}, {}},
        {"Half missing", PngDataUri(100, 100), 1, PngDataUri(20, 20), {}}};
    request.Chapters = {Chapter("One", {"Text."})};
    const ExportedBook book(request);
    std::vector<std::string> starts;
    for (const auto& section : book.Sections()) starts.push_back(section.child("w:type").attribute("w:val").value());
    // anchor, left half, right half, single map, the map without a right half as a single map, then the chapter.
    EXPECT_EQ(starts, (std::vector<std::string>{"nextPage", "evenPage", "oddPage", "oddPage", "oddPage", "nextPage"}));
    // Four drawings come from three maps: two halves, the single map and the fallback. The whole
    // 40 x 20 picture of the complete spread is not drawn beside its halves.
    const auto square = book.Document->select_nodes("//wp:inline");
    ASSERT_EQ(square.size(), 4u);
    // A square map is width-bound on 6 x 9: 4.375 inches each way.
    EXPECT_STREQ(square[2].node().child("wp:extent").attribute("cx").value(), "4000500");
    // The height equals the width because the picture is square; 4000500 EMU is 4.375 inches, the
    // 6300 twips that a page of 8640 leaves between margins of 1260 and 1080.
    EXPECT_STREQ(square[2].node().child("wp:extent").attribute("cy").value(), "4000500");
    // Each half of the spread has its caption footer; the captionless map uses the shared empty footer.
    const auto sections = book.Sections();
    // Returns the relationship id and not the part name, so two sections with equal results share
    // one footer part.
    auto footer = [&](std::size_t i) {
        return std::string(sections[i].child("w:footerReference").attribute("r:id").value());
    };
    // Index 0 is the anchor section, so the halves of the spread are sections 1 and 2.
    for (const std::size_t half : {1u, 2u}) {
        EXPECT_EQ(
            ParagraphText(book.Parts.Xml("word/" + book.RelationshipTarget(footer(half)))->child("w:ftr").child("w:p")),
            "Both halves");
    }
    // Section 3 is the map without a caption. Naming the same footer as the anchor section stops
    // it from inheriting "Both halves" from the section before it.
    EXPECT_EQ(footer(3), footer(0));
}

TEST(ChapterOpeners, SinkPicturesAndSubtitle) {
    ExportRequest request = SixByNine();
    ExportChapter chapter = Chapter("One", {"Text."});
    chapter.Subtitle = "Arrival";
    chapter.Image = PngDataUri(10, 10);
    chapter.ImagePlacement = 1;
    ExportChapter same = Chapter("Two", {"More."});
    // Both chapters carry the same picture data but different placements, which lets the end of
    // the test tell apart what is shared between drawings and what is not.
    same.Image = chapter.Image;
    same.ImagePlacement = 0;
    request.Chapters = {chapter, same};
    const ExportedBook book(request);
    const auto paragraphs = book.Paragraphs();
    // 6 x 9 at 12 points: sink 3453 twips in six lines of 575.
    const auto spacer = paragraphs[0];
    EXPECT_STREQ(spacer.child("w:pPr").child("w:spacing").attribute("w:line").value(), "575");
    // The sink is made of runs in one paragraph: 3453 / 6 is 575.5, cut to 575, so the six lines
    // together fall 3 twips short of the full sink.
    EXPECT_EQ(spacer.select_nodes("w:r").size(), 6u);
    EXPECT_EQ(ParagraphText(paragraphs[1]), "One");
    EXPECT_TRUE(paragraphs[2].select_node(".//wp:inline"));  // between title and subtitle
    EXPECT_EQ(ParagraphText(paragraphs[3]), "Arrival");
    const auto pictures = book.Document->select_nodes("//wp:inline[wp:docPr/@name='Chapter Image']");
    ASSERT_EQ(pictures.size(), 2u);
    // The drawing ids must differ although the picture is the same, while the embed ids below must
    // match, because the image is stored once and referenced twice.
    EXPECT_STREQ(pictures[0].node().child("wp:docPr").attribute("id").value(), "1");
    EXPECT_STREQ(pictures[1].node().child("wp:docPr").attribute("id").value(), "2");
    EXPECT_STREQ(pictures[0].node().select_node(".//a:blip").node().attribute("r:embed").value(),
                 pictures[1].node().select_node(".//a:blip").node().attribute("r:embed").value());
}

TEST(ActPages, PictureOpensTheTitleAndTheSectionClosesWhenMoreFollows) {
    ExportRequest request = SixByNine();
    ExportChapter act;
    act.Title = "Part One";
    act.IsActPage = true;
    act.Image = PngDataUri(10, 10);
    act.Content = Text("Where it begins.");
    request.Chapters = {act};
    // The back matter is what makes the act page close its own section; its properties then sit in
    // the last act paragraph, where the page number check finds them.
    request.BackMatter = std::vector<orv::exporting::ExportBackMatterSection>{{"Notes", Text("N.")}};
    const ExportedBook book(request);
    const auto title = book.ParagraphWithText("Part One");
    ASSERT_TRUE(title);
    // XPath positions count from 1: the first run holds the picture and the second a line break,
    // so picture and title share one paragraph and cannot be parted by a page break.
    EXPECT_TRUE(title.select_node("w:r[1]/w:drawing"));
    EXPECT_TRUE(title.select_node("w:r[2]/w:br"));
    const auto content = book.ParagraphWithText("Where it begins.");
    EXPECT_STREQ(content.child("w:pPr").child("w:pStyle").attribute("w:val").value(), "FrontMatter");
    EXPECT_STREQ(content.child("w:pPr").child("w:sectPr").child("w:pgNumType").attribute("w:start").value(), "1");
}

}  // namespace
