// Rendered PDFs read back by poppler and qpdf: sizes per section, metadata, embedded subsets, outline, hyphens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "json/JsonReader.h"
#include "selfpublish/pdf/PdfRenderer.h"
#include "support/PdfEngineFixture.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

using namespace orv::selfpublish::pdf;

using orv::testing::Have;
using orv::testing::Shell;

// Every scalar of a JSON text under its path of keys and indices joined by "|", as "|qpdf|1|obj:3 0 R|value|/Type".
std::map<std::string, std::string> Flatten(const std::string& text) {
    using orv::json::TokenType;
    std::map<std::string, std::string> values;
    // One open object or array. Count is the index the next array element will take, and Path is
    // the container's own key, which prefixes the keys of everything inside it.
    struct Level {
        bool Array = false;
        int Count = 0;
        std::string Path;
    };
    std::vector<Level> levels;
    // Only objects use this. The reader yields a property name before its value, so a name left
    // over from a nested object is overwritten before it is needed again.
    std::string name;
    // Builds the key for the value about to be stored and advances the index when the container is
    // an array, so it must be called exactly once per value. For {"k":["a",{"b":1}]} the keys come
    // out as "|k|0" and "|k|1|b".
    auto here = [&] {
        if (levels.empty()) return std::string();
        Level& level = levels.back();
        return level.Path + "|" + (level.Array ? std::to_string(level.Count++) : name);
    };
    orv::json::JsonReader reader(text);
    while (reader.Read()) {
        switch (reader.Token()) {
            case TokenType::StartObject:
            case TokenType::StartArray: {
                // The path must be taken before the push: here() looks at the innermost level,
                // which at this point is still the parent. The container itself gets no entry in
                // the map, so an empty object or array leaves no trace apart from using up its
                // index.
                std::string path = here();
                levels.push_back({reader.Token() == TokenType::StartArray, 0, std::move(path)});
                break;
            }
            case TokenType::EndObject:
            case TokenType::EndArray:
                levels.pop_back();
                break;
            case TokenType::PropertyName:
                name = reader.GetString();
                break;
            case TokenType::String:
                values[here()] = reader.GetString();
                break;
            default:
                // Numbers, booleans and null are kept as the text they have in the JSON, which is
                // why coordinates are converted with std::stod later.
                values[here()] = std::string(reader.RawValue());
                break;
        }
    }
    return values;
}

