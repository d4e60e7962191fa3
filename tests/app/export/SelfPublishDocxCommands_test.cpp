// A print-ready DOCX exported through "export" on a fresh home, read back by unzip, xmllint and LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/manuscript/SceneCliSession.h"
#include "support/PrintBookSession.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::testing::manuscript;

using orv::testing::Have;
using orv::testing::Shell;

// U+1D504, outside the Basic Multilingual Plane: the drop cap must take all four bytes.
constexpr const char* kOpening = "\xF0\x9D\x94\x84mber light fell on the quay.";

// The index of a LibreOffice Basic library, written over the one in the test's own profile. The
// element name Convert has to match both the file Convert.xba and the module's script:name, or the
// macro URL finds nothing to run.
constexpr const char* kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE library:library PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "library.dtd">
<library:library xmlns:library="http://openoffice.org/2000/library" library:name="Standard" library:readonly="false" library:passwordprotected="false">
 <library:element library:name="Module1"/>
 <library:element library:name="Convert"/>
</library:library>
)";

// ToPdf takes plain file paths and turns them into URLs itself. It updates every index and then
// refreshes the text fields before storing, because a PDF stored first would keep the contents and
// page references as they were in the file. In Basic the 0 in load(0) is the upper bound, so each
// of the two arrays holds one property.
constexpr const char* kConvertMacro = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Convert" script:language="StarBasic">
Sub ToPdf(source As String, target As String)
  Dim load(0) As New com.sun.star.beans.PropertyValue
  load(0).Name = &quot;Hidden&quot;
  load(0).Value = True
  doc = StarDesktop.loadComponentFromURL(ConvertToURL(source), &quot;_blank&quot;, 0, load())
  indexes = doc.getDocumentIndexes()
  For i = 0 To indexes.getCount() - 1
    indexes.getByIndex(i).update()
  Next
  doc.getTextFields().refresh()
  Dim store(0) As New com.sun.star.beans.PropertyValue
  store(0).Name = &quot;FilterName&quot;
  store(0).Value = &quot;writer_pdf_Export&quot;
  doc.storeToURL(ConvertToURL(target), store())
  doc.close(True)
End Sub
</script:module>
)";

class SelfPublishDocxEndToEnd : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the body can count on these
    // tools. LibreOffice and poppler-utils are looked for later, since only the last part needs
    // them.
    void SetUp() override {
        for (const char* tool : {"unzip", "xmllint", "convert"}) {
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        home = folder / "home";
        out = folder / "out";
        fs::create_directories(home);
        fs::create_directories(out);
    }

    orv::testing::TempFolder folder;
    fs::path home;
    fs::path out;
};

