// The manuscript package from prepared requests: its parts, its page sequence, its body lines and its sizes.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "export/manuscript/ManuscriptExporterDocX.h"
#include "support/DocxParts.h"

namespace {

using orv::exporting::ExportChapter;
using orv::exporting::ExportRequest;
using orv::exporting::delta::QuillDelta;
using orv::exporting::delta::QuillDeltaJson;
using orv::exporting::manuscript::ManuscriptExporterDocX;
using orv::testing::BodyParagraphs;
using orv::testing::DocxParts;
using orv::testing::ParagraphText;

// The parse result is dereferenced unchecked, so the JSON given here must be a valid Delta.
QuillDelta Delta(const std::string& json) {
    return *QuillDeltaJson::Parse(json);
}

ExportChapter Chapter(std::vector<std::string> scenes) {
    ExportChapter chapter;
    for (const auto& s : scenes) chapter.Scenes.push_back(Delta(s));
    return chapter;
}

// An act page carries no scenes and no title of its own; the exporter is expected to number it as
// "Part 1", "Part 2".
ExportChapter Part() {
    ExportChapter part;
    part.IsActPage = true;
    return part;
}

// The title is in lower case so that tests can tell the title page, which prints capitals, from
// the header, which keeps the spelling. Chapters and FontSize are left at their defaults for tests
// to set.
ExportRequest Request() {
    ExportRequest request;
    request.Title = "the quiet harbour";
    request.AuthorFirstName = "Ann";
    request.AuthorLastName = "Lee";
    request.AuthorAddress = "1 Quay Street";
    request.AuthorPhone = "555 0100";
    request.AuthorEmail = "ann@example.org";
    request.FontFamily = "Liberation Serif";
    request.WordCount = 1234;
    return request;
}

const std::string kLine = R"({"ops":[{"insert":"Line.\n"}]})";

// The paragraphs are pugixml handles into `document` and own nothing, so they are valid only while
// it lives. That is why both travel together.
struct Built {
    DocxParts parts;
    std::shared_ptr<pugi::xml_document> document;
    std::vector<pugi::xml_node> paragraphs;
};

Built Build(const ExportRequest& request) {
    ManuscriptExporterDocX exporter;
    DocxParts parts(exporter.Export(request));
    auto document = parts.Xml("word/document.xml");
    auto paragraphs = BodyParagraphs(*document);
    // Moving the shared pointer leaves the XML document where it is, so the handles collected
    // above stay valid.
    return {std::move(parts), std::move(document), std::move(paragraphs)};
}

// Returns the first paragraph whose whole text matches. When none does, the null node tests false
// and reads as empty further on, so an expectation fails instead of the test crashing.
pugi::xml_node Find(const std::vector<pugi::xml_node>& paragraphs, const std::string& text) {
    for (const auto& p : paragraphs) {
        if (ParagraphText(p) == text) return p;
    }
    return {};
}

TEST(ManuscriptExporterDocX, PackageHoldsExactlyTheManuscriptParts) {
    const Built built = Build(Request());
    // Compares order as well as names, so an added, missing or moved part fails here.
    EXPECT_EQ(built.parts.Names(),
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                                        "word/styles.xml", "word/header1.xml", "word/document.xml"}));
    for (const auto& name : built.parts.Names()) EXPECT_NO_THROW(built.parts.Xml(name)) << name;

    const auto styles = built.parts.Xml("word/styles.xml");
    const auto all = styles->select_nodes("/w:styles/w:style");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_STREQ(all[0].node().attribute("w:styleId").value(), "Normal");
    EXPECT_FALSE(all[0].node().child("w:name"));
    // w:sz counts half-points: 24 is 12 pt, the size used when the request sets none.
    EXPECT_STREQ(all[0].node().select_node("w:rPr/w:sz").node().attribute("w:val").value(), "24");
    EXPECT_STREQ(all[1].node().attribute("w:styleId").value(), "TitlePage");

    const auto header = built.parts.Xml("word/header1.xml");
    // The header takes the last name and the title as typed; the 1 at the end is page number text,
    // next to the PAGE field checked below.
    EXPECT_EQ(ParagraphText(header->child("w:hdr").child("w:p")), "Lee / the quiet harbour1");
    EXPECT_STREQ(header->select_node("//w:fldSimple").node().attribute("w:instr").value(), "PAGE");
}

