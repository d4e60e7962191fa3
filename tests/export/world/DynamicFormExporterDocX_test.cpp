// The form writer: which fields appear and how, picture parts and their drawing ids, the order of a collection.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "export/world/DynamicFormExporterDocX.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "support/DocxParts.h"

namespace {

using orv::exporting::world::DynamicFormEntry;
using orv::exporting::world::DynamicFormExporterDocX;
using orv::testing::DocxParts;
using orv::wire::FormField;

// Reference fields pass no value here and get their Targets set afterwards.
FormField Field(const std::string& label, std::int32_t type, std::optional<std::string> value) {
    FormField field;
    field.Label = label;
    field.Type = type;
    field.Value = std::move(value);
    return field;
}

// Encodes a real bitmap, so the writer can read the pixel size that the extents depend on.
std::string PngUri(int width, int height) {
    const auto png = orv::imaging::EncodePng(orv::imaging::Bitmap(width, height));
    return "data:image/png;base64," + orv::imaging::EncodeBase64(png);
}

// The texts of the body's paragraphs, one string per paragraph.
std::vector<std::string> Paragraphs(const DocxParts& parts) {
    // `doc` must stay alive while its nodes are read. Only direct children of the body are taken,
    // and an empty paragraph stays in the list as an empty string, so blank lines can be checked.
    const auto doc = parts.Xml("word/document.xml");
    std::vector<std::string> out;
    for (const auto& p : doc->select_nodes("//w:body/w:p")) {
        std::string text;
        for (const auto& t : p.node().select_nodes(".//w:t")) text += t.node().text().get();
        out.push_back(text);
    }
    return out;
}

TEST(DynamicFormExporterDocX, FieldsAreWrittenByTypeAndEmptyOnesLeftOut) {
    // A target with a blank name is skipped within a list. Where it is the only target, as in
    // "Rivals", the label is still written, with nothing under it.
    orv::wire::ReferenceTarget blank;
    blank.Name = " ";
    orv::wire::ReferenceTarget ally;
    ally.Name = "Mara";
    FormField reference = Field("Allies", 8, std::nullopt);
    reference.Targets = std::vector<std::optional<orv::wire::ReferenceTarget>>{blank, ally};
    FormField blankTargets = Field("Rivals", 7, std::nullopt);
    blankTargets.Targets = std::vector<std::optional<orv::wire::ReferenceTarget>>{blank};
    // A blank value or a blank label drops the whole field, as do the broken Delta, the plain
    // comma list and the null entry. The unknown type 42 keeps its label but not its value.
    const std::vector<std::optional<FormField>> fields = {
        Field("Nickname", 0, "Wren"),
        Field("Empty", 0, " "),
        Field("   ", 0, "label only spaces"),
        Field("History", 1, "a\r\n\r\nb"),
        Field("Notes", 2, R"({"ops":[{"insert":"Rich line\n"}]})"),
        Field("Broken", 2, "{not json"),
        Field("Kit", 4, R"(["Smith, John","é","quote \"q\""])"),
        Field("Plain list", 4, "sword, shield"),
        Field("Loose list", 4, R"([sword, "shield"])"),
        Field("Alive", 5, "true"),
        Field("Dead", 5, "True"),
        Field("Unset", 5, ""),
        reference,
        blankTargets,
        Field("Future", 42, "x"),
        std::nullopt,
    };
    DynamicFormExporterDocX writer;
    const DocxParts parts(writer.ExportToDocx(std::string("Wren Hale"), fields));
    // "a\r\n\r\nb" gives three paragraphs because each \r\n is one break. List items are joined
    // with ", ", and the bracketed list is accepted even with an unquoted word. Only the exact
    // text "true" gives "Yes": "True" gives "No", and an empty value drops the field.
    const std::vector<std::string> expected = {"Wren Hale",
                                               "Nickname",
                                               "Wren",
                                               "History",
                                               "a",
                                               "",
                                               "b",
                                               "Notes",
                                               "Rich line",
                                               "Kit",
                                               "Smith, John, é, quote \"q\"",
                                               "Loose list",
                                               "sword, shield",
                                               "Alive",
                                               "Yes",
                                               "Dead",
                                               "No",
                                               "Allies",
                                               "Mara",
                                               "Rivals",
                                               "Future"};
    EXPECT_EQ(Paragraphs(parts), expected);
    const auto doc = parts.Xml("word/document.xml");
    // XPath counts from 1, so p[1] is the document title and p[2] the first field label.
    EXPECT_STREQ(doc->select_node("//w:body/w:p[1]/w:pPr/w:pStyle").node().attribute("w:val").value(), "Heading1");
    EXPECT_STREQ(doc->select_node("//w:body/w:p[2]/w:pPr/w:pStyle").node().attribute("w:val").value(), "Heading3");
}