// One session exports the same book twice, once with the print layout and once without. The
// package is checked as a zip and as XML first, and only then converted, so the earlier checks
// still count on a machine without LibreOffice.
TEST_F(SelfPublishDocxEndToEnd, BookReadsBackAndConvertsToTrimSizedPdf) {
    // The scripted dialogs answer in order: the first export gets "print" and the second "screen".
    // Neither has an extension, and the files are later looked up as print.docx and screen.docx,
    // so the export has to add it. The variable is set only while the session is constructed.
    const std::string dialogs = "[\"" + (out / "print").string() + "\",\"" + (out / "screen").string() + "\"]";
    ::setenv("ORRINVALE_CLI_DIALOG", dialogs.c_str(), 1);
    Session session(home);
    ::unsetenv("ORRINVALE_CLI_DIALOG");
    orv::testing::PrintBook book;
    // A fatal assertion inside the helper returns from the helper alone. This wrapper stops the
    // test as well, so no export runs on a half-built book.
    ASSERT_NO_FATAL_FAILURE(orv::testing::BuildPrintBook(session, home, kOpening, book));
    const std::string draft = std::to_string(book.DraftId);

    // The two calls differ in printLayout and nothing else, so a difference between the files,
    // such as the mirrored margins checked below, comes from that option.
    auto options = [&](bool printLayout) {
        return "{\"options\":{\"bookId\":1,\"draftId\":" + draft +
               ",\"exportFormat\":1,\"fileType\":1,\"font\":3,\"pageSize\":3,\"printLayout\":" +
               (printLayout ? "true" : "false") +
               ",\"useDropCap\":true,\"includeTableOfContents\":true,\"includeForeword\":true,"
               "\"includeGlossary\":true,\"oddPageHeader\":2,\"sceneBreakType\":1,\"sceneBreakValue\":\"* * *\","
               "\"selectedChapterIds\":[" +
               book.ChapterIdList() + "],\"selectedSceneIds\":[" + book.SceneIdList() +
               "],\"selectedBackMatterSectionIds\":[" + std::to_string(book.BackMatterId) + "]}}";
    };
    const std::string success = "0\t{\"success\":true,\"message\":\"Export completed successfully.\"}";
    ASSERT_EQ(session.Call("export", options(true)), success);
    ASSERT_EQ(session.Call("export", options(false)), success);

    const fs::path docx = out / "print.docx";
    ASSERT_TRUE(fs::exists(docx));
    // With -Z1 unzip prints bare entry names, one per line, so counting ".odttf" in the listing
    // counts the embedded font parts.
    const std::string listing = Shell("unzip -Z1 '" + docx.string() + "'");
    std::size_t fontParts = 0;
    for (std::size_t at = listing.find(".odttf"); at != std::string::npos; at = listing.find(".odttf", at + 1)) {
        ++fontParts;
    }
    EXPECT_EQ(fontParts, 4u) << listing;
    EXPECT_NE(listing.find("word/media/image1.png"), std::string::npos) << listing;  // the WebP, as PNG

    const fs::path parts = folder / "parts";
    Shell("unzip -q -o '" + docx.string() + "' -d '" + parts.string() + "'");
    for (const auto& entry : fs::recursive_directory_iterator(parts)) {
        // Fonts and pictures are binary and would fail an XML check; every other part of the
        // package has to be well formed.
        if (!entry.is_regular_file() || entry.path().extension() == ".odttf" || entry.path().extension() == ".png") {
            continue;
        }
        int status = 0;
        const std::string report = Shell("xmllint --noout '" + entry.path().string() + "'", &status);
        EXPECT_EQ(status, 0) << entry.path() << report;
    }
    const std::string settings = Shell("unzip -p '" + docx.string() + "' word/settings.xml");
    EXPECT_NE(settings.find("<w:mirrorMargins/>"), std::string::npos) << settings;
    const std::string screenSettings = Shell("unzip -p '" + (out / "screen.docx").string() + "' word/settings.xml");
    EXPECT_EQ(screenSettings.find("mirrorMargins"), std::string::npos) << screenSettings;

    const std::string document = Shell("unzip -p '" + docx.string() + "' word/document.xml");
    for (const char* name : {"Foreword", "Chapter_1", "Chapter_2", "Chapter_3", "BackMatter_1", "Glossary"}) {
        EXPECT_NE(document.find("w:name=\"" + std::string(name) + "\""), std::string::npos) << name;
    }
    EXPECT_NE(document.find("<w:t>\xF0\x9D\x94\x84</w:t>"), std::string::npos);  // the whole character is the cap

    // The skip comes after the package checks, so those have already run and any failure among
    // them is still reported.
    if (!Have("soffice") || !Have("pdfinfo") || !Have("pdftotext")) {
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    }
    // One conversion, through a macro that first updates the contents and the page references as a word
    // processor does when it opens the file (the document asks for it with w:updateFields).
    const fs::path profile = folder / "lo-profile";
    // A profile folder and a HOME inside the test's folder keep the run away from the user's own
    // LibreOffice settings, and from an instance that may already be open on them.
    const std::string office = "cd '" + out.string() + "' && HOME='" + home.string() +
                               "' soffice -env:UserInstallation=file://" + profile.string() + " --headless ";
    // This first start does nothing but create the profile. Without it the Standard library folder
    // would not exist and the two files below could not be written.
    Shell(office + "--terminate_after_init");
    const fs::path basic = profile / "user" / "basic" / "Standard";
    ASSERT_TRUE(fs::exists(basic / "script.xlb"));
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete before LibreOffice starts again.
    std::ofstream(basic / "script.xlb") << kLibrary;
    std::ofstream(basic / "Convert.xba") << kConvertMacro;
    Shell(office + "'macro:///Standard.Convert.ToPdf(\"" + docx.string() + "\",\"" + (out / "print.pdf").string() +
          "\")'");
    const fs::path pdf = out / "print.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << "LibreOffice made no PDF";
    const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
    // 432 by 648 points at 72 points to the inch is a page of 6 by 9 inches.
    EXPECT_NE(info.find("432 x 648 pts"), std::string::npos) << info;
    const std::string text = Shell("pdftotext -layout '" + pdf.string() + "' -");
    // The search leaves out the first letter, because the drop cap is set apart from the rest of
    // the line and may be extracted elsewhere.
    EXPECT_NE(text.find("mber light fell on the quay."), std::string::npos) << text;
    const auto contents = text.find("Table of Contents");
    ASSERT_NE(contents, std::string::npos) << text;
    // pdftotext ends each page with a form feed, so this cuts the text from the contents title to
    // the end of that page. A chapter heading on a later page then cannot match the search below.
    const std::string page = text.substr(contents, text.find('\f', contents) - contents);
    std::smatch number;
    // Chapter 1 starts the arabic numbers at 1, so the second chapter lies further on.
    ASSERT_TRUE(std::regex_search(page, number, std::regex("Storm[ .]+(\\d+)"))) << page;
    // The captured number is the page printed after "Storm" and its spaces or leader dots. The
    // smatch points into page, so that string has to stay alive until here.
    EXPECT_GT(std::stoi(number[1]), 1) << page;
}

}  // namespace
