// The manuscript import end to end through the dev CLI: a LibreOffice-made manuscript parsed, committed, read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/manuscript/SceneCliSession.h"
#include "export/zip/ZipWriter.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

// Drives the manuscript import through one CLI child, from the choice of a file to the stored
// chapters and scenes. The helpers build small .docx packages, and the fixture gives the child a
// fresh home. The answers of the file dialog are queued in an environment variable before the
// child starts, and parseManuscript calls use them up in order, so the order of the calls decides
// which file is read. A successful parse answers an import id, importManuscript spends it, and ids
// taken from one reply feed the next call.
std::string Document(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
           body + "</w:body></w:document>";
}

void WriteDocx(const fs::path& path, const std::string& body) {
    orv::exporting::zip::ZipMemoryWriter writer;
    writer.AddText(
        "_rels/.rels",
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
        R"(</Relationships>)");
    writer.AddText("word/document.xml", Document(body));
    const auto bytes = writer.Finish();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before an import can open the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An HTML manuscript (long-road.html beside it) converted once by LibreOffice, which ends pages with page-break runs.
const fs::path kLibreOfficeNovel = fs::path(ORRINVALE_TEST_DATA) / "manuscript-import" / "long-road-libreoffice.docx";

class ImportCommandsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Home is a subfolder, so the manuscripts can lie beside it and stay out of the folder the
        // child uses as its home.
        home = folder / "home";
        fs::create_directories(home);
    }

    orv::testing::TempFolder folder;
    fs::path home;
};