TEST(DynamicFormExporterDocX, PicturesGetPartsExtentsAndIdsThatRestartPerDocument) {
    // Two readable pictures, one small and one too wide, then broken Base64 and a plain path. Only
    // the first two may use up an image number.
    const std::vector<std::optional<FormField>> fields = {
        Field("Portrait", 6, PngUri(200, 100)),
        Field("Wide", 6, PngUri(1000, 500)),
        Field("Bad", 6, "data:image/png;base64,!!!"),
        Field("Path", 6, "Characters/1/p.png"),
    };
    DynamicFormExporterDocX writer;
    // The same writer runs twice, so a picture counter that carried over from the first document
    // would show up as ids 3 and 4 in the second round.
    for (int round = 0; round < 2; ++round) {
        const DocxParts parts(writer.ExportToDocx(std::string("Wren"), fields));
        const auto doc = parts.Xml("word/document.xml");
        const auto pictures = doc->select_nodes("//wp:inline");
        ASSERT_EQ(pictures.size(), 2u);
        const auto first = pictures[0].node();
        const auto second = pictures[1].node();
        // One pixel is 9525 units, at 914400 to the inch and 96 pixels to the inch: 200 by 100
        // gives 1905000 by 952500.
        EXPECT_STREQ(first.child("wp:extent").attribute("cx").value(), "1905000");
        EXPECT_STREQ(first.child("wp:extent").attribute("cy").value(), "952500");
        // 1000 pixels would be 9525000 units, so the width is capped at 3657600, which is 4
        // inches, and the height is scaled by the same ratio to 1828800.
        EXPECT_STREQ(second.child("wp:extent").attribute("cx").value(), "3657600");
        EXPECT_STREQ(second.child("wp:extent").attribute("cy").value(), "1828800");
        EXPECT_STREQ(first.child("wp:docPr").attribute("id").value(), "1");
        EXPECT_STREQ(first.child("wp:docPr").attribute("name").value(), "Image 1");
        EXPECT_STREQ(second.child("wp:docPr").attribute("id").value(), "2");
        const std::string rels = parts.Text("word/_rels/document.xml.rels");
        EXPECT_NE(rels.find("media/image1.png"), std::string::npos) << rels;
        EXPECT_NE(rels.find("media/image2.png"), std::string::npos) << rels;
        const std::string png = parts.Text("word/media/image1.png");
        // A PNG file starts with a byte that is not text, so the letters are found from index 1.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // The label of a picture that cannot be read stays; the stored path is no picture and has no content.
        const auto texts = Paragraphs(parts);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Bad"), texts.end());
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Path"), texts.end());
    }
}

TEST(DynamicFormExporterDocX, CollectionIsSortedCaseInsensitivelyEachOnANewPage) {
    // The input is out of order and includes a blank name and a null entry, both of which are left
    // out. "Alice" and "alice" are equal without case and come out in their input order.
    std::vector<std::optional<DynamicFormEntry>> entries = {
        DynamicFormEntry{"bob", std::nullopt},   DynamicFormEntry{"Alice", std::nullopt},
        DynamicFormEntry{"  ", std::nullopt},    std::nullopt,
        DynamicFormEntry{"carol", std::nullopt}, DynamicFormEntry{"alice", std::nullopt}};
    DynamicFormExporterDocX writer;
    const DocxParts parts(writer.ExportAllToDocx("Characters", entries));
    EXPECT_EQ(Paragraphs(parts), (std::vector<std::string>{"Characters", "Alice", "alice", "bob", "carol"}));
    const auto doc = parts.Xml("word/document.xml");
    // Each of the four entries starts a page and the collection title does not, so there are 4
    // breaks and as many Heading2 names.
    EXPECT_EQ(doc->select_nodes("//w:pageBreakBefore").size(), 4u);
    EXPECT_EQ(doc->select_nodes("//w:pStyle[@w:val='Heading2']").size(), 4u);
}

}  // namespace
