// The resources the build makes: 28 TrueType faces the catalogue names, the fallback faces, and the hyphenation
// patterns.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "export/docx/DocxPackage.h"
#include "export/fonts/DocxFontEmbedder.h"
#include "export/fonts/ExportFontCatalog.h"
#include "export/fonts/FontResolver.h"
#include "export/fonts/ResourceLocator.h"
#include "export/hyphenation/Hyphenator.h"
#include "export/zip/ZipReader.h"
#include "support/TempFolder.h"

namespace {

using namespace orv::exporting;

// Checks the real resource files in the build tree by loading them through the same locator,
// resolver, embedder and hyphenator that exports use. The fixture points ResourceLocator at the
// build's Resources folder before a test and clears the setting afterwards. That base directory is
// static state shared by the whole process, so a test that sets it must also reset it. The last
// test stands outside the fixture because it needs a folder with no resources in it.
class BuiltResources : public ::testing::Test {
protected:
    void SetUp() override {
        fonts::ResourceLocator::SetBaseDirectory(std::string(ORRINVALE_BINARY_DIR) + "/Resources");
    }
    void TearDown() override { fonts::ResourceLocator::SetBaseDirectory({}); }
};

TEST_F(BuiltResources, EveryCatalogueFaceIsATrueTypeFile) {
    // Seven families in regular, bold, italic and bold italic make 7 × 2 × 2 = 28 faces.
    for (int font = 0; font < 7; ++font) {
        const std::string family = fonts::ExportFontCatalog::GetFamilyName(font);
        for (const bool bold : {false, true}) {
            for (const bool italic : {false, true}) {
                const std::string face = fonts::ExportFontCatalog::GetFaceName(family, bold, italic);
                const auto bytes = fonts::FontResolver::GetFont(face);
                // This has to be an ASSERT: the next check reads begin() + 4, which is out of
                // bounds for a shorter result.
                ASSERT_GT(bytes.size(), 1000u) << face;
                // 00 01 00 00 is the version tag of a font with TrueType outlines; an OpenType
                // font with CFF outlines starts with "OTTO" instead.
                EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
                          (std::vector<std::uint8_t>{0, 1, 0, 0}))
                    << face;
            }
        }
    }
}

TEST_F(BuiltResources, EveryFallbackFaceIsATrueTypeFileOfItsFamily) {
    int faces = 0;
    for (const fonts::FallbackFamily& family : fonts::ExportFontCatalog::GetFallbackFamilies()) {
        // Fallback families differ in how many styles they have, so the count comes from the
        // family, and faces adds them up across families.
        for (int style = 0; style < family.Styles; ++style, ++faces) {
            const std::string face = fonts::ExportFontCatalog::GetFallbackFaceName(family, style);
            const auto bytes = fonts::FontResolver::GetFont(face);
            ASSERT_GT(bytes.size(), 1000u) << face;
            EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4)),
                      (std::vector<std::uint8_t>{0, 1, 0, 0}))
                << face;
            // fontconfig reads the family the PDF engine will ask for from the file itself.
            const std::string path = fonts::FontResolver::GetFontPath(face).string();
            FILE* pipe = ::popen(("fc-scan --format '%{family}' '" + path + "'").c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            char read[256] = {};
            // Reading at most 255 bytes into the zeroed 256-byte buffer keeps a terminator at the
            // end, which printing read on failure relies on.
            const std::size_t n = std::fread(read, 1, sizeof read - 1, pipe);
            ::pclose(pipe);
            // The name is searched for, not compared, because fontconfig may list several family
            // names for one file.
            EXPECT_NE(std::string(read, n).find(family.Name), std::string::npos) << face << ": " << read;
        }
    }
    // The total also catches an empty or shortened family list, with which the loop would
    // otherwise pass without checking anything.
    EXPECT_EQ(faces, 9);
}

// Embeds a family, saves the package, and recovers the original font file using just what the
// saved font table says: the key and the relationship id.
TEST_F(BuiltResources, EmbeddedFacesReadBackThroughTheirKey) {
    docx::DocxPackage package;
    fonts::DocxFontTable table;
    fonts::DocxFontEmbedder::EmbedFamily(package, table, "EB Garamond");
    fonts::DocxFontEmbedder::EmbedFamily(package, table, "Times New Roman");  // not bundled: nothing
    ASSERT_TRUE(table.EmbedsTrueTypeFonts());
    table.Write(package);
    package.AddPart("word/document.xml", docx::content_type::Document, "<w:document/>");
    const auto reader = zip::ZipReader::OpenMemory(package.Save());
    const auto fontTable = reader.Read(*reader.Find("word/fontTable.xml"));
    const std::string text(fontTable.begin(), fontTable.end());
    const auto keyAt = text.find("w:fontKey=\"");
    ASSERT_NE(keyAt, std::string::npos) << text;
    // The offset 11 skips w:fontKey=" and 38 is the length of a braced GUID: 32 hex digits, 4
    // hyphens and 2 braces.
    const auto key = fonts::DocxFontEmbedder::ParseFontKey(text.substr(keyAt + 11, 38));
    const auto idAt = text.find("r:id=\"orriFont");
    ASSERT_NE(idAt, std::string::npos);
    // The offset 6 skips r:id=" and the next 16 characters are the stem of the id; the suffix R
    // picks the regular face, which is compared below.
    const std::string id = text.substr(idAt + 6, 16) + "R";
    const auto* part = reader.Find("word/fonts/" + id + ".odttf");
    ASSERT_NE(part, nullptr) << id;
    auto stored = reader.Read(*part);
    fonts::DocxFontEmbedder::ApplyObfuscation(stored, key);
    EXPECT_EQ(stored, fonts::FontResolver::GetFont("EBGaramond-Regular"));
    EXPECT_EQ(text.find("Times New Roman"), std::string::npos);
}

TEST_F(BuiltResources, BundledPatternsHyphenate) {
    const auto h = hyphenation::Hyphenator::LoadBundled();
    ASSERT_TRUE(h.HasPatterns());
    // The bytes C2 AD are the UTF-8 form of the soft hyphen, so the expected breaks are
    // man-u-script.
    EXPECT_EQ(h.HyphenateWord("manuscript"), "man\xC2\xADu\xC2\xADscript");
}

// With an empty base folder, loading does not throw; it gives a hyphenator without patterns that
// returns text unchanged.
TEST(MissingResources, NoPatternFileMeansNoHyphenation) {
    orv::testing::TempFolder folder;
    fonts::ResourceLocator::SetBaseDirectory(folder.Path());
    const auto h = hyphenation::Hyphenator::LoadBundled();
    fonts::ResourceLocator::SetBaseDirectory({});
    EXPECT_FALSE(h.HasPatterns());
    EXPECT_EQ(h.HyphenateText("extraordinary manuscript", false), "extraordinary manuscript");
}

}  // namespace
