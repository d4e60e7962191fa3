// Carries a bundled family inside a DOCX as ECMA-376 obfuscated fonts, so the document shows it anywhere.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/docx/DocxPackage.h"

namespace orv::exporting::fonts {

using FontKey = std::array<std::uint8_t, 16>;

// The font table part of one document and what the settings part must say about it.
class DocxFontTable {
public:
    static constexpr std::string_view PartName = "word/fontTable.xml";

    // Adds the font table part and its relationship; call once, after every EmbedFamily.
    void Write(docx::DocxPackage& package) const;
    // True once a family is embedded: the settings then carry w:embedTrueTypeFonts.
    bool EmbedsTrueTypeFonts() const noexcept { return !entries_.empty(); }

private:
    friend class DocxFontEmbedder;
    struct Face {
        std::string Element;  // w:embedRegular, w:embedBold, ...
        std::string RelationshipId;
    };
    struct Entry {
        std::string Family;
        bool Sans = false;
        std::string KeyText;
        std::vector<Face> Faces;
    };
    std::vector<Entry> entries_;
};

class DocxFontEmbedder {
public:
    // Nothing for a family outside the catalogue; otherwise its four face files, obfuscated with one new key.
    // A missing face file fails with the file system's error.
    static void EmbedFamily(docx::DocxPackage& package, DocxFontTable& table, std::string_view family);
    // XORs the first 32 bytes with the key bytes in reverse order, twice over.
    static void ApplyObfuscation(std::span<std::uint8_t> font, const FontKey& key) noexcept;
    // The 16 bytes the 32 hexadecimal digits of "{XXXXXXXX-XXXX-...}" spell in text order.
    static FontKey ParseFontKey(std::string_view keyText);
    // A new random GUID in its braced, hyphenated, upper-case form.
    static std::string NewFontKeyText();
};

}  // namespace orv::exporting::fonts
