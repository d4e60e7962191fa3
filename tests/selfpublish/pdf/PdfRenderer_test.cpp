// Rendered PDFs read back by poppler and qpdf: sizes per section, metadata, embedded subsets, outline, hyphens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/pdf/PdfRenderer.h"
#include "support/PdfEngineFixture.h"
#include "support/TempFolder.h"

namespace {

using namespace orv::selfpublish::pdf;

std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        const int rc = ::pclose(pipe);
        if (status) *status = rc;
    }
    return out;
}

bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

class PdfRendererTest : public orv::testing::PdfEngineFixture {
protected:
    std::string Write(const Document& document) {
        const auto bytes = PdfRenderer::Render(document);
        const auto path = folder.Path() / "out.pdf";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    orv::testing::TempFolder folder;
};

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
    Paragraph heading{{TextRun{"Harbour", true}}};
    heading.Bookmark = "Chapter_1";
    heading.OutlineTitle = "Harbour";
    small.Paragraphs.push_back(heading);
    small.Paragraphs.push_back(Paragraph{{TextRun{"Plain and "}, TextRun{"italic", false, true}}});
    Section& large = document.Sections.emplace_back();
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
    for (const char* face : {"+CrimsonPro-Bold ", "+CrimsonPro-Italic ", "+CrimsonPro-Regular "}) {
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
    }
    EXPECT_EQ(std::regex_search(fonts, std::regex(" no ")), false) << fonts;
    EXPECT_NE(Shell("pdftotext -f 2 -l 2 '" + path + "' -").find("See page 1"), std::string::npos);
    // The outline entry points at a named destination.
    const std::string objects = Shell("qpdf --qdf --object-streams=disable '" + path + "' -");
    EXPECT_NE(objects.find("/Outlines"), std::string::npos);
    EXPECT_NE(objects.find("(Chapter_1)"), std::string::npos);
}

TEST_F(PdfRendererTest, SoftHyphensAreBreakOpportunitiesAndInvisibleElsewhere) {
    if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
    Document document;
    Section& narrow = document.Sections.emplace_back();
    narrow.Setup.Width = Inches(2.2);
    narrow.Setup.LeftMargin = narrow.Setup.RightMargin = Inches(0.5);
    narrow.Paragraphs.push_back(Paragraph{{TextRun{"An extra\u00ADordinarily\u00ADlong\u00ADwinded tale"}}});
    const std::string text = Shell("pdftotext '" + Write(document) + "' -");
    // The hyphen drawn at a break keeps the soft hyphen as its text, so a reader's search still finds the word.
    EXPECT_TRUE(std::regex_search(text, std::regex("(extra|ordinarily|long)\u00AD\n"))) << text;
    EXPECT_NE(text.find("ordinarilylong"), std::string::npos) << "no break, no hyphen: " << text;
}

TEST_F(PdfRendererTest, PicturesGoInFromMemoryAndJpegStaysJpeg) {
    for (const char* tool : {"pdfimages", "qpdf"}) {
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    orv::imaging::Bitmap bitmap(40, 20);
    for (auto& pixel : bitmap.Pixels()) pixel = 0xFF3366CCu;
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
    EXPECT_TRUE(std::regex_search(images, std::regex(R"(image +40 +20 +rgb +3 +8 +jpeg )"))) << images;
    EXPECT_TRUE(std::regex_search(images, std::regex(R"(image +40 +20 +rgb +3 +8 +image )"))) << images;
    // The shared temporary folder changes under tests running beside this one: render with a private one instead.
    orv::testing::TempFolder privateTemp;
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous ? previous : "";
    setenv("TMPDIR", privateTemp.Path().c_str(), 1);
    PdfRenderer::Render(document);
    if (previous) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_TRUE(std::filesystem::is_empty(privateTemp.Path())) << "rendering left a file in the temporary folder";
}

TEST_F(PdfRendererTest, AnEmptyDocumentIsStillOneValidPage) {
    const auto bytes = PdfRenderer::Render(Document{});
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
}

}  // namespace