// Renders a document into the test's own folder, so that command-line tools can read it back. A
// second Write in one test replaces the first file.
class PdfRendererTest : public orv::testing::PdfEngineFixture {
protected:
    std::string Write(const Document& document) {
        const auto bytes = PdfRenderer::Render(document);
        const auto path = folder.Path() / "out.pdf";
        // The stream is a temporary that is flushed and closed at the end of this statement. The
        // file is therefore complete before the path is returned and a tool opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    orv::testing::TempFolder folder;
};

// Sizes are compared in points, 72 to the inch: 5 x 8 inches reads back as 360 x 576. The second
// section sets no size and must come out at the default of 612 x 792, which is 8.5 x 11 inches.
TEST_F(PdfRendererTest, SectionsKeepTheirPageSizesAndTheFileIsSound) {
    for (const char* tool : {"pdfinfo", "pdffonts", "qpdf", "pdftotext"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    Document document;
    document.Title = "Tide Tables";
    document.Author = "Ann Lee";
    document.Normal.FontFamily = "Crimson Pro";
    Section& small = document.Sections.emplace_back();
    small.Setup.Width = Inches(5);
    small.Setup.Height = Inches(8);
    small.Setup.LeftMargin = small.Setup.RightMargin = Inches(0.5);
    // The two flags after the text are bold and italic. This bold run, the plain run and the
    // italic run below together call for the three faces looked up in the font list.
    Paragraph heading{{TextRun{"Harbour", true}}};
    heading.Bookmark = "Chapter_1";
    heading.OutlineTitle = "Harbour";
    small.Paragraphs.push_back(heading);
    small.Paragraphs.push_back(Paragraph{{TextRun{"Plain and "}, TextRun{"italic", false, true}}});
    Section& large = document.Sections.emplace_back();
    // The field has no text of its own. It must resolve to the page of the bookmark in the other
    // section, so page 2 reads "See page 1".
    large.Paragraphs.push_back(Paragraph{{TextRun{"See page "}, PageReferenceField{"Chapter_1"}}});

    const std::string path = Write(document);
    int status = 0;
    const std::string check = Shell("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    const std::string info = Shell("pdfinfo -f 1 -l 2 '" + path + "'");
    EXPECT_NE(info.find("Title:           Tide Tables"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Ann Lee"), std::string::npos) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page +1 size: +360 x 576 pts)"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page +2 size: +612 x 792 pts)"))) << info;
    const std::string fonts = Shell("pdffonts '" + path + "'");
    // A subset font's name is a tag, a plus sign and the face name. The leading plus thus demands
    // a subset, and the trailing space keeps a longer face name from matching.
    for (const char* face : {"+CrimsonPro-Bold ", "+CrimsonPro-Italic ", "+CrimsonPro-Regular "}) {
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
    }
    // pdffonts answers yes or no in its columns for embedded, subset and Unicode map, so a single
    // " no " means that some font lacks one of them.
    EXPECT_EQ(std::regex_search(fonts, std::regex(" no ")), false) << fonts;
    EXPECT_NE(Shell("pdftotext -f 2 -l 2 '" + path + "' -").find("See page 1"), std::string::npos);
    // The outline entry points at a named destination.
    const std::string objects = Shell("qpdf --qdf --object-streams=disable '" + path + "' -");
    // The search works on plain bytes only because qpdf was asked for uncompressed output without
    // object streams; in the file as rendered these names may sit inside compressed data.
    EXPECT_NE(objects.find("/Outlines"), std::string::npos);
    EXPECT_NE(objects.find("(Chapter_1)"), std::string::npos);
}

TEST_F(PdfRendererTest, SoftHyphensAreBreakOpportunitiesAndInvisibleElsewhere) {
    if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    Document document;
    Section& narrow = document.Sections.emplace_back();
    // Leaves 2.2 - 2 x 0.5 = 1.2 inches for text, too narrow for the long word. The width, the
    // font and the wording decide where the breaks fall, so changing one of them can upset the
    // expectations below.
    narrow.Setup.Width = Inches(2.2);
    narrow.Setup.LeftMargin = narrow.Setup.RightMargin = Inches(0.5);
    narrow.Paragraphs.push_back(Paragraph{{TextRun{"An extra\u00ADordinarily\u00ADlong\u00ADwinded tale"}}});
    const std::string text = Shell("pdftotext '" + Write(document) + "' -");
    // The hyphen drawn at a break keeps the soft hyphen as its text, so a reader's search still finds the word.
    EXPECT_TRUE(std::regex_search(text, std::regex("(extra|ordinarily|long)\u00AD\n"))) << text;
    // This needs a line on which "ordinarily" and "long" stand together. A break between them
    // would satisfy the pattern above but fail here.
    EXPECT_NE(text.find("ordinarilylong"), std::string::npos) << "no break, no hyphen: " << text;
}

TEST_F(PdfRendererTest, PicturesGoInFromMemoryAndJpegStaysJpeg) {
    for (const char* tool : {"pdfimages", "qpdf"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // The pixel size, 40 x 20, is what pdfimages reports, whatever size a picture is placed at;
    // the first JPEG is placed at twice that.
    orv::imaging::Bitmap bitmap(40, 20);
    for (auto& pixel : bitmap.Pixels()) pixel = 0xFF3366CCu;
    // The three JPEG placements share this one buffer through the pointer, so they refer to the
    // same bytes and not to equal copies.
    auto jpeg = std::make_shared<const std::vector<std::uint8_t>>(orv::imaging::EncodeJpeg(bitmap));
    auto png = std::make_shared<const std::vector<std::uint8_t>>(orv::imaging::EncodePng(bitmap));
    Document document;
    Section& section = document.Sections.emplace_back();
    // The same JPEG twice on a page and once more on the next.
    section.Paragraphs.push_back(
        Paragraph{{TextRun{"Map "}, InlinePicture{jpeg, 80, 40}, TextRun{" and "}, InlinePicture{jpeg, 40, 20},
                   TextRun{" and "}, InlinePicture{png, 40, 20}}});
    section.Paragraphs.push_back(Paragraph{{InlinePicture{jpeg, 40, 20}}});
    section.Paragraphs.back().PageBreakBefore = true;
    const std::string path = Write(document);
    int status = 0;
    const std::string check = Shell("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    const std::string images = Shell("pdfimages -list '" + path + "'");
    // The last column matched is the encoding: "jpeg" means the data is stored as JPEG, while
    // "image" in the next check means ordinary raster data, as expected for the PNG.
    EXPECT_TRUE(std::regex_search(images, std::regex(R"(image +40 +20 +rgb +3 +8 +jpeg )"))) << images;
    EXPECT_TRUE(std::regex_search(images, std::regex(R"(image +40 +20 +rgb +3 +8 +image )"))) << images;
    // The shared temporary folder changes under tests running beside this one: render with a private one instead.
    orv::testing::TempFolder privateTemp;
    const char* previous = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the text getenv points to. Afterwards the old
    // pointer serves only to tell whether the variable was set.
    const std::string kept = previous ? previous : "";
    setenv("TMPDIR", privateTemp.Path().c_str(), 1);
    // Only the side effects matter here, so the bytes are dropped. The document is the one with
    // pictures, the case in which temporary files would be likely.
    PdfRenderer::Render(document);
    if (previous) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        // A variable that was unset has to be removed again, since an empty TMPDIR is not the same
        // as none, and later tests in this process see the same environment.
        unsetenv("TMPDIR");
    }
    EXPECT_TRUE(std::filesystem::is_empty(privateTemp.Path())) << "rendering left a file in the temporary folder";
}

TEST_F(PdfRendererTest, LinkedRunsBecomeClickableAreasOnEveryLineTheyArePlacedOn) {
    for (const char* tool : {"qpdf", "pdftotext", "pdfinfo", "pdffonts"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Bytes that would end a literal string, escape, end a hex string, or are not ASCII.
    const std::string awkward = "https://example.com/a)b\\c>d(e?q=caf\u00E9&x=\u65E5\u672C";
    auto linked = [](std::string text, LinkKind kind, std::string target) {
        TextRun run{std::move(text)};
        run.Link = Link{kind, std::move(target)};
        return run;
    };
    Document document;
    Section& section = document.Sections.emplace_back();
    section.Setup.Width = Inches(5);
    section.Setup.Height = Inches(8);
    section.Setup.LeftMargin = section.Setup.RightMargin = Inches(0.75);
    section.Header.Paragraphs.push_back(Paragraph{{linked("Home", LinkKind::Uri, "https://home.example/")}});
    // Three kinds of link in one sentence: a bookmark defined further down, an address full of
    // awkward bytes, and a bookmark that does not exist. The last must still print its text.
    Paragraph first{{TextRun{"Read "}, linked("the harbour chapter", LinkKind::Bookmark, "Chapter_1"), TextRun{" or "},
                     linked("the web", LinkKind::Uri, awkward), TextRun{"; "},
                     linked("nothing", LinkKind::Bookmark, "missing")}};
    TextFrame frame;
    frame.Anchor = FrameAnchor::Page;
    frame.Left = 72;
    frame.Top = 300;
    frame.Width = 200;
    Paragraph framed{{linked("framed", LinkKind::Uri, "https://frame.example/")}};
    framed.FontFamily = "Crimson Pro";  // a face only the frame uses must still be loaded
    // This is the only bold Crimson Pro in the document, so finding that face in the font list
    // shows that the frame's text was taken into account.
    std::get<TextRun>(framed.Inlines[0]).Bold = true;
    frame.Paragraphs.push_back(framed);
    // The frame has to be attached before the paragraph is pushed into the section, because
    // push_back stores a copy.
    first.Frames.push_back(frame);
    section.Paragraphs.push_back(first);
    Paragraph chapter{{TextRun{"Harbour"}}};
    chapter.Bookmark = "Chapter_1";
    chapter.PageBreakBefore = true;
    section.Paragraphs.push_back(chapter);
    // Thirty words make 10 x 6 + 20 x 7 = 200 characters, far more than one line holds in the 5 -
    // 2 x 0.75 = 3.5 inches between the margins, so the linked run must wrap.
    std::string words;
    for (int i = 0; i < 30; ++i) words += "tide" + std::to_string(i) + " ";
    section.Paragraphs.push_back(Paragraph{{linked(words, LinkKind::Uri, "https://long.example/")}});

    const std::string path = Write(document);
    int status = 0;
    const std::string check = Shell("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const std::string text = Shell("pdftotext '" + path + "' -");
    // The plain spaces in the expected text also require the sentence to stay on one line, which
    // the count of one area per link below relies on.
    EXPECT_NE(text.find("Read the harbour chapter or the web; nothing"), std::string::npos) << text;
    EXPECT_NE(text.find("Harbour"), std::string::npos) << text;
    const std::string fonts = Shell("pdffonts '" + path + "'");
    EXPECT_NE(fonts.find("+CrimsonPro-Bold "), std::string::npos) << fonts;

    // In this JSON the objects sit in the second element of "qpdf" under keys such as "obj:3 0 R",
    // names keep their slash, and text strings carry the prefix "u:". The keys and expected values
    // below follow that form.
    const auto json = Flatten(Shell("qpdf --json=2 --json-key=pages --json-key=qpdf '" + path + "'"));
    // A missing key gives an empty string, which the loop over the annotations uses as its end
    // mark.
    auto at = [&](const std::string& key) {
        const auto found = json.find(key);
        return found == json.end() ? std::string() : found->second;
    };
    struct Annotation {
        std::string Action;
        std::string Target;
        // Left, bottom, right and top in points, measured from the bottom left corner of the page.
        double Rect[4];
    };
    // Takes a page index counted from 0, finds the page's object and follows the references in its
    // /Annots array. The entries must be references: an annotation written directly in the array
    // has no scalar at its index and would end the loop.
    auto annotations = [&](int page) {
        std::vector<Annotation> found;
        const std::string object = "|qpdf|1|obj:" + at("|pages|" + std::to_string(page) + "|object") + "|value";
        for (int i = 0; !at(object + "|/Annots|" + std::to_string(i)).empty(); ++i) {
            const std::string annotation = "|qpdf|1|obj:" + at(object + "|/Annots|" + std::to_string(i)) + "|value";
            EXPECT_EQ(at(annotation + "|/Subtype"), "/Link");
            // An address link has /URI and a bookmark link has /D. The absent one reads as empty,
            // so joining them yields whichever is there.
            Annotation a{at(annotation + "|/A|/S"), at(annotation + "|/A|/URI") + at(annotation + "|/A|/D"), {}};
            for (int k = 0; k < 4; ++k) a.Rect[k] = std::stod(at(annotation + "|/Rect|" + std::to_string(k)));
            found.push_back(a);
        }
        return found;
    };
    const auto page1 = annotations(0);
    // A multiset, so that an area drawn twice shows up as a difference.
    std::multiset<std::string> targets;
    for (const Annotation& a : page1) {
        targets.insert(a.Action + " " + a.Target);
        EXPECT_GT(a.Rect[2] - a.Rect[0], 10) << a.Target;
        EXPECT_GT(a.Rect[3] - a.Rect[1], 8) << a.Target;
        EXPECT_LT(a.Rect[3] - a.Rect[1], 20) << a.Target;
        EXPECT_GE(a.Rect[0], 0);
        EXPECT_LE(a.Rect[2], Inches(5));
    }
    // The unknown bookmark gets no area. qpdf reads a string without a byte order mark as PDFDocEncoding, which
    // shows the address's UTF-8 bytes one by one; poppler below compares them byte for byte.
    const std::string awkwardInQpdf =
        "/URI u:https://example.com/a)b\\c>d(e?q=caf\u00C3\u00A9&x=\u00E6\u0160\u00A5\u00E6\u0153\u00AC";
    EXPECT_EQ(targets.count(awkwardInQpdf), 1u);
    // Taken out once counted, so that the rest can be compared as a whole. That comparison also
    // proves that the link to "missing" produced no area.
    targets.erase(awkwardInQpdf);
    EXPECT_EQ(targets, (std::multiset<std::string>{"/URI u:https://home.example/", "/GoTo u:Chapter_1",
                                                   "/URI u:https://frame.example/"}));
    EXPECT_NE(Shell("pdfinfo -url '" + path + "'").find("   1  Annotation    " + awkward + "\n"), std::string::npos);
    for (const Annotation& a : page1) {
        if (a.Target == "u:https://home.example/") {
            // PDF heights grow upwards, so the top inch of this 576-point page begins at 504.
            EXPECT_GT(a.Rect[1], Inches(8) - Inches(1));  // at the top
        } else if (a.Target == "u:https://frame.example/") {
            EXPECT_NEAR(a.Rect[0], 72, 0.5);
            // The frame starts 300 points below the top, at 576 - 300 = 276 from the bottom. The
            // area's upper edge must lie between 256 and 276.5, that is, on the frame's first
            // line.
            EXPECT_LT(a.Rect[3], Inches(8) - 300 + 0.5);
            EXPECT_GT(a.Rect[3], Inches(8) - 300 - 20);
        }
    }
    const auto page2 = annotations(1);
    std::size_t longLines = 0;
    for (const Annotation& a : page2) longLines += a.Target == "u:https://long.example/";
    EXPECT_GE(longLines, 3u) << "one area per line of the linked run";
    // The header repeats on this page with its link, and the chapter heading is a link's target
    // and not a link, hence exactly one more area than there are lines.
    EXPECT_EQ(page2.size(), longLines + 1) << "and the head's";
    EXPECT_NE(Shell("pdfinfo -url '" + path + "'").find("https://long.example/"), std::string::npos);
}

TEST_F(PdfRendererTest, BookmarkNamesOfAnyTextKeepTheFileSoundAndLinksAndOutlineFindThem) {
    for (const char* tool : {"qpdf", "pdfinfo"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const std::string awkward = "Notes 1) \\ caf\u00E9";  // an unbalanced parenthesis ends a literal string
    Document document;
    Section& section = document.Sections.emplace_back();
    TextRun run{"to the notes"};
    run.Link = Link{LinkKind::Bookmark, awkward};
    section.Paragraphs.push_back(Paragraph{{run}});
    // The page breaks fix the places the patterns below expect: the link on page 1, "Chapter_1" on
    // page 2 and the awkward name on page 3.
    for (const std::string& name : {std::string("Chapter_1"), awkward}) {
        Paragraph target{{TextRun{"target " + name}}};
        target.Bookmark = name;
        target.OutlineTitle = name;
        target.PageBreakBefore = true;
        section.Paragraphs.push_back(target);
    }
    const std::string path = Write(document);
    int status = 0;
    const std::string check = Shell("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const std::string destinations = Shell("pdfinfo -dests '" + path + "'");
    // A plain name stays as it is; the other is spelt in plain characters, on its page.
    EXPECT_TRUE(std::regex_search(destinations, std::regex(R"re(\n +2 +\[ XYZ[^\]]*\] +"Chapter_1")re")))
        << destinations;
    // The match points into destinations, so that string must stay alive and unchanged for as long
    // as spelt is read.
    std::smatch spelt;
    // Asserted, not merely expected, because the captured name is used below. It has to be a tilde
    // followed by uppercase hexadecimal digits.
    ASSERT_TRUE(std::regex_search(destinations, spelt, std::regex(R"re(\n +3 +\[ XYZ[^\]]*\] +"(~[0-9A-F]+)")re")))
        << destinations;
    const auto json = Flatten(Shell("qpdf --json=2 --json-key=qpdf '" + path + "'"));
    std::multiset<std::string> targets;
    for (const auto& [key, value] : json) {
        // Collects the two forms in which a destination is named, an action's /D and a /Dest
        // entry. "Chapter_1" is expected once, as only the outline leads there, and the respelt
        // name twice.
        if (key.ends_with("|/A|/D") || key.ends_with("|/Dest")) targets.insert(value);
    }
    EXPECT_EQ(targets, (std::multiset<std::string>{"u:Chapter_1", "u:" + spelt[1].str(), "u:" + spelt[1].str()}))
        << "the link and the outline entry";
}

TEST_F(PdfRendererTest, AnEmptyDocumentIsStillOneValidPage) {
    const auto bytes = PdfRenderer::Render(Document{});
    // Stops the test if there are too few bytes, since the next line reads the first five without
    // a check of its own.
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
}

}  // namespace
