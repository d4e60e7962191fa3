// Deltas rendered into a world document frame and read back: paragraphs, styles, lists, quotes and runs.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "export/docx/DeltaDocxRenderer.h"
#include "support/DocxParts.h"

namespace {

using orv::exporting::delta::QuillDeltaJson;
using orv::exporting::docx::BuildWorldDocument;
using orv::exporting::docx::DeltaDocxRenderer;
using orv::testing::BodyParagraphs;
using orv::testing::DocxParts;
using orv::testing::ParagraphText;

// Parses Quill delta JSON, renders it into a one-document DOCX package in memory, then unpacks the
// package and queries its XML. Render does the whole round trip once per test and returns the
// unpacked parts, the parsed main document and its body paragraphs; Value then reads single
// attributes from those paragraphs by XPath. The first test covers the surrounding frame, the
// second paragraph formatting, the third run formatting. Paragraphs are addressed by index, so
// inserting a line into a test's JSON shifts the later expectations.
struct Rendered {
    DocxParts parts;
    // The nodes in paragraphs are non-owning handles into this tree, so the document has to live
    // as long as they are used.
    std::shared_ptr<pugi::xml_document> document;
    std::vector<pugi::xml_node> paragraphs;
};

Rendered Render(const std::string& json) {
    DocxParts parts(BuildWorldDocument([&](orv::exporting::xml::XmlWriter& body, const DeltaDocxRenderer& renderer) {
        renderer.Render(body, QuillDeltaJson::Parse(json));
    }));
    // The document and its paragraphs are read before parts is moved into the result. Moving the
    // shared pointer leaves the tree where it is, so the node handles stay valid.
    auto document = parts.Xml("word/document.xml");
    auto paragraphs = BodyParagraphs(*document);
    return {std::move(parts), std::move(document), std::move(paragraphs)};
}

// A path that matches nothing gives a null node, and pugixml turns that into a null attribute and
// then an empty string. A missing element therefore shows up as a failed comparison with "", not
// as a crash.
std::string Value(const pugi::xml_node& p, const char* path, const char* attribute = "w:val") {
    return p.select_node(path).node().attribute(attribute).value();
}

// A delta holding a single newline is the smallest input that still yields a paragraph, so what
// remains in the package is the frame itself.
TEST(DeltaDocxRenderer, FrameHoldsStylesAndNumberingOnly) {
    const Rendered r = Render(R"({"ops":[{"insert":"\n"}]})");
    // The vectors are compared whole, so an extra part, a missing one or a different order fails
    // the test.
    EXPECT_EQ(r.parts.Names(),
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                                        "word/styles.xml", "word/numbering.xml", "word/document.xml"}));
    ASSERT_EQ(r.paragraphs.size(), 1u);
    EXPECT_EQ(Value(r.paragraphs[0], "w:pPr/w:pStyle"), "Normal");
    const auto styles = r.parts.Xml("word/styles.xml");
    EXPECT_EQ(styles->select_nodes("/w:styles/w:style").size(), 7u);
    EXPECT_STREQ(styles->select_node("//w:style[@w:styleId='Heading3']/w:name").node().attribute("w:val").value(),
                 "heading 3");
    const auto numbering = r.parts.Xml("word/numbering.xml");
    // Levels count from 0, so w:ilvl 2 is the third level of the list.
    EXPECT_STREQ(numbering->select_node("//w:abstractNum[@w:abstractNumId='1']/w:lvl[@w:ilvl='2']/w:numFmt")
                     .node()
                     .attribute("w:val")
                     .value(),
                 "lowerRoman");
    // Level 8 is the ninth and deepest level; 6480 twentieths of a point is nine steps of 720, or
    // 4.5 inches.
    EXPECT_STREQ(numbering->select_node("//w:abstractNum[@w:abstractNumId='0']/w:lvl[@w:ilvl='8']/w:pPr/w:ind")
                     .node()
                     .attribute("w:left")
                     .value(),
                 "6480");
}

