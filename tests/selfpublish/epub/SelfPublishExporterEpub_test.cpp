// Whole EPUB books: sections in reading order, resources true to their bytes, and packages that epubcheck and
// file accept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "export/request/ExportErrors.h"
#include "selfpublish/epub/EpubTestBook.h"
#include "selfpublish/epub/SelfPublishExporterEpub.h"
#include "support/EpubCheck.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::selfpublish::epub;
using namespace orv::testing::epub;
using orv::exporting::ExportChapter;
using orv::exporting::ExportRequest;

using orv::testing::Have;
using orv::testing::Shell;

// Exports whole books and checks them at two levels: the sections and resources of the package
// built in memory, and the finished ZIP bytes. FullBook supplies the rich case, with awkward
// titles, missing pictures and mislabelled images, and small requests cover fallbacks and errors.
// The scene-break ornament is a real file on disk that the fixture writes before each test,
// because the request holds only its path. The last test passes finished books to outside tools
// and skips itself where they are not installed.
constexpr const char* kSvgOrnament =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="10"><rect width="40" height="10" fill="#333"/></svg>)";

// A book that uses every kind of section and picture, with texts that need escaping.
ExportRequest FullBook(const fs::path& ornament) {
    ExportRequest request;
    request.Title = "Salt & <Iron>";
    // The stray spaces around both names must be gone from the package's author, which is expected
    // as "Ann O'Neil".
    request.AuthorFirstName = " Ann";
    request.AuthorLastName = "O'Neil ";
    request.FontFamily = "Georgia";
    request.LineHeight = 1.32f;
    request.FontSize = 11;
    request.UseDropCap = true;
    request.CoverImage = JpegUri();
    request.TitlePage.emplace();
    request.TitlePage->Title = "Salt & <Iron>";
    request.TitlePage->Subtitle = "A \"tale\"";
    request.TitlePage->ImagePlacement = 1;
    request.TitlePageImage = PngUri({255, 0, 128, 0});
    // The middle map gets no picture and therefore no section. The others keep their places in the
    // list, so the titles are "Map 1" and "Map 3" and the files map_0.png and map_2.png.
    request.Maps = std::vector<orv::exporting::MapExport>(3);
    (*request.Maps)[0].Image = PngUri({255, 10, 10, 200}, 20, 10);
    (*request.Maps)[0].Caption = "The Reach & beyond";
    (*request.Maps)[2].Image = PngUri({255, 10, 200, 10}, 20, 10);
    request.Copyright = Delta(R"({"ops":[{"insert":"Copyright 2026 & after.\n"}]})");
    request.Dedication = Delta(R"({"ops":[{"insert":"For M.\n"}]})");
    request.SceneBreakType = 0;
    request.SceneBreakValue = ornament.string();
    // The map sorts its keys, so a.webp is numbered 1 and b.png 2. The entry with an empty value
    // adds no resource.
    request.InlineImages = std::map<std::string, std::string>{
        {"inline/a.webp", std::string(kWebpUri)}, {"inline/b.png", JpegUri("image/png")}, {"inline/missing.png", ""}};
    const std::string scene = R"({"ops":[{"insert":"It began \u000b with <&> and more.\n"},)"
                              R"({"insert":{"image":"inline/a.webp"},"attributes":{"size":"small"}},)"
                              R"({"insert":"Second paragraph.\n"}]})";
    ExportChapter first;
    first.Title = "One & Only";
    first.Image = PngUri({255, 1, 2, 3});
    // The empty scene in the middle gives no text of its own, and the scene after it holds just a
    // picture.
    first.Scenes = {Delta(scene), Delta(R"({"ops":[{"insert":"\n"}]})"),
                    Delta(R"({"ops":[{"insert":{"image":"inline/b.png"}},{"insert":"\n"}]})")};
    ExportChapter part;
    part.Title = "Part <One>";
    part.IsActPage = true;
    // The same data URI as the first chapter, so that storing it once can be checked.
    part.Image = first.Image;
    part.Content = Delta(R"({"ops":[{"insert":"Where it turns.\n"}]})");
    ExportChapter blank;
    // Two spaces, not an empty string: the heading must keep them, while the navigation needs a
    // name that can be read.
    blank.Title = "  ";
    blank.Scenes = {Delta(scene)};
    request.Chapters = {first, part, blank};
    // The second section has a title but no text and drops out of the book. The third has text but
    // no title and stays.
    request.BackMatter = std::vector<orv::exporting::ExportBackMatterSection>{
        {"Afterword", Delta(R"({"ops":[{"insert":"Thanks.\n"}]})")},
        {"Empty", Delta(R"({"ops":[{"insert":"\n"}]})")},
        {std::nullopt, Delta(R"({"ops":[{"insert":"Untitled notes.\n"}]})")}};
    request.GlossaryEntries = std::vector<orv::wire::GlossaryEntry>(1);
    (*request.GlossaryEntries)[0].Word = "aether & air";
    (*request.GlossaryEntries)[0].PartOfSpeech = "noun";
    (*request.GlossaryEntries)[0].Definition = "The upper air.\nStill air.";
    return request;
}

