// The Word manuscript reader on packages the tests build: structure rules, rich text, and hostile packages.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "export/manuscript/ManuscriptDocxParser.h"
#include "export/zip/ZipError.h"
#include "export/zip/ZipWriter.h"

namespace {

using orv::exporting::delta::QuillDeltaJson;
using orv::exporting::manuscript::ManuscriptDocxParser;
using orv::exporting::manuscript::ParsedManuscript;
using orv::exporting::zip::ZipMemoryWriter;

// The body element is left open, so callers append paragraphs and then kClosing. The w99 prefix is
// bound to a made-up namespace and marked ignorable, which lets a test name a prefix that is
// declared but not understood by the reader.
constexpr const char* kOpening =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
    R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" )"
    R"(xmlns:w99="urn:example:unknown" xmlns:v="urn:schemas-microsoft-com:vml" mc:Ignorable="w99"><w:body>)";
constexpr const char* kClosing = "</w:body></w:document>";

// `target` goes into the attribute unescaped, so it must hold no markup characters. Package passes
// it with a leading slash and other callers without; from the package root both forms name the
// same part.
std::string Relationships(const std::string& target) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target=")" +
           target + R"("/></Relationships>)";
}

// mainName serves both as relationship target and as entry name, so the two agree for whatever
// path a caller picks. `body` is markup, not plain text.
std::vector<std::uint8_t> Package(const std::string& body, const std::string& mainName = "word/document.xml") {
    ZipMemoryWriter writer;
    writer.AddText("[Content_Types].xml", R"(<?xml version="1.0"?><Types/>)");
    writer.AddText("_rels/.rels", Relationships("/" + mainName));
    writer.AddText(mainName, kOpening + body + kClosing);
    return writer.Finish();
}

// Text and properties are pasted in as raw XML, so a caller must escape special characters itself.
// xml:space="preserve" keeps edge blanks such as the one in " and"; without properties no w:rPr is
// written.
std::string TextRun(const std::string& text, const std::string& properties = "") {
    return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") + R"(<w:t xml:space="preserve">)" +
           text + "</w:t></w:r>";
}
std::string P(const std::string& text) {
    return "<w:p>" + TextRun(text) + "</w:p>";
}
std::string Centered(const std::string& text) {
    return R"(<w:p><w:pPr><w:jc w:val="center"/></w:pPr>)" + TextRun(text) + "</w:p>";
}
// With `centered` false the page opens with ordinary text instead of a heading. The first literal
// is wrapped in std::string because two character pointers can't be added.
std::string NewPage(const std::string& text, bool centered = true) {
    return std::string(R"(<w:p><w:pPr><w:pageBreakBefore/>)") + (centered ? R"(<w:jc w:val="center"/>)" : "") +
           "</w:pPr>" + TextRun(text) + "</w:p>";
}

ParsedManuscript Parse(const std::string& body) {
    return ManuscriptDocxParser::Parse(Package(body));
}

// Folds kind and title into one string per chapter, so a single comparison checks order, part flag
// and title together.
std::vector<std::string> ChapterTitles(const ParsedManuscript& m) {
    std::vector<std::string> titles;
    for (const auto& c : m.Chapters) titles.push_back((c.IsPart ? "part:" : "") + c.Title.value_or("<none>"));
    return titles;
}