TEST(ManuscriptExporterDocX, TitlePageThenHeadingsScenesAndEnd) {
    ExportRequest request = Request();
    // Covers a part followed by a chapter, a chapter of three scenes, and a second part. Chapter
    // numbers run on across parts, so the chapter after Part 2 is Chapter 3, and three scenes need
    // two "#" lines.
    request.Chapters = {Part(), Chapter({kLine}), Chapter({kLine, kLine, kLine}), Part(), Chapter({kLine})};
    const Built built = Build(request);
    std::vector<std::string> texts;
    for (const auto& p : built.paragraphs) texts.push_back(ParagraphText(p));
    EXPECT_EQ(texts, (std::vector<std::string>{"Ann Lee1 Quay Street555 0100ann@example.org", "THE QUIET HARBOUR",
                                               "by Ann Lee", "Approximately 1234 words", "Part 1", "Chapter 1", "Line.",
                                               "Chapter 2", "Line.", "#", "Line.", "#", "Line.", "Part 2", "Chapter 3",
                                               "Line.", "END"}));
    // The title-page section closes in the word-count line and has no header.
    const auto titleSection = built.paragraphs[3].select_node("w:pPr/w:sectPr").node();
    // A w:sectPr inside a paragraph ends the section there, so paragraphs 0 to 3 form the title
    // page. The one directly under the body governs the rest, with a header and numbering that
    // starts again at 1.
    ASSERT_TRUE(titleSection);
    EXPECT_FALSE(titleSection.child("w:headerReference"));
    const auto body = built.document->select_node("/w:document/w:body/w:sectPr").node();
    EXPECT_TRUE(body.child("w:headerReference"));
    EXPECT_STREQ(body.child("w:pgNumType").attribute("w:start").value(), "1");

    auto breakBefore = [](const pugi::xml_node& p) {
        return static_cast<bool>(p.select_node("w:pPr/w:pageBreakBefore"));
    };
    // Gives an empty string when the paragraph has no spacing, so a missing value can't pass for a
    // number.
    auto before = [](const pugi::xml_node& p) {
        return std::string(p.select_node("w:pPr/w:spacing").node().attribute("w:before").value());
    };
    EXPECT_FALSE(breakBefore(built.paragraphs[4]));  // first entry: the section break starts the page
    EXPECT_FALSE(breakBefore(built.paragraphs[5]));
    // Spacing is in twentieths of a point, 1440 to the inch: 1872 is 1.3 inches, and the 4320 of a
    // chapter that opens its own page is 3 inches.
    EXPECT_EQ(before(built.paragraphs[5]), "1872");  // Chapter 1 below Part 1 on its page
    EXPECT_TRUE(breakBefore(built.paragraphs[7]));
    EXPECT_EQ(before(built.paragraphs[7]), "4320");
    // Part 2 starts a page, and Chapter 3 follows on that same page just as Chapter 1 follows Part
    // 1.
    EXPECT_TRUE(breakBefore(built.paragraphs[13]));
    EXPECT_FALSE(breakBefore(built.paragraphs[14]));
}

