// The world-building exports through the dev CLI on a fresh home: the files read back by unzip, xmllint and file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/images/Base64.h"
#include "app/manuscript/SceneCliSession.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "json/BraskJsonOptions.h"
#include "json/Codec.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "wire/records/Character.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// Builds small worlds through the CLI session, exports their items to DOCX, and reads the files
// back with command-line tools. Each test scripts the save dialogs before its session starts, and
// the answers are used up in order, so the order of the export calls decides which file each one
// writes. An export that opens no dialog must leave the list alone, or the later files would land
// under the wrong names. UnpackAndLint checks that the parts are well-formed XML and hands back
// the folder whose document.xml the tests search for text, order and picture sizes.
const std::string kCompleted = "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}";
// The code before the tab is 0 here too: a cancelled export is an ordinary reply whose success is
// false, not a failed command.
const std::string kCancelled = "0\t{\"success\":false,\"message\":\"Export cancelled.\"}";

using orv::testing::Have;
using orv::testing::Shell;

// Cuts the code and the tab from a reply, leaving the JSON. Without a tab, find gives npos, adding
// 1 wraps to 0, and the whole reply comes back.
std::string Body(const std::string& reply) {
    return reply.substr(reply.find('\t') + 1);
}

// The picture is one flat colour, since the tests look only at its size in pixels and its format.
std::string PngUri(int width, int height) {
    orv::imaging::Bitmap bitmap(width, height);
    bitmap.Clear({30, 120, 200, 255});
    return "data:image/png;base64," + orv::app::EncodeBase64(orv::imaging::EncodePng(bitmap));
}

orv::wire::FormField Field(const std::string& label, std::int32_t type, const std::string& value) {
    orv::wire::FormField field;
    field.Label = label;
    field.Type = type;
    field.Value = value;
    return field;
}

// Unzips the package and checks every part with xmllint; answers the folder.
fs::path UnpackAndLint(const fs::path& docx, const fs::path& into) {
    Shell("unzip -q -o '" + docx.string() + "' -d '" + into.string() + "'");
    for (const auto& entry : fs::recursive_directory_iterator(into)) {
        // Pictures are told by their folder, word/media, and not by extension. They are not XML,
        // so xmllint would reject them.
        if (!entry.is_regular_file() || entry.path().parent_path().filename() == "media") continue;
        int status = 0;
        const std::string report = Shell("xmllint --noout '" + entry.path().string() + "'", &status);
        EXPECT_EQ(status, 0) << entry.path() << report;
    }
    return into;
}