// "PART ONE" alone on its page is a part, while "Part One: The Beginning" with text under it is a
// chapter. On the title page the capitals become title case and "by " is cut from the author.
TEST(ManuscriptDocxParserTest, ReadsTitlePagePartsChaptersAndScenes) {
    const auto m = Parse(Centered("THE LONG ROAD") + Centered("by Jane Q. Writer") + P("about 85,000 words") +
                         NewPage("PART ONE") +  //
                         NewPage("Chapter 1") + Centered("The Storm") + Centered("Spring 1920") +
                         Centered("A fourth line") + P("It rained.") + P("* * *") + P("Later.") +  //
                         NewPage("Chapter 2") + P("Short.") + P("* * * * * *") +                   //
                         NewPage("Part One: The Beginning") + P("Text.") + P("") + P("THE END") + P("###"));
    EXPECT_EQ(m.Title, "The Long Road");
    EXPECT_EQ(m.Author, "Jane Q. Writer");
    // The two centered lines after "Chapter 1" join its title with ": "; the next centered line,
    // "A fourth line", already belongs to the scene.
    EXPECT_EQ(ChapterTitles(m), (std::vector<std::string>{"part:PART ONE", "Chapter 1: The Storm: Spring 1920",
                                                          "Chapter 2", "Part One: The Beginning"}));
    // The "* * *" paragraph splits the chapter and is not kept as text. This is an ASSERT because
    // the next lines index both scenes.
    ASSERT_EQ(m.Chapters[1].Scenes.size(), 2u);
    EXPECT_EQ(m.Chapters[1].Scenes[0].FirstLine, "A fourth line");
    // "A fourth line" has 3 words and "It rained." has 2, which makes 5.
    EXPECT_EQ(m.Chapters[1].Scenes[0].WordCount, 5);
    EXPECT_EQ(m.Chapters[1].Scenes[1].FirstLine, "Later.");
    ASSERT_EQ(m.Chapters[2].Scenes.size(), 1u);
    // Six asterisks stay an ordinary line here. Delta keeps line attributes on the newline, so
    // each paragraph gives a text op and a newline op. The indent of 1 appears although the source
    // paragraphs set no indentation.
    EXPECT_EQ(QuillDeltaJson::Write(m.Chapters[2].Scenes[0].Delta),
              R"({"ops":[{"insert":"Short."},{"insert":"\n","attributes":{"indent":1}},)"
              R"({"insert":"* * * * * *"},{"insert":"\n","attributes":{"indent":1}}]})");
    // The closing lines go; the blank line before them goes with them.
    EXPECT_EQ(QuillDeltaJson::Write(m.Chapters[3].Scenes[0].Delta),
              R"({"ops":[{"insert":"Text."},{"insert":"\n","attributes":{"indent":1}}]})");
    EXPECT_TRUE(m.Warnings.empty());
}

TEST(ManuscriptDocxParserTest, KeepsCharacterFormattingAndDropsLeadingIndentation) {
    // The leading blanks span two runs, a literal tab with a space and then a w:tab element, and
    // both must go. Blanks inside the line stay. The values "none" and "0" switch a property off,
    // so " and" ends up without attributes.
    const auto m = Parse("<w:p>" + TextRun("\t ") + "<w:r><w:tab/><w:t>It was </w:t></w:r>" +
                         TextRun("dark", "<w:b/><w:i/>") + TextRun(" and", R"(<w:u w:val="none"/><w:b w:val="0"/>)") +
                         TextRun(" cold", R"(<w:u w:val="single"/><w:strike/>)") + "</w:p>");
    ASSERT_EQ(m.Chapters.size(), 1u);
    EXPECT_EQ(QuillDeltaJson::Write(m.Chapters[0].Scenes[0].Delta),
              R"({"ops":[{"insert":"It was "},{"insert":"dark","attributes":{"bold":true,"italic":true}},)"
              R"({"insert":" and"},{"insert":" cold","attributes":{"underline":true,"strike":true}},)"
              R"({"insert":"\n","attributes":{"indent":1}}]})");
}

TEST(ManuscriptDocxParserTest, WarnsAboutMissingPageBreaksAndContinuations) {
    // Without any page break everything lands in one chapter that has no title, and the warning
    // says so.
    const auto single = Parse(P("Just prose.") + P("More prose."));
    ASSERT_EQ(single.Chapters.size(), 1u);
    EXPECT_FALSE(single.Chapters[0].Title);
    EXPECT_EQ(single.Warnings, (std::vector<std::string>{"No page breaks between chapters were found \u2014 the "
                                                         "document was imported as a single chapter."}));

    // A page break inside a run splits the paragraph; the page after it has no heading, twice.
    const auto continued = Parse(NewPage("Chapter 1") + P("Before the break.") +
                                 R"(<w:p><w:r><w:t>Still</w:t><w:br w:type="page"/><w:t>after.</w:t></w:r></w:p>)" +
                                 NewPage("More after.", false) + NewPage("Chapter 2") + P("End."));
    EXPECT_EQ(ChapterTitles(continued), (std::vector<std::string>{"Chapter 1", "Chapter 2"}));
    ASSERT_EQ(continued.Chapters[0].Scenes.size(), 1u);
    // The words of all continuation pages count towards Chapter 1: "Before the break." 3, "Still"
    // 1, "after." 1 and "More after." 2 make 7. The two headingless pages give just one warning.
    EXPECT_EQ(continued.Chapters[0].Scenes[0].WordCount, 7);
    EXPECT_EQ(continued.Warnings, (std::vector<std::string>{"A page break without a chapter heading was treated as "
                                                            "a continuation of the previous chapter."}));
}