TEST_F(ImportCommandsEndToEnd, ParsesCommitsAndExpires) {
    // Two different failures: this file is no zip package at all, while empty.docx is a readable
    // package whose body has no paragraphs.
    std::ofstream(folder / "notes.docx") << "just a text file\n";
    WriteDocx(folder / "empty.docx", "");
    fs::copy_file(kLibreOfficeNovel, folder / "novel.docx");
    const std::string novel = "\"" + (folder / "novel.docx").string() + "\"";
    // Six answers for six parses: null is a cancelled dialog, then come the two bad files, then
    // the novel three times for import ids 1, 2 and 3. The paths go into the JSON unescaped, so
    // they must hold no quote or backslash.
    const std::string dialogs = "[null,\"" + (folder / "notes.docx").string() + "\",\"" +
                                (folder / "empty.docx").string() + "\"," + novel + "," + novel + "," + novel + "]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    // The child gets its environment when it is spawned, so the variable must be set before this
    // line and can be removed right after it.
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");

    const auto world = FirstId(session.Call("createWorld", R"({"name":"Harbour"})"));
    ASSERT_TRUE(world);
    session.Call("openWorldById", "{\"id\":" + std::to_string(*world) + "}");

    // A cancelled dialog is not an error: the message stays null and only the cancelled flag is
    // set.
    EXPECT_EQ(session.Call("parseManuscript", "{}"),
              "0\t{\"success\":false,\"cancelled\":true,\"message\":null,\"importId\":0,\"fileName\":null,"
              "\"title\":null,\"author\":null,\"chapterCount\":0,\"sceneCount\":0,\"wordCount\":0,"
              "\"chapters\":null,\"warnings\":null}");
    EXPECT_EQ(session.Call("parseManuscript", "{}"),
              "0\t{\"success\":false,\"cancelled\":false,\"message\":\"The file could not be read. Make sure it is a "
              "valid Word (.docx) document.\",\"importId\":0,\"fileName\":\"notes.docx\",\"title\":null,"
              "\"author\":null,\"chapterCount\":0,\"sceneCount\":0,\"wordCount\":0,\"chapters\":null,"
              "\"warnings\":null}");
    EXPECT_NE(session.Call("parseManuscript", "{}")
                  .find("\"message\":\"No readable content was found in the document.\",\"importId\":0,"
                        "\"fileName\":\"empty.docx\""),
              std::string::npos);

    // The three unsuccessful parses used up no id, so this one gets 1. The part is listed among
    // the chapters but not counted as one: PART ONE, Chapter 1 and Chapter 2 give a chapterCount
    // of 2, and their 0, 2 and 1 scenes give 3.
    const std::string first = session.Call("parseManuscript", "{}");
    EXPECT_NE(first.find("{\"success\":true,\"cancelled\":false,\"message\":null,\"importId\":1,\"fileName\":"
                         "\"novel.docx\",\"title\":\"The Long Road\",\"author\":\"Jane Writer\",\"chapterCount\":2,"
                         "\"sceneCount\":3,"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\"chapters\":[{\"title\":\"PART ONE\",\"isPart\":true,\"sceneCount\":0,\"wordCount\":0,"
                         "\"scenes\":[]},{\"title\":\"Chapter 1\",\"isPart\":false,\"sceneCount\":2,"),
              std::string::npos)
        << first;
    EXPECT_TRUE(first.ends_with("\"warnings\":[]}")) << first;
    // Parsing the same file again gives a new id and displaces the first parse, which is why id 1
    // is refused below.
    EXPECT_NE(session.Call("parseManuscript", "{}").find("\"importId\":2,"), std::string::npos);

    const std::string expired =
        "0\t{\"success\":false,\"message\":\"The import session has expired. Select the file again.\",\"book\":null}";
    // The title is only spaces, so the book has to take its title from the manuscript.
    const auto request = [](int id) {
        return "{\"request\":{\"importId\":" + std::to_string(id) +
               ",\"bookTitle\":\"  \",\"underlineAsItalics\":true,\"smartTypography\":true}}";
    };
    EXPECT_EQ(session.Call("importManuscript", request(1)), expired);
    const std::string imported = session.Call("importManuscript", request(2));
    ASSERT_TRUE(imported.starts_with("0\t{\"success\":true,\"message\":null,\"book\":{")) << imported;
    EXPECT_NE(imported.find("\"title\":\"The Long Road\""), std::string::npos) << imported;
    // A successful commit spends the parse, so the same id cannot create a second book.
    EXPECT_EQ(session.Call("importManuscript", request(2)), expired);

    const auto draft = FirstId(imported, "currentDraftId");
    ASSERT_TRUE(draft);
    const std::string chapters = session.Call("getChapters", "{\"draftId\":" + std::to_string(*draft) + "}");
    const auto part = chapters.find("\"title\":\"PART ONE\"");
    const auto one = chapters.find("\"title\":\"Chapter 1\"");
    const auto two = chapters.find("\"title\":\"Chapter 2\"");
    ASSERT_TRUE(part != std::string::npos && one != std::string::npos && two != std::string::npos) << chapters;
    EXPECT_TRUE(part < one && one < two) << chapters;
    // A part is stored as a chapter row of type 1. The search starts at the part's title, so
    // nothing listed before it can match.
    EXPECT_NE(chapters.find("\"type\":1", part), std::string::npos);
    // FirstId takes the first match in its text. Cutting at the last brace before the title starts
    // the text at Chapter 1's own object, otherwise the id of PART ONE would be found.
    const auto chapterOne = FirstId(chapters.substr(chapters.rfind("{", one)));
    ASSERT_TRUE(chapterOne);
    const std::string scenes = session.Call("getScenes", "{\"chapterId\":" + std::to_string(*chapterOne) + "}");
    // Curly quotes around the underlined word, now italic, an em dash and an ellipsis (the bridge escapes the
    // delta's quotes and every character past ASCII).
    EXPECT_NE(
        scenes.find(R"(She said \u201C\u0022},{\u0022insert\u0022:\u0022never\u0022,)"
                    R"(\u0022attributes\u0022:{\u0022italic\u0022:true}},{\u0022insert\u0022:)"
                    R"(\u0022\u201D \u2014 and left \u0022},{\u0022insert\u0022:\u0022quietly\u0022,)"
                    R"(\u0022attributes\u0022:{\u0022italic\u0022:true}},{\u0022insert\u0022:\u0022\u2026\u0022})"),
        std::string::npos)
        << scenes;
    EXPECT_NE(scenes.find("\"name\":\"Scene 2\""), std::string::npos) << scenes;

    // A parse never lands in another world.
    EXPECT_NE(session.Call("parseManuscript", "{}").find("\"importId\":3,"), std::string::npos);
    const auto other = FirstId(session.Call("createWorld", R"({"name":"Elsewhere"})"));
    ASSERT_TRUE(other);
    session.Call("openWorldById", "{\"id\":" + std::to_string(*other) + "}");
    // Id 3 was parsed while Harbour was open. Opening the second world dropped it, so it gets the
    // same answer as a spent id.
    EXPECT_EQ(session.Call("importManuscript", request(3)), expired);
}

}  // namespace