class SelfPublishExporterEpubTest : public ::testing::Test {
protected:
    void SetUp() override {
        ornament = folder / "ornament.svg";
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before any test reads it.
        std::ofstream(ornament) << kSvgOrnament;
    }
    orv::testing::TempFolder folder;
    fs::path ornament;
    SelfPublishExporterEpub exporter;
};

TEST_F(SelfPublishExporterEpubTest, SectionsFollowTheBookInReadingOrder) {
    const EpubPackage package = exporter.BuildPackage(FullBook(ornament));
    // The three lists are filled side by side, so one index means the same section in each of
    // them.
    std::vector<std::string> titles;
    std::vector<std::string> sheets;
    std::vector<std::string> labels;
    for (const auto& section : package.Sections()) {
        titles.push_back(section.Title);
        sheets.push_back(section.StyleSheet);
        // Differs from the title only where the title is blank. "Chapter 3" counts the part page
        // as the second chapter, and "Section 11" counts every section from the cover on.
        labels.push_back(section.NavigationLabel());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Cover", "Title", "Map 1", "Map 3", "Copyright", "Dedication",
                                                "One & Only", "Part <One>", "  ", "Afterword", "", "Glossary"}));
    EXPECT_EQ(labels[8], "Chapter 3");    // a blank chapter title is named in the navigation only
    EXPECT_EQ(labels[10], "Section 11");  // as is a back-matter section without a title
    // Back matter shares the front sheet; chapters and parts use the book sheet.
    EXPECT_EQ(sheets,
              (std::vector<std::string>{"cover.css", "front.css", "front.css", "front.css", "front.css", "front.css",
                                        "book.css", "book.css", "book.css", "front.css", "front.css", "glossary.css"}));
    EXPECT_EQ(package.Title(), "Salt & <Iron>");
    EXPECT_EQ(package.Author(), "Ann O'Neil");
    EXPECT_TRUE(package.Sections()[4].Body.starts_with(R"(<div class="fine-print"><p class="body-text">Copyright)"));
    EXPECT_NE(package.Sections()[8].Body.find(R"(<h1 id="chapter3" class="chapter-title chapter-title-first">  </h1>)"),
              std::string::npos);

    std::vector<std::string> names;
    for (const auto& resource : package.Resources()) names.push_back(resource.Name + " " + resource.MediaType);
    // The order is part of the check: four sheets first, then inline pictures and the ornament,
    // then the pictures of cover, title page, maps and chapters as their sections come up, and the
    // glossary sheet last.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "default.css text/css", "cover.css text/css", "front.css text/css", "book.css text/css",
                         // The WebP is converted, and a JPEG that claims to be a PNG keeps its true type.
                         "inline_image_1.png image/png", "inline_image_2.jpg image/jpeg", "scene_break.png image/png",
                         "cover.jpg image/jpeg", "title_page_image.png image/png", "map_0.png image/png",
                         "map_2.png image/png",
                         // One chapter picture shared by two chapters is stored once.
                         "chapter_image_1.png image/png", "glossary.css text/css"}));
    // Index 6 is "One & Only", the first chapter, after the cover, title page, two maps and two
    // text sections.
    const std::string& chapter = package.Sections()[6].Body;
    EXPECT_NE(chapter.find("It began \n with &lt;&amp;&gt; and more."), std::string::npos) << chapter;
    EXPECT_NE(chapter.find(R"(<div class="scene-break"><img src="scene_break.png" alt="Scene break" /></div>)"),
              std::string::npos);
    EXPECT_NE(chapter.find(R"(<p class="body-text drop-cap">It began)"), std::string::npos);
}