TEST(ManuscriptExporterDocX, BodyLinesKeepAlignmentAndInlineStylesOnly) {
    ExportRequest request = Request();
    // The first insert holds four lines, two of them empty. The other lines try each inline style,
    // a known alignment, one with the wrong case, a header and a picture.
    request.Chapters = {
        Chapter({R"({"ops":[{"insert":"Hello\n\n\nWorld\n"},)"
                 R"({"insert":"All","attributes":{"bold":true,"italic":true,"underline":true,"strike":true}},)"
                 R"({"insert":"\n","attributes":{"align":"justify"}},)"
                 R"({"insert":"Mid"},{"insert":"\n","attributes":{"align":"center"}},)"
                 R"({"insert":"Odd"},{"insert":"\n","attributes":{"align":"Center"}},)"
                 R"({"insert":"Head"},{"insert":"\n","attributes":{"header":1}},)"
                 R"({"insert":{"image":"data:image/png;base64,AAAA"}},{"insert":"\n"}]})"})};
    const Built built = Build(request);
    // A missing paragraph and a missing w:jc both give an empty string, so "left" for "Odd" shows
    // that the alignment is written out. "Center" with a capital is not recognised and falls back
    // to it.
    auto jc = [&](const std::string& text) {
        return std::string(Find(built.paragraphs, text).select_node("w:pPr/w:jc").node().attribute("w:val").value());
    };
    EXPECT_TRUE(Find(built.paragraphs, "Hello"));
    EXPECT_TRUE(Find(built.paragraphs, "World"));
    EXPECT_EQ(jc("All"), "both");
    EXPECT_EQ(jc("Mid"), "center");
    EXPECT_EQ(jc("Odd"), "left");
    // The header attribute has no effect: the line gets the same style as body text.
    EXPECT_STREQ(Find(built.paragraphs, "Head").select_node("w:pPr/w:pStyle").node().attribute("w:val").value(),
                 "Normal");
    const auto all = Find(built.paragraphs, "All").select_node("w:r/w:rPr").node();
    EXPECT_TRUE(all.child("w:b"));
    EXPECT_TRUE(all.child("w:i"));
    EXPECT_STREQ(all.child("w:u").attribute("w:val").value(), "single");
    EXPECT_FALSE(all.child("w:strike"));
    // Chapter heading, Hello, World, All, Mid, Odd, Head: empty lines and the picture line vanish.
    EXPECT_EQ(built.paragraphs.size(), 4u + 7u + 1u);
}

TEST(ManuscriptExporterDocX, ControlCharactersInSceneTextStillGiveAReadableDocument) {
    ExportRequest request = Request();
    // The length of 10 covers "Bad", one control character, "Title" and another control character.
    request.Title = std::string("Bad\x01Title\x0B", 10);
    request.Chapters = {Chapter({R"({"ops":[{"insert":"a\u0000b\u0008c\u000bd\ufffee\ud800f\n"}]})"})};
    const Built built = Build(request);  // throws when a part does not parse
    // Four title-page paragraphs and the chapter heading come first, so index 5 is the first body
    // line.
    const auto line = built.paragraphs[5];
    // NUL, backspace and U+FFFE disappear, and the lone surrogate becomes U+FFFD, the bytes EF BF
    // BD. The literal is split because "f" would otherwise be read as a further hex digit of the
    // escape.
    EXPECT_EQ(ParagraphText(line),
              "abcde\xEF\xBF\xBD"
              "f");
    EXPECT_EQ(line.select_nodes(".//w:br").size(), 1u);  // the vertical tab
    // The title is repeated in the header, so its control characters must be gone there too.
    EXPECT_NO_THROW(built.parts.Xml("word/header1.xml"));
}

TEST(ManuscriptExporterDocX, FontSizesAreWholeHalfPointsWithinRange) {
    struct Case {
        double points;
        const char* expected;
    };
    // Points are doubled, rounded and clamped: 12.3 gives 24.6 and so 25, 10.74 gives 21.48 and so
    // 21, 0.1 is raised to 2, and 5000 is cut to 3276.
    for (const Case c :
         {Case{12, "24"}, Case{12.5, "25"}, Case{12.3, "25"}, Case{10.74, "21"}, Case{0.1, "2"}, Case{5000, "3276"}}) {
        ExportRequest request = Request();
        request.FontSize = c.points;
        const Built built = Build(request);
        const auto styles = built.parts.Xml("word/styles.xml");
        EXPECT_STREQ(styles->select_node("//w:style[@w:styleId='Normal']/w:rPr/w:sz").node().attribute("w:val").value(),
                     c.expected)
            << c.points;
        // Sizes set directly in the document must agree with the Normal style.
        for (const auto& sz : built.document->select_nodes("//w:sz")) {
            EXPECT_STREQ(sz.node().attribute("w:val").value(), c.expected) << c.points;
        }
    }
}

TEST(ManuscriptExporterDocX, NoChaptersGiveTitlePageAndEnd) {
    const Built built = Build(Request());
    // Four title-page paragraphs plus the closing line make 5.
    ASSERT_EQ(built.paragraphs.size(), 5u);
    EXPECT_EQ(ParagraphText(built.paragraphs[4]), "END");
}

}  // namespace