TEST(ManuscriptDocxParserTest, FindsTheMainPartThroughTheRelationships) {
    // The main part lies outside the usual word/ folder, so only the relationship can lead to it.
    const auto m = ManuscriptDocxParser::Parse(Package(P("Found it."), "content/main.xml"));
    ASSERT_EQ(m.Chapters.size(), 1u);
    EXPECT_EQ(m.Chapters[0].Scenes[0].FirstLine, "Found it.");

    // Without relationships the usual name word/document.xml is not tried: the result has no
    // chapters, and nothing is thrown.
    ZipMemoryWriter withoutRelationships;
    withoutRelationships.AddText("word/document.xml", kOpening + P("Orphan.") + kClosing);
    EXPECT_TRUE(ManuscriptDocxParser::Parse(withoutRelationships.Finish()).Chapters.empty());
}

TEST(ManuscriptDocxParserTest, ReadsATextBoxOnceFromTheUnderstoodBranch) {
    const std::string box = R"(<w:txbxContent><w:p><w:r><w:t>Boxed.</w:t></w:r></w:p></w:txbxContent>)";
    // `required` is the prefix a reader must understand to take the Choice branch. "wps" leads to
    // the boxed text and "w99" to the Fallback, never to both; the box's paragraph comes after the
    // one that anchors it.
    const auto anchored = [&](const std::string& required) {
        return R"(<w:p><w:r><w:t>Anchor.</w:t></w:r><w:r><mc:AlternateContent><mc:Choice Requires=")" + required +
               R"("><w:drawing><wps:wsp><wps:txbx>)" + box +
               R"(</wps:txbx></wps:wsp></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>)" +
               R"(<w:txbxContent><w:p><w:r><w:t>Fallback.</w:t></w:r></w:p></w:txbxContent>)" +
               R"(</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>)" + P("After.");
    };
    const auto texts = [](const std::string& body) {
        std::vector<std::string> result;
        for (const auto& p : ManuscriptDocxParser::ExtractParagraphs(Package(body))) result.push_back(p.Text);
        return result;
    };
    EXPECT_EQ(texts(anchored("wps")), (std::vector<std::string>{"Anchor.", "Boxed.", "After."}));
    EXPECT_EQ(texts(anchored("w99")), (std::vector<std::string>{"Anchor.", "Fallback.", "After."}));
}