TEST_F(SelfPublishExporterEpubTest, NamesFallBackForMissingAuthorAndTitle) {
    ExportRequest request;
    request.Title.reset();
    const EpubPackage package = exporter.BuildPackage(request);
    EXPECT_EQ(package.Title(), "Untitled");
    EXPECT_EQ(package.Author(), "Unknown");
    EXPECT_TRUE(package.Sections().empty());
    // The four are the default, cover, front and book sheets, which are added even when no section
    // uses them.
    EXPECT_EQ(package.Resources().size(), 4u);  // no glossary sheet without entries

    // A single map is just "Map", and the table-of-contents option adds no section: readers build their own.
    request.Maps = std::vector<orv::exporting::MapExport>(1);
    (*request.Maps)[0].Image = PngUri();
    request.IncludeTableOfContents = true;
    const EpubPackage withMap = exporter.BuildPackage(request);
    // ASSERT stops the test here, because the next line reads the first section.
    ASSERT_EQ(withMap.Sections().size(), 1u);
    EXPECT_EQ(withMap.Sections()[0].Title, "Map");
}

TEST_F(SelfPublishExporterEpubTest, OrnamentsBecomeRealPngsAndMissingOnesFail) {
    ExportRequest request;
    request.SceneBreakType = 0;
    const fs::path jpeg = folder / "ornament.png";  // a JPEG under a PNG name
    const auto bytes = orv::imaging::EncodeJpeg(Filled(30, 10, {255, 0, 0, 0}));
    // Binary mode keeps the JPEG bytes from being altered by line-end translation on platforms
    // that do it.
    std::ofstream(jpeg, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // One ornament has to be drawn from SVG, the other converted from JPEG, and both must come out
    // under the same resource name.
    for (const fs::path& path : {ornament, jpeg}) {
        request.SceneBreakValue = path.string();
        const EpubPackage package = exporter.BuildPackage(request);
        // The request holds no other pictures or glossary, so the ornament follows the four sheets
        // as the last resource.
        const auto& resource = package.Resources().back();
        ASSERT_EQ(resource.Name, "scene_break.png");
        // Reads the format from the bytes, since the name and media type alone would not show an
        // unconverted JPEG.
        const auto info = orv::imaging::ReadImageInfo(resource.Bytes);
        ASSERT_TRUE(info) << path;
        EXPECT_EQ(info->format, orv::imaging::ImageFormat::Png) << path;
    }
    request.SceneBreakValue = (folder / "gone.png").string();
    EXPECT_THROW(exporter.BuildPackage(request), orv::exporting::FileNotFoundError);
    // The missing ornament has to go first; otherwise its error could hide the one expected from
    // the cover.
    request.SceneBreakValue.reset();
    request.CoverImage = "data:image/png;base64";  // no comma
    EXPECT_THROW(exporter.BuildPackage(request), std::invalid_argument);
}

TEST_F(SelfPublishExporterEpubTest, PackageIsCompleteWithMimetypeStoredFirst) {
    // An EPUB reader may identify the file by fixed offsets, so the test reads the raw bytes
    // instead of going through the ZIP reader. The sum behind the next check is a 30-byte local
    // header, 8 bytes of name and 20 of content, which makes 58.
    const auto bytes = exporter.Export(FullBook(ornament));
    // The first local header names "mimetype", stored (method 0), and its content follows at once.
    ASSERT_GT(bytes.size(), 58u);
    EXPECT_EQ(std::string(bytes.begin() + 30, bytes.begin() + 38), "mimetype");
    // Bytes 8 and 9 hold the compression method, low byte first.
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), 0);
    // Bytes 28 and 29 give the length of the extra field, which lies between name and content and
    // moves the content back by that much.
    const std::size_t extra = bytes[28] | (bytes[29] << 8);
    EXPECT_EQ(std::string(bytes.begin() + 38 + extra, bytes.begin() + 58 + extra), "application/epub+zip");

    const auto files = PackageFiles(bytes);
    const std::string& opf = files.at("OEBPS/content.opf");
    EXPECT_NE(opf.find("<dc:title>Salt &amp; &lt;Iron&gt;</dc:title>"), std::string::npos) << opf;
    EXPECT_NE(opf.find("<dc:creator>Ann O'Neil</dc:creator>"), std::string::npos);
    EXPECT_NE(opf.find("<dc:language>en</dc:language>"), std::string::npos);
    // The identifier and the modification time differ between exports, so only their shape is
    // matched.
    EXPECT_TRUE(std::regex_search(opf, std::regex(R"(<dc:identifier id="book-id">urn:uuid:[0-9a-f-]{36}<)")));
    EXPECT_TRUE(std::regex_search(opf, std::regex(R"(property="dcterms:modified">\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ<)")));
    EXPECT_NE(files.at("OEBPS/nav.xhtml").find(">Part &lt;One&gt;</a>"), std::string::npos);
    EXPECT_NE(files.at("OEBPS/nav.xhtml").find(">Chapter 3</a>"), std::string::npos);
    EXPECT_NE(files.at("OEBPS/toc.ncx").find("<text>One &amp; Only</text>"), std::string::npos);
    // Every file but the container's own is in the manifest, and every manifest entry is in the package.
    std::set<std::string> listed;
    // The custom delimiter is needed because the pattern itself contains )" and would end a plain
    // raw string early.
    const std::regex href(R"re(href="([^"]+)")re");
    for (auto it = std::sregex_iterator(opf.begin(), opf.end(), href); it != std::sregex_iterator(); ++it) {
        // Links in the package document are relative to its own folder, so the folder is put in
        // front to match the archive names.
        listed.insert("OEBPS/" + (*it)[1].str());
    }
    std::set<std::string> present;
    for (const auto& [name, text] : files) {
        if (name != "mimetype" && name != "META-INF/container.xml" && name != "OEBPS/content.opf") present.insert(name);
    }
    // Comparing the two sets finds both a file the manifest forgot and a manifest entry without a
    // file.
    EXPECT_EQ(listed, present);
    for (const auto& [name, text] : files) {
        // XML itself defines no nbsp entity, so the markup has to use the numeric form &#160;
        // instead.
        EXPECT_EQ(text.find("&nbsp;"), std::string::npos) << name;
    }
}

// epubcheck starts a JVM, so each book is checked once; file then reads every manifest item's bytes.
TEST_F(SelfPublishExporterEpubTest, EpubcheckAndFileAcceptEveryBook) {
    // epubcheck judges the book, unzip unpacks it for file; if one of them is missing, the whole
    // test is skipped rather than failed.
    if (!orv::testing::HaveEpubcheck() || !Have("file") || !Have("unzip")) {
        GTEST_SKIP() << "epubcheck, file or unzip missing";
    }
    // Blank scene breaks are checked end to end through the export command.
    const std::vector<std::pair<std::string, ExportRequest>> books = {{"full", FullBook(ornament)},
                                                                      {"empty", ExportRequest{}}};
    // The full book reaches every kind of section, while the empty request shows that a book
    // without content still passes.
    for (const auto& [name, request] : books) {
        const fs::path book = folder / (name + ".epub");
        const auto bytes = exporter.Export(request);
        std::ofstream(book, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const auto check = orv::testing::RunEpubcheck(book);
        EXPECT_TRUE(check.Clean()) << name << "\n" << check.Report;

        const fs::path unpacked = folder / name;
        // -o overwrites without asking, so the command cannot stop at a prompt.
        Shell("unzip -q -o '" + book.string() + "' -d '" + unpacked.string() + "'");
        const std::string opf = PackageFiles(bytes).at("OEBPS/content.opf");
        // The pattern relies on the attribute order id, href, media-type in the manifest items.
        const std::regex item(R"re(<item id="[^"]+" href="([^"]+)" media-type="([^"]+)")re");
        for (auto it = std::sregex_iterator(opf.begin(), opf.end(), item); it != std::sregex_iterator(); ++it) {
            // file has no names for the package's markup types: it calls XHTML and NCX XML and CSS plain text.
            static const std::map<std::string, std::string> kSniffedAs = {{"application/xhtml+xml", "text/xml"},
                                                                          {"application/x-dtbncx+xml", "text/xml"},
                                                                          {"text/css", "text/plain"}};
            // Picture types are expected exactly as the manifest states them, so a JPEG listed as
            // PNG would fail here; the markup types are first mapped to what file reports.
            std::string expected = (*it)[2].str();
            if (const auto markup = kSniffedAs.find(expected); markup != kSniffedAs.end()) expected = markup->second;
            const std::string sniffed =
                Shell("file -b --mime-type '" + (unpacked / "OEBPS" / (*it)[1].str()).string() + "'");
            // The command's output ends with a line feed, which is added to the expected type.
            EXPECT_EQ(sniffed, expected + "\n") << name << " " << (*it)[1].str();
        }
    }
}

}  // namespace