// Covers the form exports: single items and whole collections, pictures of several sizes, missing
// items and a cancelled dialog.
TEST(WorldExportCommands, FormsWithPicturesReachTheFilesTheDialogNames) {
    for (const char* tool : {"unzip", "xmllint", "file", "convert"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    const fs::path out = folder / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    const fs::path webp = folder / "map.webp";
    if (std::system(("convert -size 30x20 xc:red 'webp:" + webp.string() + "' > /dev/null 2>&1").c_str()) != 0) {
        GTEST_SKIP() << "ImageMagick cannot write WebP here";
    }
    const std::string webpUri = "data:image/webp;base64," + orv::app::EncodeBase64(orv::imaging::ReadFileBytes(webp));

    // Six answers for the six exports that reach a dialog. "wren" has no extension and must become
    // wren.docx, and the null cancels exportAllMagicSystems. The export of id 9999 must not take
    // an answer: it would use up cast.docx and shift every later file by one.
    const std::string dialogs = "[\"" + (out / "wren").string() + "\",\"" + (out / "cast.docx").string() + "\",\"" +
                                (out / "Ember.docx").string() + "\",null,\"" + (out / "vantle.docx").string() +
                                "\",\"" + (out / "words.docx").string() + "\"]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    const auto world = FirstId(session.Call("createWorld", R"({"name":"Saltmere"})"));
    ASSERT_TRUE(world);
    session.Call("openWorldById", "{\"id\":" + std::to_string(*world) + "}");

    // The created character is read into a record, given its fields and sent back whole, so the
    // update carries the same id and name as the stored one.
    auto wren = orv::json::Deserialize<orv::wire::Character>(
        Body(session.Call("createCharacter", R"({"name":"Wren"})")), orv::json::HostOptions());
    // Portrait is small enough to keep its size, Banner is too wide, and Map arrives as WebP. Kit
    // is a list whose first entry contains a comma itself.
    wren.Fields = std::vector<std::optional<orv::wire::FormField>>{
        Field("Portrait", 6, PngUri(200, 100)), Field("Kit", 4, R"(["Smith, John","é"])"),
        Field("Banner", 6, PngUri(1000, 500)), Field("Map", 6, webpUri)};
    const std::string saved =
        session.Call("updateCharacter", "{\"character\":" + orv::json::Serialize(wren, orv::json::HostOptions()) + "}");
    ASSERT_TRUE(saved.starts_with("0\t{")) << saved;
    // Created after Wren and in lower case on purpose. Creation order and plain byte order ('W' is
    // 87, 'a' is 97) would both put Wren first, so only a sort that ignores case lists alder
    // first.
    ASSERT_TRUE(FirstId(session.Call("createCharacter", R"({"name":"alder"})")));
    const auto ember = FirstId(session.Call("createMagicSystem", R"({"name":"Ember"})"));
    ASSERT_TRUE(ember);

    EXPECT_EQ(session.Call("exportCharacter", "{\"id\":" + std::to_string(wren.Id) + "}"), kCompleted);
    EXPECT_EQ(session.Call("exportCharacter", R"({"id":9999})"), kCancelled);  // no dialog for a missing item
    EXPECT_EQ(session.Call("exportAllCharacters", "{}"), kCompleted);
    EXPECT_EQ(session.Call("exportMagicSystem", "{\"id\":" + std::to_string(*ember) + "}"), kCompleted);
    EXPECT_EQ(session.Call("exportAllMagicSystems", "{}"), kCancelled);
    const auto vantle = FirstId(session.Call("createGlossaryEntry", R"({"word":"Vantle"})"));
    ASSERT_TRUE(vantle);
    ASSERT_TRUE(FirstId(session.Call("createGlossaryEntry", R"({"word":"apple"})")));
    EXPECT_EQ(session.Call("exportGlossaryEntry", "{\"id\":" + std::to_string(*vantle) + "}"), kCompleted);
    // A character's id is no glossary entry, so it is treated as a missing item and takes no
    // answer. Otherwise it would use up words.docx and leave none for the export below.
    EXPECT_EQ(session.Call("exportGlossaryEntry", "{\"id\":" + std::to_string(wren.Id) + "}"), kCancelled);
    EXPECT_EQ(session.Call("exportAllGlossaryEntries", "{}"), kCompleted);

    ASSERT_TRUE(fs::exists(out / "wren.docx"));
    ASSERT_TRUE(fs::exists(out / "cast.docx"));
    ASSERT_TRUE(fs::exists(out / "Ember.docx"));

    const fs::path parts = UnpackAndLint(out / "wren.docx", folder / "wren");
    const std::string document = Shell("cat '" + (parts / "word/document.xml").string() + "'");
    // Three of the four fields are pictures, so the drawing ids run from 1 to 3. The list between
    // them uses up no id, and a 4 would mean an extra drawing.
    for (const char* id : {"wp:docPr id=\"1\"", "wp:docPr id=\"2\"", "wp:docPr id=\"3\""}) {
        EXPECT_NE(document.find(id), std::string::npos) << id;
    }
    EXPECT_EQ(document.find("wp:docPr id=\"4\""), std::string::npos);
    // Sizes are in EMU, 914400 to the inch, which at 96 pixels to the inch is 9525 for each pixel.
    // 200 by 100 pixels gives 1905000 by 952500.
    EXPECT_NE(document.find("<wp:extent cx=\"1905000\" cy=\"952500\"/>"), std::string::npos) << document;
    // 1000 pixels would be 9525000 wide, so the picture is brought down to 3657600, which is 4
    // inches. The height follows in proportion: half the width, 1828800.
    EXPECT_NE(document.find("<wp:extent cx=\"3657600\" cy=\"1828800\"/>"), std::string::npos);
    // A small picture is not enlarged: 30 by 20 pixels gives 285750 by 190500.
    EXPECT_NE(document.find("<wp:extent cx=\"285750\" cy=\"190500\"/>"), std::string::npos);
    // The JSON list is joined with a comma and a space. The comma inside "Smith, John" stays as it
    // is, and the accented letter comes through as UTF-8.
    EXPECT_NE(document.find("Smith, John, é"), std::string::npos);
    // The WebP is the third picture, so it is image3, stored as PNG with its size unchanged.
    EXPECT_NE(Shell("file '" + (parts / "word/media/image3.png").string() + "'").find("PNG image data, 30 x 20"),
              std::string::npos);

    // The collection restarts its drawing ids and lists alder before Wren.
    const fs::path cast = UnpackAndLint(out / "cast.docx", folder / "cast");
    const std::string castXml = Shell("cat '" + (cast / "word/document.xml").string() + "'");
    EXPECT_NE(castXml.find("wp:docPr id=\"1\""), std::string::npos);
    EXPECT_LT(castXml.find(">alder<"), castXml.find(">Wren<"));
    UnpackAndLint(out / "Ember.docx", folder / "ember");
    UnpackAndLint(out / "vantle.docx", folder / "vantle");
    const fs::path words = UnpackAndLint(out / "words.docx", folder / "words");
    const std::string wordsXml = Shell("cat '" + (words / "word/document.xml").string() + "'");
    // The title comes before the entries, and apple before Vantle although it was created later
    // and byte order would put the capital first.
    EXPECT_LT(wordsXml.find(">Glossary<"), wordsXml.find(">apple<"));
    EXPECT_LT(wordsXml.find(">apple<"), wordsXml.find(">Vantle<"));

    if (!Have("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const fs::path pdf = folder / "pdf";
    // The conversion shows that a word processor can open the file with pictures. HOME points into
    // the test's folder, so no profile of the user is touched.
    Shell("HOME='" + (folder / "lo").string() + "' soffice --headless --convert-to pdf --outdir '" + pdf.string() +
          "' '" + (out / "wren.docx").string() + "'");
    EXPECT_TRUE(fs::exists(pdf / "wren.pdf"));
}

// Quoted as a JSON string value.
std::string Quoted(const std::string& json) {
    std::string out = "\"";
    for (char c : json) {
        // Only quotes and backslashes are escaped, so the text passed in must hold no raw control
        // characters. The note content below has a backslash and an n, which become two
        // backslashes and an n. Decoding the outer string restores the pair, and the inner JSON
        // then reads it as a line break.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// local-name() matches the text elements without their prefix, since an xmllint XPath given on the
// command line has no namespace prefix bound.
std::string Texts(const fs::path& documentXml) {
    return Shell("xmllint --xpath '//*[local-name()=\"t\"]/text()' '" + documentXml.string() + "'");
}

// Covers items that nest, notes with their own text, and a plot with events. What matters here is
// the order of the texts in each document.
TEST(WorldExportCommands, TreesNotesAndAPlotComeOutInOrder) {
    for (const char* tool : {"unzip", "xmllint"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    orv::testing::TempFolder folder;
    const fs::path home = folder / "home";
    const fs::path out = folder / "out";
    fs::create_directories(home);
    fs::create_directories(out);
    // The names stand in the order of the export calls further down; the n-th export that reaches
    // a dialog writes the n-th file.
    const std::vector<std::string> names = {"harbour.docx", "places.docx", "guild.docx", "groups.docx",
                                            "idea.docx",    "notes.docx",  "heist.docx"};
    std::string dialogs = "[";
    for (const auto& name : names) dialogs += "\"" + (out / name).string() + "\",";
    // The closing null answers the second exportPlot, which therefore reports a cancelled export.
    // It also spares the list a trailing comma.
    dialogs += "null]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    const auto world = FirstId(session.Call("createWorld", R"({"name":"Saltmere"})"));
    ASSERT_TRUE(world);
    session.Call("openWorldById", "{\"id\":" + std::to_string(*world) + "}");

    const auto harbour = FirstId(session.Call("createLocation", R"({"request":{"name":"Harbour"}})"));
    ASSERT_TRUE(harbour);
    ASSERT_TRUE(FirstId(session.Call("createLocation", R"({"request":{"name":"Cliffs"}})")));
    // Quay is created last but sits under Harbour. The expected order Harbour, Quay, Cliffs is
    // therefore neither creation order nor alphabetical: it comes from walking the tree.
    ASSERT_TRUE(FirstId(session.Call(
        "createLocation", "{\"request\":{\"name\":\"Quay\",\"parentLocationId\":" + std::to_string(*harbour) + "}}")));
    const auto guild = FirstId(session.Call("createOrganization", R"({"request":{"name":"Guild"}})"));
    ASSERT_TRUE(guild);
    const auto idea = FirstId(session.Call("createNote", R"({"request":{"name":"Idea"}})"));
    ASSERT_TRUE(idea);
    ASSERT_TRUE(FirstId(session.Call(
        "createNote", "{\"request\":{\"name\":\"Sub idea\",\"parentNoteId\":" + std::to_string(*idea) + "}}")));
    ASSERT_TRUE(session
                    .Call("updateNoteContent", "{\"id\":" + std::to_string(*idea) + ",\"content\":" +
                                                   Quoted(R"({"ops":[{"insert":"Tides turn.\n"}]})") + ",\"cursor\":0}")
                    .starts_with("0\t{\"success\":true"));
    const auto storyline = FirstId(session.Call("createStoryline", R"({"name":"Main"})"));
    ASSERT_TRUE(storyline);
    const auto plot =
        FirstId(session.Call("createPlot", "{\"storylineId\":" + std::to_string(*storyline) + ",\"name\":\"Heist\"}"));
    ASSERT_TRUE(plot);
    // Each event is sent with position 0, yet the plot is expected to list them in the order they
    // were created.
    for (const char* event : {"Gather crew", "Break in", "Escape"}) {
        session.Call("createPlotEvent",
                     "{\"plotId\":" + std::to_string(*plot) + ",\"description\":\"" + event + "\",\"position\":0}");
    }

    EXPECT_EQ(session.Call("exportLocation", "{\"id\":" + std::to_string(*harbour) + "}"), kCompleted);
    EXPECT_EQ(session.Call("exportAllLocations", "{}"), kCompleted);
    EXPECT_EQ(session.Call("exportOrganization", "{\"id\":" + std::to_string(*guild) + "}"), kCompleted);
    EXPECT_EQ(session.Call("exportAllOrganizations", "{}"), kCompleted);
    EXPECT_EQ(session.Call("exportNote", "{\"id\":" + std::to_string(*idea) + "}"), kCompleted);
    EXPECT_EQ(session.Call("exportAllNotes", "{}"), kCompleted);
    EXPECT_EQ(session.Call("exportPlot", "{\"id\":" + std::to_string(*plot) + "}"), kCompleted);
    EXPECT_EQ(session.Call("exportPlot", "{\"id\":" + std::to_string(*plot) + "}"), kCancelled);  // dialog cancelled
    EXPECT_EQ(session.Call("exportNote", R"({"id":9999})"), kCancelled);

    std::vector<std::string> texts;
    for (const auto& name : names) {
        ASSERT_TRUE(fs::exists(out / name)) << name;
        const fs::path parts = UnpackAndLint(out / name, folder / ("parts-" + name));
        texts.push_back(Texts(parts / "word/document.xml"));
    }
    // Each search starts behind the previous match, so a piece that occurs only earlier in the
    // text counts as missing. A fatal assertion in the lambda leaves the lambda alone, and the
    // test goes on with the next document.
    auto inOrder = [](const std::string& text, const std::vector<std::string>& expected) {
        std::size_t at = 0;
        for (const auto& piece : expected) {
            const auto found = text.find(piece, at);
            ASSERT_NE(found, std::string::npos) << "\"" << piece << "\" missing or out of order in: " << text;
            at = found + piece.size();
        }
    };
    EXPECT_EQ(texts[0].find("Quay"), std::string::npos);  // one location alone, without its sub-items
    inOrder(texts[1], {"Locations", "Harbour", "Quay", "Cliffs"});
    inOrder(texts[3], {"Organizations", "Guild"});
    // An exact comparison, so a title or any other extra text would fail it.
    EXPECT_EQ(texts[4], "Tides turn.\n");  // the note's text alone, no title
    inOrder(texts[5], {"Notes", "Idea", "Tides turn.", "Sub idea"});
    inOrder(texts[6], {"Heist", "Events", "Gather crew", "Break in", "Escape"});
    const std::string places = Shell("cat '" + (folder / "parts-places.docx/word/document.xml").string() + "'");
    // Each heading style has to come before its name. Quay sits one level below Harbour and gets
    // Heading3, and Cliffs returns to Heading2.
    inOrder(places, {"Heading2", ">Harbour<", "Heading3", ">Quay<", "Heading2", ">Cliffs<"});
}

}  // namespace
