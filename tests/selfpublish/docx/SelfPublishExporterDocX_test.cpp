// The print-ready DOCX as a whole: settings, section order, page numbering, schema order of every part, fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "export/fonts/ResourceLocator.h"
#include "selfpublish/docx/BookDocument.h"
#include "support/TempFolder.h"
#include "tests/selfpublish/docx/BookFixture.h"

namespace {

using namespace orv::testing;
using namespace orv::testing::printdocx;

// Keeps document order, so comparing the result checks both which settings are present and the
// sequence they are written in. The names are copied into strings, as the nodes live no longer
// than the parsed part.
std::vector<std::string> SettingNames(const ExportedBook& book) {
    std::vector<std::string> names;
    const auto settings = book.Parts.Xml("word/settings.xml");
    for (const auto& child : settings->child("w:settings").children()) names.push_back(child.name());
    return names;
}

TEST(SelfPublishSettings, MirrorMarginsOnlyWhenInsideAndOutsideDiffer) {
    ExportRequest request = SixByNine();
    request.Chapters = {Chapter("One", {"Text."})};
    EXPECT_EQ(SettingNames(ExportedBook(request)),
              (std::vector<std::string>{"w:mirrorMargins", "w:autoHyphenation", "w:consecutiveHyphenLimit",
                                        "w:evenAndOddHeaders", "w:updateFields"}));
    // The request is changed and exported again, so equal margins are the one difference between
    // the two lists, and w:mirrorMargins is the one entry that goes.
    request.InsideMargin = request.OutsideMargin;
    EXPECT_EQ(SettingNames(ExportedBook(request)),
              (std::vector<std::string>{"w:autoHyphenation", "w:consecutiveHyphenLimit", "w:evenAndOddHeaders",
                                        "w:updateFields"}));
}

TEST(SelfPublishSettings, BundledFamilyEmbedsItsFourFaces) {
    // The base directory is static state shared by the whole test program. It has to be set before
    // the book is built, and it is reset right after that, ahead of the expectations, so that
    // later tests do not inherit it.
    orv::exporting::fonts::ResourceLocator::SetBaseDirectory(std::string(ORRINVALE_BINARY_DIR) + "/Resources");
    ExportRequest request = SixByNine();
    request.FontFamily = "EB Garamond";
    request.Chapters = {Chapter("One", {"Text."})};
    const ExportedBook book(request);
    orv::exporting::fonts::ResourceLocator::SetBaseDirectory({});
    const auto names = book.Parts.Names();
    // The embedded faces are counted by the extension of their parts, one for each of the four
    // faces of the family.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".odttf"); }), 4);
    // Being at the front matters as much as being there: the embed setting comes before the mirror
    // margins and hyphenation entries in the settings sequence.
    EXPECT_EQ(SettingNames(book).front(), "w:embedTrueTypeFonts");
}

// One row of the table below. The fields are filled by position, so the order of the flags is part
// of the table's meaning, and name becomes the test's suffix, which limits it to letters, digits
// and underscores.
struct NumberingCase {
    const char* name;
    bool foreword;
    bool introduction;
    int chapters;
    bool backMatter;
    bool glossary;
    // pgNumType of every section in order: "" none, else "start/fmt"
    std::vector<std::string> expected;
};

// Keeps "no numbering element" apart from "element without a format": the first gives an empty
// string, a start of 1 alone gives "1/", and a Roman section that carries on the count gives
// "/lowerRoman".
std::string NumberType(const pugi::xml_node& section) {
    const auto type = section.child("w:pgNumType");
    if (!type) return "";
    return std::string(type.attribute("w:start").value()) + "/" + type.attribute("w:fmt").value();
}

class PageNumbering : public ::testing::TestWithParam<NumberingCase> {};

// Builds just the parts the row asks for, then compares the numbering of the sections in document
// order. A section too many or too few fails as well, because the whole vectors are compared.
TEST_P(PageNumbering, FrontMatterRomanChaptersArabicFromOne) {
    const auto& c = GetParam();
    ExportRequest request = SixByNine();
    if (c.foreword) request.Foreword = Text("Before.");
    if (c.introduction) request.Introduction = Text("Also before.");
    // Chapters are titled C1, C2 and so on, appended to the list that SixByNine returns.
    for (int i = 0; i < c.chapters; ++i) request.Chapters.push_back(Chapter("C" + std::to_string(i + 1), {"Text."}));
    if (c.backMatter) request.BackMatter = std::vector<orv::exporting::ExportBackMatterSection>{{"Notes", Text("N.")}};
    if (c.glossary) {
        orv::wire::GlossaryEntry entry;
        entry.Word = "Quay";
        request.GlossaryEntries = std::vector<orv::wire::GlossaryEntry>{entry};
    }
    const ExportedBook book(request);
    std::vector<std::string> types;
    for (const auto& section : book.Sections()) types.push_back(NumberType(section));
    EXPECT_EQ(types, c.expected);
}

// An empty entry means the section goes on counting from the one before, as back matter does after
// the chapter. In the third row the introduction takes over the Roman restart that a foreword
// would otherwise carry, and the chapter restarts at 1 in Arabic figures.
INSTANTIATE_TEST_SUITE_P(
    Sections, PageNumbering,
    ::testing::Values(
        NumberingCase{"OnlyChapterStillStartsAtOne", false, false, 1, false, false, {"1/"}},
        NumberingCase{"OnlyChapterBeforeBackMatter", false, false, 1, true, false, {"1/", ""}},
        NumberingCase{"IntroductionWithoutForewordRestarts", false, true, 1, false, true, {"1/lowerRoman", "1/", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelfPublishSections, ForewordIntroductionAndChaptersNumberAsPrinted) {
    ExportRequest request = SixByNine();
    request.Foreword = Text("Before.");
    request.Introduction = Text("Also before.");
    // Two chapters are needed to show that the restart happens once: chapter one gives "1/", while
    // chapter two gives an empty string and runs on from it.
    request.Chapters = {Chapter("One", {"Text."}), Chapter("Two", {"More."})};
    const ExportedBook book(request);
    std::vector<std::string> types;
    for (const auto& section : book.Sections()) types.push_back(NumberType(section));
    // Foreword, introduction, chapter one, and the final section holding chapter two; nothing came before the
    // foreword, so no plain opening section.
    EXPECT_EQ(types, (std::vector<std::string>{"1/lowerRoman", "/lowerRoman", "1/", ""}));
}

TEST(SelfPublishSections, ContentSectionsCarryHeadsFootersAndFirstPageVariant) {
    ExportRequest request = SixByNine();
    // Value 2 puts the chapter title in the odd-page header, which is why the text "Two" is looked
    // for in the last section further down.
    request.OddPageHeader = 2;
    request.SuppressHeaderOnFirstPage = true;
    // The header is hidden on a chapter's first page but the page number is not, so the section
    // needs first-page variants of both header and footer, and w:titlePg to switch them on.
    request.SuppressPageNumberOnFirstPage = false;
    request.StartChaptersOnRightPage = true;
    request.Chapters = {Chapter("One", {"Text."}), Chapter("Two", {"More."})};
    const ExportedBook book(request);
    const auto sections = book.Sections();
    ASSERT_EQ(sections.size(), 3u);  // chapter one, transition, final (chapter two)
    // The transition section begins on an even page, so the chapter after it falls on a right-hand
    // page.
    EXPECT_STREQ(sections[1].child("w:type").attribute("w:val").value(), "evenPage");
    // A section's properties sit inside the paragraph properties of its last paragraph, so two
    // steps up lead to that paragraph. It holds a no-break space instead of being empty.
    EXPECT_EQ(ParagraphText(sections[1].parent().parent()), "\u00A0");
    const auto& last = sections[2];
    EXPECT_TRUE(last.child("w:titlePg"));
    // Page sizes and margins are in twips, 1440 to the inch: 8640 is the 6-inch width, 1260 is
    // 0.875 inch on the inside and 1080 is 0.75 inch on the outside.
    EXPECT_STREQ(last.child("w:pgSz").attribute("w:w").value(), "8640");
    EXPECT_STREQ(last.child("w:pgMar").attribute("w:top").value(), "1248");
    EXPECT_STREQ(last.child("w:pgMar").attribute("w:left").value(), "1260");
    EXPECT_STREQ(last.child("w:pgMar").attribute("w:right").value(), "1080");
    std::vector<std::string> references;
    for (const auto& child : last.children()) {
        // The suffix picks out header and footer references alike, so the list also records how
        // the two kinds are interleaved.
        if (std::string(child.name()).ends_with("Reference")) {
            references.push_back(std::string(child.name()) + ":" + child.attribute("w:type").value());
        }
    }
    EXPECT_EQ(references, (std::vector<std::string>{"w:headerReference:default", "w:headerReference:even",
                                                    "w:footerReference:default", "w:footerReference:even",
                                                    "w:headerReference:first", "w:footerReference:first"}));
    // This lookup matches on the attribute alone and takes the first hit. It finds the header and
    // not the footer because the order checked just above puts the default header reference first.
    const std::string oddHeader =
        book.RelationshipTarget(last.find_child_by_attribute("w:type", "default").attribute("r:id").value());
    EXPECT_EQ(ParagraphText(book.Parts.Xml("word/" + oddHeader)->child("w:hdr").child("w:p")), "Two");
    const std::string firstHeader = book.RelationshipTarget(
        last.find_child_by_attribute("w:headerReference", "w:type", "first").attribute("r:id").value());
    // The first-page header exists as a part of its own with hidden text. Leaving out the
    // reference would not do the same, since a section without one takes it from the section
    // before.
    const auto hidden = book.Parts.Xml("word/" + firstHeader);
    EXPECT_TRUE(hidden->select_node("//w:rPr/w:vanish"));
}

// Switches on as many features as one book can hold, so that each optional element gets written at
// least once beside its neighbours. A new kind of element should be added to this request, or its
// place in the order goes unchecked.
TEST(SelfPublishSections, EveryPartIsInSchemaOrder) {
    ExportRequest request = SixByNine();
    request.UseDropCap = true;
    request.IncludeTableOfContents = true;
    request.CoverImage = PngDataUri(30, 40);
    orv::wire::TitlePage page;
    page.Title = "The Quiet Harbour";
    page.Author = "Ann Lee";
    page.Footnote = "First edition";
    page.ImagePlacement = 1;
    request.TitlePage = page;
    request.TitlePageImage = PngDataUri(20, 10);
    request.Maps = std::vector<orv::exporting::MapExport>{
        {"Coast", PngDataUri(40, 20), 0, {}, {}},
        {"Spread", PngDataUri(40, 20), 1, PngDataUri(20, 20), PngDataUri(20, 20)}};
    // The indented line makes the exporter write an indent among the other paragraph properties,
    // whose order is fixed by the schema.
    request.Copyright = Delta(R"({"ops":[{"insert":"All rights"},{"insert":"\n","attributes":{"indent":1}}]})");
    request.Foreword = Text("Before.");
    ExportChapter act;
    act.Title = "Part One";
    act.IsActPage = true;
    act.Image = PngDataUri(10, 10);
    act.Content = Text("An act.");
    // Two scenes bring in a scene break, and the opening scene takes the drop cap.
    ExportChapter first = Chapter("One", {"Opening words.", "Second scene."});
    first.Subtitle = "Arrival";
    first.Image = PngDataUri(10, 10);
    request.Chapters = {act, first, Chapter("Two", {"More."})};
    request.BackMatter = std::vector<orv::exporting::ExportBackMatterSection>{{"Notes", Text("N.")}};
    orv::wire::GlossaryEntry entry;
    entry.Word = "Quay";
    entry.PartOfSpeech = "noun";
    request.GlossaryEntries = std::vector<orv::wire::GlossaryEntry>{entry};
    const ExportedBook book(request);
    for (const auto& name : book.Parts.Names()) {
        // Limits the check to names ending in .xml, which passes over pictures and the
        // relationship parts, whose names end in .rels.
        if (!name.ends_with(".xml")) continue;
        const auto part = book.Parts.Xml(name);
        // Comparing with an empty list instead of testing for emptiness makes a failure print the
        // faults themselves, along with the part's name.
        EXPECT_EQ(SchemaOrderFaults(*part), std::vector<std::string>{}) << name;
    }
}

TEST(SelfPublishSections, MalformedPictureDataFailsTheExportWithAClearMessage) {
    // Each string breaks one rule of a picture data URI: no URI at all, no base64 marker, no data:
    // prefix, and a payload of characters outside the base64 alphabet.
    for (const std::string bad :
         {"not a data uri", "data:image/png,AAAA", "image/png;base64,AAAA", "data:image/png;base64,%%%%"}) {
        ExportRequest request = SixByNine();
        request.CoverImage = bad;
        try {
            orv::selfpublish::docx::SelfPublishExporterDocX().Export(request);
            // Reached when the export returns normally. An exception of another type is not caught
            // here and fails the test by itself, so the type is checked as well as the message.
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("The cover picture ")) << e.what();
        }
    }
}

// A section that names no header or footer shows those of the section before it, so the copyright and dedication
// pages and the contents must name the empty ones, or the map's caption (or the title page's footnote) follows them.
TEST(SelfPublishSections, OpeningPagesNameTheEmptyHeaderAndFooter) {
    // The two rounds differ in what could leak into the opening pages: the caption "Chart" after a
    // map, or the footnote "First printing" after the title page.
    for (const bool withMap : {true, false}) {
        SCOPED_TRACE(withMap ? "after a map" : "after the title page");
        ExportRequest request = SixByNine();
        orv::wire::TitlePage page;
        page.Title = "The Quiet Harbour";
        page.Footnote = "First printing";
        request.TitlePage = page;
        if (withMap) request.Maps = std::vector<orv::exporting::MapExport>{{"Chart", PngDataUri(20, 20), 0, {}, {}}};
        request.Copyright = Text("Copyright.");
        request.Dedication = Text("For you.");
        request.IncludeTableOfContents = true;
        request.Chapters = {Chapter("One", {"Text."}), Chapter("Two", {"More."})};
        const ExportedBook book(request);
        const auto sections = book.Sections();
        const std::size_t opening = withMap ? 2 : 1;  // after the title page's section and the map's
        // The loop reads sections[opening] and the one after it, so opening + 2 sections are the
        // least it can work on: four with a map, three without.
        ASSERT_GE(sections.size(), opening + 2);
        for (const std::size_t i : {opening, opening + 1}) {
            SCOPED_TRACE(i);
            for (const char* element : {"w:headerReference", "w:footerReference"}) {
                // Both page types are checked because odd and even pages have separate references,
                // and one that is missing would be inherited without affecting the other.
                for (const char* type : {"default", "even"}) {
                    const auto reference = sections[i].find_child_by_attribute(element, "w:type", type);
                    ASSERT_TRUE(reference) << element << " " << type;
                    const auto part =
                        book.Parts.Xml("word/" + book.RelationshipTarget(reference.attribute("r:id").value()));
                    // The shared empty part: one hidden full stop.
                    EXPECT_TRUE(part->select_node("//w:rPr/w:vanish"));
                    EXPECT_EQ(part->select_nodes("//w:t").size(), 1u);
                }
            }
        }
    }
}

// Word calls a file with a repeated wp:docPr id damaged: every picture of the book has its own.
TEST(SelfPublishPictures, EveryDrawingHasItsOwnId) {
    orv::testing::TempFolder folder;
    const auto ornament = folder / "ornament.png";
    const auto png = orv::imaging::EncodePng(orv::imaging::Bitmap(30, 10));
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the export reads it. Binary mode keeps the PNG bytes unchanged on platforms that
    // translate line ends.
    std::ofstream(ornament, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ExportRequest request = SixByNine();
    // Type 0 makes scene breaks pictures, with SceneBreakValue as the path of the file. The
    // temporary folder therefore has to exist while the book is built.
    request.SceneBreakType = 0;
    request.SceneBreakValue = ornament.string();
    request.CoverImage = PngDataUri(30, 40);
    orv::wire::TitlePage page;
    page.Title = "The Quiet Harbour";
    request.TitlePage = page;
    request.TitlePageImage = PngDataUri(20, 10);
    request.Maps = std::vector<orv::exporting::MapExport>{
        {"Spread", PngDataUri(40, 20), 1, PngDataUri(20, 20), PngDataUri(20, 20)}};
    request.InlineImages = std::map<std::string, std::string>{{"a.png", PngDataUri(10, 10)}};
    const auto picture = Delta(R"({"ops":[{"insert":"Look."},{"insert":{"image":"a.png"}},{"insert":"\n"}]})");
    ExportChapter one = Chapter("One", {"Text.", "More."});
    // The picture scene is the third of the chapter, which gives two breaks in each chapter and so
    // the four ornaments counted below.
    one.Scenes.push_back(picture);
    one.Image = PngDataUri(10, 10);
    ExportChapter two = Chapter("Two", {"Again.", "And again."});
    two.Scenes.push_back(picture);
    two.Image = one.Image;
    request.Chapters = {one, two};
    const ExportedBook book(request);
    std::vector<std::string> ids;
    for (const auto& found : book.Document->select_nodes("//wp:docPr"))
        ids.push_back(found.node().attribute("id").value());
    // Cover, title picture, two map halves, two chapter pictures, two inline pictures, four ornaments.
    ASSERT_EQ(ids.size(), 12u);
    // Sorting brings equal ids together so that adjacent_find can see them. The ids are compared
    // as text, which puts "10" before "2", but only equality matters here.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

// A title that wraps keeps its lines apart: headings and title-page lines are at least as tall as their type,
// whatever exact leading a word processor would hand them from the body.
TEST(SelfPublishStyles, HeadingsAndTitleLinesHaveLineSpacingOfTheirOwn) {
    ExportRequest request = SixByNine();
    orv::wire::TitlePage page;
    page.Title = "The Long Quiet Harbour of the Northern Lights";
    page.Author = "Ann Lee";
    request.TitlePage = page;
    // The inner braces make one default entry, so that front() on the next line has an element to
    // refer to.
    request.GlossaryEntries = std::vector<orv::wire::GlossaryEntry>{{}};
    request.GlossaryEntries->front().Word = "Quay";
    request.Chapters = {Chapter("One", {"Text."})};
    const ExportedBook book(request);
    // Points become twips by a factor of 20, so 23 points ask for at least 460. The rule atLeast
    // lets a line grow with its type, where an exact one would cut into a wrapped title. A failed
    // assertion leaves just this lambda, and the remaining styles are still checked.
    auto expectOwnLine = [](pugi::xml_node spacing, double points) {
        ASSERT_TRUE(spacing);
        EXPECT_STREQ(spacing.attribute("w:lineRule").value(), "atLeast");
        EXPECT_GE(spacing.attribute("w:line").as_int(), points * 20);
    };
    expectOwnLine(book.ParagraphWithText(page.Title.value()).child("w:pPr").child("w:spacing"), 23);
    expectOwnLine(book.ParagraphWithText("Ann Lee").child("w:pPr").child("w:spacing"), 13);
    // The sizes are lower bounds and not the exact line heights, so a style may be given more room
    // without a change here.
    const struct {
        const char* Style;
        double Points;
    } headings[] = {
        {"ChapterTitle", 21}, {"ChapterSubtitle", 15}, {"Header1", 21}, {"Header6", 16}, {"GlossaryTitle", 15}};
    for (const auto& heading : headings) {
        SCOPED_TRACE(heading.Style);
        expectOwnLine(book.Style(heading.Style).child("w:pPr").child("w:spacing"), heading.Points);
    }
}

}  // namespace
