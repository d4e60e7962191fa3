// Bookmarks, the table of contents with its page references, back matter and the glossary.
#include <gtest/gtest.h>

#include "selfpublish/docx/BookNavigation.h"
#include "tests/selfpublish/docx/BookFixture.h"

namespace {

using namespace orv::testing;
using namespace orv::testing::printdocx;

// Sets only the word; tests add the details they need, and an entry without them is a case of its
// own.
orv::wire::GlossaryEntry Entry(const std::string& word) {
    orv::wire::GlossaryEntry entry;
    entry.Word = word;
    return entry;
}

TEST(TableOfContents, EntriesLinkToBookmarksWithPageReferences) {
    ExportRequest request = SixByNine();
    request.IncludeTableOfContents = true;
    request.Foreword = Text("Before.");
    ExportChapter act;
    act.Title = "Part One";
    // An act page counts in the chapter numbering, so it takes Chapter_1 and the first real
    // chapter becomes Chapter_2.
    act.IsActPage = true;
    ExportChapter second = Chapter("Two", {"More."});
    second.Subtitle = "Departure";
    request.Chapters = {act, Chapter("One", {"Text."}), second};
    request.BackMatter = std::vector<orv::exporting::ExportBackMatterSection>{{"Notes", Text("N.")}};
    request.GlossaryEntries = std::vector<orv::wire::GlossaryEntry>{Entry("Quay")};
    const ExportedBook book(request);

    const auto sdt = book.Document->select_node("/w:document/w:body/w:sdt").node();
    // Stops here when the contents block is missing; the loop below would otherwise find nothing
    // and skip its checks.
    ASSERT_TRUE(sdt);
    EXPECT_STREQ(sdt.select_node("w:sdtPr/w:docPartObj/w:docPartGallery").node().attribute("w:val").value(),
                 "Table of Contents");
    std::vector<std::string> texts;
    std::vector<std::string> anchors;
    std::vector<std::string> instructions;
    for (const auto& found : sdt.select_nodes("w:sdtContent/w:p[w:pPr/w:pStyle/@w:val='TOC']")) {
        const auto link = found.node().child("w:hyperlink");
        texts.push_back(link.child("w:r").child("w:t").text().get());
        anchors.push_back(link.attribute("w:anchor").value());
        instructions.push_back(link.select_node("w:r/w:instrText").node().text().get());
        // The runs are addressed by position, so their order is part of what is tested: the
        // entry's text first, the start of the field third, the shown page number sixth. The 0 is
        // only a placeholder, since page numbers are not known at export; the dirty mark asks Word
        // to work out the field.
        EXPECT_EQ(std::string(link.select_node("w:r[6]/w:t").node().text().get()), "0");
        EXPECT_STREQ(link.select_node("w:r[3]/w:fldChar").node().attribute("w:dirty").value(), "true");
    }
    // The entries follow the order of the book. A subtitle is joined to its title with a colon,
    // and a chapter without one shows the title alone.
    EXPECT_EQ(texts, (std::vector<std::string>{"Foreword", "Part One", "One", "Two: Departure", "Notes", "Glossary"}));
    EXPECT_EQ(anchors, (std::vector<std::string>{"Foreword", "Chapter_1", "Chapter_2", "Chapter_3", "BackMatter_1",
                                                 "Glossary"}));
    // Pages before the first chapter are numbered in roman figures and the chapters in Arabic
    // ones, so the number format of a reference must match the section that its bookmark lies in.
    EXPECT_EQ(instructions[0], " PAGEREF Foreword \\h \\* roman \\* MERGEFORMAT ");
    EXPECT_EQ(instructions[2], " PAGEREF Chapter_2 \\h \\* Arabic ");
    // The outer field collects paragraphs in the style Chapter Title as level 1, with \h for
    // links. That style name must stay the same as the one in the styles part, or the table comes
    // out empty when Word rebuilds it.
    EXPECT_EQ(std::string(sdt.select_node(".//w:instrText[contains(., 'TOC')]").node().text().get()),
              " TOC \\t \"Chapter Title,1\" \\h ");

    // Every anchor names exactly one bookmark, whose start and end share its id.
    for (const auto& anchor : anchors) {
        // A link to a missing bookmark leads nowhere and a repeated name is ambiguous, so exactly
        // one start is required. The end has no name and is matched by id alone; if two names
        // shared an id, the count of ends would be 2.
        const auto starts = book.Document->select_nodes(("//w:bookmarkStart[@w:name='" + anchor + "']").c_str());
        ASSERT_EQ(starts.size(), 1u) << anchor;
        const std::string id = starts[0].node().attribute("w:id").value();
        EXPECT_EQ(id, std::to_string(orv::selfpublish::docx::BookmarkId(anchor)));
        EXPECT_EQ(book.Document->select_nodes(("//w:bookmarkEnd[@w:id='" + id + "']").c_str()).size(), 1u) << anchor;
    }
    // The bookmark wraps the title paragraph alone, so its text is Two; the subtitle is added only
    // in the contents entry.
    EXPECT_EQ(ParagraphText(book.Document->select_node("//w:p[w:bookmarkStart/@w:name='Chapter_3']").node()), "Two");
}

TEST(Bookmarks, AnEmptyParagraphGetsAnEmptyRunInside) {
    orv::selfpublish::docx::Paragraph paragraph;
    orv::selfpublish::docx::AddBookmark("Foreword", paragraph);
    // Children holds finished pieces of XML in order. The start goes in front of the content and
    // the end behind it, so the paragraph must have its content before the bookmark is added; with
    // none, an empty run stands in.
    ASSERT_EQ(paragraph.Children.size(), 3u);
    EXPECT_TRUE(paragraph.Children[0].starts_with("<w:bookmarkStart"));
    EXPECT_TRUE(paragraph.Children[1].starts_with("<w:r>"));
    EXPECT_TRUE(paragraph.Children[2].starts_with("<w:bookmarkEnd"));
}

TEST(BackMatter, SectionsCloseOnTheirLastParagraphExceptTheOneTheFinalSectionCarries) {
    ExportRequest request = SixByNine();
    request.OddPageHeader = 2;
    request.Chapters = {Chapter("One", {"Text."})};
    request.BackMatter = std::vector<orv::exporting::ExportBackMatterSection>{
        {"Notes", Text("N.")}, {"Thanks", Text("T.")}, {"About", Text("A.")}};
    const ExportedBook book(request);
    const auto sections = book.Sections();
    // A section's properties sit in its last paragraph, while the final section's sit directly in
    // the body. Four sections therefore need only three paragraphs that carry them.
    ASSERT_EQ(sections.size(), 4u);  // chapter, notes, thanks, final (about)
    // The parent of w:sectPr is w:pPr, and the parent of that is the paragraph.
    EXPECT_EQ(ParagraphText(sections[1].parent().parent()), "N.");
    EXPECT_EQ(ParagraphText(sections[2].parent().parent()), "T.");
    // The header is found in three steps: the section's default header reference gives an id, the
    // id gives a file name, and the file holds the text. It must be the last section's title, not
    // one carried over from Thanks.
    const std::string header = book.RelationshipTarget(
        sections[3].find_child_by_attribute("w:headerReference", "w:type", "default").attribute("r:id").value());
    EXPECT_EQ(ParagraphText(book.Parts.Xml("word/" + header)->child("w:hdr").child("w:p")), "About");
}

TEST(BackMatter, AnEmptySectionNeverPutsTwoSectionEndsInOneParagraph) {
    ExportRequest request = SixByNine();
    request.Chapters = {Chapter("One", {"Text."})};
    orv::exporting::delta::QuillDelta empty;
    // The list of operations is present but empty, so the section yields no paragraph. Its end
    // cannot go on the paragraph before it, since that one already closes the chapter, and w:pPr
    // allows a single w:sectPr.
    empty.Ops = std::vector<orv::exporting::delta::QuillOp>{};
    request.BackMatter = std::vector<orv::exporting::ExportBackMatterSection>{{"Blank", empty}, {"About", Text("A.")}};
    const ExportedBook book(request);
    for (const auto& found : book.Document->select_nodes("//w:pPr")) {
        EXPECT_LE(std::distance(found.node().children("w:sectPr").begin(), found.node().children("w:sectPr").end()), 1);
    }
    EXPECT_EQ(book.Sections().size(), 3u);  // chapter, the blank section on a paragraph of its own, final
}

TEST(Glossary, EntriesStylesAndLineBreaks) {
    ExportRequest request = SixByNine();
    request.FontSize = 11;
    request.LineHeight = 1.32f;
    request.Chapters = {Chapter("One", {"Text."})};
    auto full = Entry("Quay");
    full.PartOfSpeech = "noun";
    full.Pronunciation = "kee";
    full.Etymology = "Old French\nkai";
    full.Definition = "A landing place.\n\n\tStone\t";
    auto both = Entry("Brine");
    both.PartOfSpeech = "noun";
    both.Language = "English";
    request.GlossaryEntries = std::vector<orv::wire::GlossaryEntry>{full, both, Entry("Only")};
    const ExportedBook book(request);

    // w:sz counts half points: at a font size of 11 the word is 22, the title 28 (14 points) and
    // the details 20 (10 points).
    EXPECT_STREQ(book.Style("GlossaryTitle").select_node("w:rPr/w:sz").node().attribute("w:val").value(), "28");
    EXPECT_STREQ(book.Style("GlossaryWord").select_node("w:rPr/w:sz").node().attribute("w:val").value(), "22");
    EXPECT_STREQ(book.Style("GlossaryDetails").select_node("w:rPr/w:sz").node().attribute("w:val").value(), "20");
    // Spacing is in twentieths of a point: 11 × 1.32 × 20 = 290.4, written as 290.
    EXPECT_STREQ(book.Style("GlossaryWord").select_node("w:pPr/w:spacing").node().attribute("w:line").value(), "290");

    const auto title = book.ParagraphWithText("Glossary");
    ASSERT_TRUE(title);
    // The break belongs to the title's own properties, so no empty paragraph is needed to start
    // the new page.
    EXPECT_TRUE(title.child("w:pPr").child("w:pageBreakBefore"));
    EXPECT_STREQ(title.child("w:pPr").child("w:spacing").attribute("w:after").value(), "475");

    const auto quay = book.ParagraphWithText("Quay (noun) [kee]");
    ASSERT_TRUE(quay);
    // The heading is built from several runs so that the word is bold and the pronunciation part
    // italic; the positions here change whenever a run is added or taken out.
    EXPECT_TRUE(quay.select_node("w:r[1]/w:rPr/w:b"));
    EXPECT_TRUE(quay.select_node("w:r[4]/w:rPr/w:i"));
    const auto definition = quay.next_sibling("w:p");
    EXPECT_EQ(ParagraphText(definition), "A landing place.Stone");
    // Both newlines of the definition become line breaks within one paragraph, so a blank line in
    // the text does not start a new one. The tabs around Stone leave no trace in the paragraph's
    // text.
    EXPECT_EQ(definition.select_nodes("w:r/w:br").size(), 2u);
    // The etymology follows with a heading paragraph of its own, placed after the definition.
    EXPECT_EQ(ParagraphText(definition.next_sibling("w:p")), "Etymology");
    // Part of speech and language share one pair of brackets, joined by a comma; with no
    // pronunciation the square brackets are left out.
    EXPECT_TRUE(book.ParagraphWithText("Brine (noun, English)"));
    // Only comes last because it was given last: entries keep the order of the request, and
    // sorting would have ended with Quay.
    const auto only = book.ParagraphWithText("Only");
    ASSERT_TRUE(only);
    EXPECT_FALSE(only.next_sibling("w:p"));  // the last entry, and it has no details
    // The final section carries the glossary's running title.
    EXPECT_TRUE(only.next_sibling("w:sectPr"));
}

}  // namespace
