// Family names, face files, CSS stacks and the ECMA-376 obfuscation of embedded faces.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "export/fonts/DocxFontEmbedder.h"
#include "export/fonts/ExportFontCatalog.h"
#include "export/fonts/FontResolver.h"
#include "export/fonts/ResourceLocator.h"
#include "export/request/ExportErrors.h"
#include "support/TempFolder.h"

namespace {

using orv::exporting::fonts::DocxFontEmbedder;
using orv::exporting::fonts::ExportFontCatalog;

// Checks how a requested font name becomes a bundled face, a CSS stack or an embedded DOCX font.
// Catalogue lookups ignore case and fall back to Liberation Serif for an unknown index or name, so
// they give a face name for any of these inputs. The resolver turns a face name into file bytes
// and throws when the file is absent. The embedder's tests work on plain byte vectors and need no
// font files.
TEST(ExportFontCatalog, NamesFacesAndStacks) {
    EXPECT_EQ(ExportFontCatalog::GetFamilyName(3), "EB Garamond");
    EXPECT_EQ(ExportFontCatalog::GetFamilyName(42), "Liberation Serif");
    // Arial is served by Liberation Sans, while the requested weight and slant still choose the
    // face.
    EXPECT_EQ(ExportFontCatalog::GetFaceName("arial", true, false), "LiberationSans-Bold");
    EXPECT_EQ(ExportFontCatalog::GetFaceName("Unknown Face", false, true), "LiberationSerif-Italic");
    EXPECT_EQ(ExportFontCatalog::GetFaceName("eb garamond", true, true), "EBGaramond-BoldItalic");
    EXPECT_EQ(ExportFontCatalog::GetCssFontStack(std::nullopt),
              "\"Liberation Serif\", Georgia, \"Times New Roman\", serif");
    // The stack repeats the name as the caller spelled it, although the case-blind lookup
    // recognises the family as sans and picks the sans fallbacks.
    EXPECT_EQ(ExportFontCatalog::GetCssFontStack("atkinson hyperlegible"),
              "\"atkinson hyperlegible\", Arial, Helvetica, sans-serif");
    EXPECT_EQ(ExportFontCatalog::GetCssFontStack("Crimson Pro"),
              "\"Crimson Pro\", Georgia, \"Times New Roman\", serif");
    EXPECT_FALSE(ExportFontCatalog::IsBundledFamily("Times New Roman"));
    EXPECT_TRUE(ExportFontCatalog::IsBundledFamily("stix two text"));
    EXPECT_TRUE(ExportFontCatalog::IsSans("Arial"));
    EXPECT_FALSE(ExportFontCatalog::IsSans(std::nullopt));
}

TEST(FontResolver, MissingFaceNamesItsFullPath) {
    orv::testing::TempFolder folder;
    orv::exporting::fonts::ResourceLocator::SetBaseDirectory(folder.Path());
    // The exception is caught by hand because its message is checked too: it must hold the full
    // path that was tried.
    try {
        orv::exporting::fonts::FontResolver::GetFont("LiberationSerif-Regular");
        ADD_FAILURE() << "no error";
    } catch (const orv::exporting::FileNotFoundError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Font file not found: " + (folder / "Fonts/LiberationSerif-Regular.ttf").string());
    }
    orv::exporting::fonts::ResourceLocator::SetBaseDirectory({});
}

// Byte i is XORed with key byte 15 - (i % 16), so the key runs backwards and is used twice over
// the 32 bytes.
TEST(DocxFontEmbedder, ObfuscatesTheFirst32BytesWithTheReversedKey) {
    const auto key = DocxFontEmbedder::ParseFontKey("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(key[0], 0x00);
    EXPECT_EQ(key[15], 0xFF);
    std::vector<std::uint8_t> small(20, 0);
    DocxFontEmbedder::ApplyObfuscation(small, key);
    // XOR with zero leaves the key byte itself: small[0] is key[15], 0xFF, and small[16] starts
    // the key again. At 20 bytes the vector also shows that input shorter than 32 bytes is
    // processed just to its end.
    for (std::size_t i = 0; i < small.size(); ++i) EXPECT_EQ(small[i], key[15 - (i % 16)]) << i;
    std::vector<std::uint8_t> large(100);
    std::iota(large.begin(), large.end(), 0);
    const auto original = large;
    DocxFontEmbedder::ApplyObfuscation(large, key);
    // Key byte 0 is 0x00, so positions 15 and 31 stay unchanged even inside the first 32 bytes;
    // from position 32 on nothing may change.
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(large[i] != original[i], i < 32 && key[15 - (i % 16)] != 0) << i;
    DocxFontEmbedder::ApplyObfuscation(large, key);
    EXPECT_EQ(large, original);
    const auto a = DocxFontEmbedder::NewFontKeyText();
    EXPECT_EQ(a.size(), 38u);
    EXPECT_NE(a, DocxFontEmbedder::NewFontKeyText());
}

}  // namespace