// In a Quill delta the attributes on a newline format the line that the newline ends, so each
// block format here sits on the "\n" insert after its text.
TEST(DeltaDocxRenderer, LinesBecomeParagraphsWithTheirBlockFormatting) {
    const Rendered r =
        Render(R"({"ops":[{"insert":"Hello\nWorld\n"},{"insert":"Title"},{"insert":"\n","attributes":{"header":2}},)"
               R"({"insert":"one"},{"insert":"\n","attributes":{"list":"ordered"}},)"
               R"({"insert":"two"},{"insert":"\n","attributes":{"list":"ordered","indent":1}},)"
               R"({"insert":"deep"},{"insert":"\n","attributes":{"list":"bullet","indent":40}},)"
               R"({"insert":"neg"},{"insert":"\n","attributes":{"list":"bullet","indent":-3}},)"
               R"({"insert":"c"},{"insert":"\n\n","attributes":{"align":"center"}},)"
               R"({"insert":"q"},{"insert":"\n","attributes":{"blockquote":true}},)"
               R"({"insert":"seven"},{"insert":"\n","attributes":{"header":7}},)"
               R"({"insert":{"image":"data:x"}},{"insert":"\n"},{"insert":"tail"}]})");
    std::vector<std::string> texts;
    for (const auto& p : r.paragraphs) texts.push_back(ParagraphText(p));
    // The double newline after "c" gives a second, empty paragraph, the image leaves a paragraph
    // without text, and "tail" becomes a paragraph although no newline ends it.
    EXPECT_EQ(texts, (std::vector<std::string>{"Hello", "World", "Title", "one", "two", "deep", "neg", "c", "", "q",
                                               "seven", "", "tail"}));
    EXPECT_EQ(Value(r.paragraphs[0], "w:pPr/w:pStyle"), "Normal");
    EXPECT_EQ(Value(r.paragraphs[2], "w:pPr/w:pStyle"), "Heading2");
    // Ordered items use numbering 2 and bullets numbering 1; without an indent attribute the level
    // is 0.
    EXPECT_EQ(Value(r.paragraphs[3], "w:pPr/w:numPr/w:numId"), "2");
    EXPECT_EQ(Value(r.paragraphs[3], "w:pPr/w:numPr/w:ilvl"), "0");
    EXPECT_EQ(Value(r.paragraphs[4], "w:pPr/w:numPr/w:ilvl"), "1");
    EXPECT_EQ(Value(r.paragraphs[5], "w:pPr/w:numPr/w:numId"), "1");
    // An indent of 40 ends at 8, the last level, and the -3 below ends at 0.
    EXPECT_EQ(Value(r.paragraphs[5], "w:pPr/w:numPr/w:ilvl"), "8");  // clamped
    EXPECT_EQ(Value(r.paragraphs[6], "w:pPr/w:numPr/w:ilvl"), "0");  // clamped
    EXPECT_EQ(Value(r.paragraphs[7], "w:pPr/w:jc"), "center");
    // Both paragraphs made by the "\n\n" insert carry its alignment, including the empty one.
    EXPECT_EQ(Value(r.paragraphs[8], "w:pPr/w:jc"), "center");
    EXPECT_EQ(Value(r.paragraphs[9], "w:pPr/w:ind", "w:left"), "720");
    EXPECT_EQ(Value(r.paragraphs[9], "w:pPr/w:pBdr/w:left", "w:color"), "CCCCCC");
    EXPECT_EQ(Value(r.paragraphs[10], "w:pPr/w:pStyle"), "Heading7");
}

// The three inserts stay three separate runs within one paragraph, in delta order.
TEST(DeltaDocxRenderer, RunsCarryBoldItalicStrikeAndUnderlineOnly) {
    const Rendered r = Render(
        R"({"ops":[{"insert":"all","attributes":{"bold":true,"italic":true,"underline":true,"strike":true}},)"
        R"({"insert":"off","attributes":{"bold":false}},{"insert":"link","attributes":{"link":"https://x.org"}},)"
        R"({"insert":"\n"}]})");
    ASSERT_EQ(r.paragraphs.size(), 1u);
    const auto runs = r.paragraphs[0].select_nodes("w:r");
    ASSERT_EQ(runs.size(), 3u);
    const auto all = runs[0].node().child("w:rPr");
    // A missing child is a null node, which converts to false.
    EXPECT_TRUE(all.child("w:b") && all.child("w:i") && all.child("w:strike"));
    EXPECT_STREQ(all.child("w:u").attribute("w:val").value(), "single");
    // An attribute set to false leaves no run properties at all, rather than an element that
    // switches bold off.
    EXPECT_FALSE(runs[1].node().child("w:rPr"));
    // A link adds neither formatting nor a hyperlink element here; its text remains as a plain
    // run.
    EXPECT_FALSE(runs[2].node().child("w:rPr"));
    EXPECT_FALSE(r.document->select_node("//w:hyperlink"));
}

}  // namespace
