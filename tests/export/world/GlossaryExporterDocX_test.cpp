// The glossary writer: the word line's runs, line breaks, left-out sections and the order of the whole glossary.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "export/world/GlossaryExporterDocX.h"
#include "support/DocxParts.h"

namespace {

using orv::exporting::world::GlossaryExporterDocX;
using orv::testing::DocxParts;
using orv::wire::GlossaryEntry;

// Glossary entries are built in memory, exported to DOCX bytes and judged by parsing
// word/document.xml back and comparing its paragraphs, runs and styles. Entry sets only the word,
// so a test adds just the fields it is about. BuildQualifier is also called directly, because its
// rule for joining part of speech and language can be checked without a document.
GlossaryEntry Entry(const std::string& word) {
    GlossaryEntry entry;
    entry.Word = word;
    return entry;
}

TEST(GlossaryExporterDocX, WordLineQualifierPronunciationAndSections) {
    GlossaryEntry entry = Entry("Vantle");
    entry.PartOfSpeech = "noun";
    entry.Language = "Old Marish";
    entry.Pronunciation = "VAN-tul";
    // CRLF and LF in one value: both have to come out as the same single break.
    entry.Definition = "line 1\r\nline 2\n";
    // A blank etymology counts as absent, which is why three paragraphs are expected below and not
    // four.
    entry.Etymology = " ";
    entry.UsageExample = "The vantle rang.";
    const DocxParts parts(GlossaryExporterDocX().ExportToDocx(entry));
    const auto doc = parts.Xml("word/document.xml");
    const auto paragraphs = doc->select_nodes("//w:body/w:p");
    // Asserted rather than expected, since paragraphs[2] is read further down.
    ASSERT_EQ(paragraphs.size(), 3u);  // word line, definition, usage
    const auto heading = paragraphs[0].node();
    EXPECT_STREQ(heading.select_node("w:pPr/w:pStyle").node().attribute("w:val").value(), "Heading1");
    const auto runs = heading.select_nodes("w:r");
    ASSERT_EQ(runs.size(), 5u);
    // The brackets are runs of their own, so that italics can cover the pronunciation alone.
    const std::vector<std::string> texts = {"Vantle", " (noun, Old Marish)", " [", "VAN-tul", "]"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(runs[i].node().child("w:t").text().get(), texts[i]);
        // w:sz counts half-points, so 24 is 12 pt. The word's run carries no w:sz, and pugixml
        // then hands back an empty string through the null nodes.
        EXPECT_EQ(std::string(runs[i].node().select_node("w:rPr/w:sz").node().attribute("w:val").value()),
                  i == 0 ? "" : "24");
    }
    EXPECT_TRUE(runs[3].node().select_node("w:rPr/w:i"));
    EXPECT_FALSE(runs[2].node().select_node("w:rPr/w:i"));
    // Two lines and a trailing newline: line, break, line, break.
    const auto definition = paragraphs[1].node();
    std::string shape;
    for (const auto& run : definition.children("w:r")) shape += run.child("w:br") ? "|" : run.child("w:t").text().get();
    EXPECT_EQ(shape, "line 1|line 2|");
    const auto usage = paragraphs[2].node().select_nodes("w:r");
    EXPECT_STREQ(usage[0].node().child("w:t").text().get(), "Usage. ");
    EXPECT_TRUE(usage[0].node().select_node("w:rPr/w:b"));
}

TEST(GlossaryExporterDocX, QualifierTable) {
    struct Case {
        std::optional<std::string> speech, language, expected;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, " ", std::nullopt},
                                           {"verb", std::nullopt, " (verb)"},
                                           {"", "Marish", " (Marish)"},
                                           {"noun", "Marish", " (noun, Marish)"}}) {
        GlossaryEntry entry = Entry("w");
        entry.PartOfSpeech = c.speech;
        entry.Language = c.language;
        // Both sides are optionals: with nothing to show, the result must be nullopt and not an
        // empty pair of brackets.
        EXPECT_EQ(GlossaryExporterDocX::BuildQualifier(entry), c.expected);
    }
}

TEST(GlossaryExporterDocX, WholeGlossaryIsSortedWithoutCaseAndKeepsListOrderAmongEqualWords) {
    GlossaryEntry lower = Entry("apple");
    lower.Definition = "second";
    GlossaryEntry upper = Entry("Apple");
    upper.Definition = "first";
    // A slot may be empty. The nullopt and the entry whose word is only spaces must both leave no
    // trace.
    const orv::wire::List<GlossaryEntry> entries =
        std::vector<std::optional<GlossaryEntry>>{Entry("zephyr"), upper, std::nullopt, Entry("  "), lower};
    const DocxParts parts(GlossaryExporterDocX().ExportAllToDocx(entries));
    const auto doc = parts.Xml("word/document.xml");
    std::vector<std::string> texts;
    for (const auto& p : doc->select_nodes("//w:body/w:p")) {
        std::string text;
        for (const auto& t : p.node().select_nodes(".//w:t")) text += t.node().text().get();
        texts.push_back(text);
    }
    // Without case "Apple" and "apple" are equal, so their order in the list decides, while
    // "zephyr" moves from first to last.
    EXPECT_EQ(texts, (std::vector<std::string>{"Glossary", "Apple", "first", "apple", "second", "zephyr"}));
    // Three of the five slots survive, with one Heading2 each.
    EXPECT_EQ(doc->select_nodes("//w:pStyle[@w:val='Heading2']").size(), 3u);
    EXPECT_EQ(doc->select_nodes("//w:pageBreakBefore").size(), 0u);
}

}  // namespace