// A raw deflate segment of `text` ending on a byte boundary (or the final block when `finish`).
std::vector<std::uint8_t> DeflateSegment(const std::string& text, bool finish) {
    // Window bits of -15 give raw deflate without the zlib wrapper, which is what ZIP method 8
    // stores.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is meant for a finishing call, and a flush can add some bytes; the extra 64
    // leave room for that, so one deflate call is enough.
    std::vector<std::uint8_t> out(deflateBound(&stream, text.size()) + 64);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // A full flush ends on a byte boundary and forgets earlier input, so segments can be joined
    // and repeated freely. Only Z_FINISH sets the final-block mark, so that segment must come
    // last.
    deflate(&stream, finish ? Z_FINISH : Z_FULL_FLUSH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Writes the lowest byte first, as ZIP needs: 0x04034b50 in 4 bytes becomes 50 4b 03 04. Bits
// above the given width are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A package whose main part inflates to about two gigabytes of white space inside the body, from a file of a
// couple of megabytes; `declared` is the size its headers claim.
std::vector<std::uint8_t> Bomb(std::uint32_t declared) {
    const std::string name = "word/document.xml";
    const std::string head = std::string(kOpening);
    const std::string filler(1 << 20, ' ');
    const auto headData = DeflateSegment(head, false), fillerData = DeflateSegment(filler, false),
               endData = DeflateSegment("", true);
    std::vector<std::uint8_t> data = headData;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size()));
    const uLong fillerCrc = crc32(0, reinterpret_cast<const Bytef*>(filler.data()), static_cast<uInt>(filler.size()));
    // One compressed segment is repeated: 2047 times 1,048,576 is 2,146,435,072 bytes, just under
    // 2^31, without ever holding that much text.
    for (int i = 0; i < 2047; ++i) {
        data.insert(data.end(), fillerData.begin(), fillerData.end());
        // Derives the checksum of the joined text from the two checksums and the length of the
        // second piece, so the filler is hashed once only.
        crc = crc32_combine(crc, fillerCrc, static_cast<z_off_t>(filler.size()));
    }
    data.insert(data.end(), endData.begin(), endData.end());

    std::vector<std::uint8_t> zip;
    const std::string rels = Relationships("word/document.xml");
    // One stored entry for the relationships, then the bomb, then the central directory.
    struct Entry {
        // Remembers what the central directory has to repeat for each entry. `compressed` is the
        // real byte count, while `size` is whatever the caller claims.
        std::string name;
        std::uint16_t method;
        uLong crc;
        std::uint64_t compressed, size, offset;
    };
    std::vector<Entry> entries;
    auto local = [&](const std::string& entryName, std::uint16_t method, uLong entryCrc,
                     const std::vector<std::uint8_t>& bytes, std::uint64_t size) {
        // Must run before the header is written, since zip.size() is still the entry's offset
        // here.
        entries.push_back({entryName, method, entryCrc, bytes.size(), size, zip.size()});
        Put(zip, 0x04034b50, 4), Put(zip, 20, 2), Put(zip, 0, 2), Put(zip, method, 2), Put(zip, 0, 4);
        Put(zip, entryCrc, 4), Put(zip, bytes.size(), 4), Put(zip, size, 4), Put(zip, entryName.size(), 2);
        Put(zip, 0, 2);
        zip.insert(zip.end(), entryName.begin(), entryName.end());
        zip.insert(zip.end(), bytes.begin(), bytes.end());
    };
    const std::vector<std::uint8_t> relsBytes(rels.begin(), rels.end());
    // Method 0 stores the bytes as they are, so both sizes are equal; the next entry uses method
    // 8, deflate.
    local("_rels/.rels", 0, crc32(0, relsBytes.data(), static_cast<uInt>(relsBytes.size())), relsBytes,
          relsBytes.size());
    local(name, 8, crc, data, declared);
    // Taken before the first directory record, because the end record needs both this offset and
    // the directory's length.
    const std::size_t directory = zip.size();
    for (const auto& e : entries) {
        Put(zip, 0x02014b50, 4), Put(zip, 20, 2), Put(zip, 20, 2), Put(zip, 0, 2), Put(zip, e.method, 2);
        Put(zip, 0, 4), Put(zip, e.crc, 4), Put(zip, e.compressed, 4), Put(zip, e.size, 4);
        Put(zip, e.name.size(), 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 4);
        Put(zip, e.offset, 4);
        zip.insert(zip.end(), e.name.begin(), e.name.end());
    }
    const std::size_t directorySize = zip.size() - directory;
    // The entry count appears twice, once for this disk and once for the whole archive, which is a
    // single disk.
    Put(zip, 0x06054b50, 4), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, entries.size(), 2);
    Put(zip, entries.size(), 2), Put(zip, directorySize, 4), Put(zip, directory, 4), Put(zip, 0, 2);
    return zip;
}

TEST(ManuscriptDocxParserTest, RefusesTextFilesDtdsAndInflationBombs) {
    const std::string text = "just some text";
    // The entity is tiny and expands to ten letters, so the refusal concerns the DTD itself and
    // not its size.
    const std::string doctype = R"(<?xml version="1.0"?><!DOCTYPE w:document [<!ENTITY a "aaaaaaaaaa">]>)"
                                R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                                R"(<w:body><w:p><w:r><w:t>&a;</w:t></w:r></w:p></w:body></w:document>)";
    ZipMemoryWriter withDtd;
    withDtd.AddText("_rels/.rels", Relationships("word/document.xml"));
    withDtd.AddText("word/document.xml", doctype);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"a text file", std::vector<std::uint8_t>(text.begin(), text.end())});
    cases.push_back({"a DTD", withDtd.Finish()});
    cases.push_back({"an honest bomb", Bomb(0x80000000u)});
    // The headers claim 4096 bytes for about two gigabytes, so a check of the declared size alone
    // would let this one through.
    cases.push_back({"a bomb claiming a small size", Bomb(4096)});
    for (const auto& c : cases) {
        // Any exception type counts as a refusal; the label tells which input got through.
        EXPECT_ANY_THROW(ManuscriptDocxParser::Parse(c.bytes)) << c.what;
    }
}

}  // namespace
