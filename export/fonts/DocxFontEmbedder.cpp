// Font table entries, obfuscated font parts and their keys.
#include "export/fonts/DocxFontEmbedder.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "base/Errors.h"
#include "export/docx/WordXml.h"
#include "export/fonts/ExportFontCatalog.h"
#include "export/fonts/FontResolver.h"
#include "export/request/ExportErrors.h"
#include "export/xml/XmlWriter.h"

namespace orv::exporting::fonts {
namespace {

// Embeds the four faces of a bundled font family in a DOCX package and lists them in the font
// table. EmbedFamily makes one key per family, masks each face file with it, adds the files as
// parts and records their ids in the table. Write then serialises those records, so families
// embedded later would be absent from the part. The ids are relationships of the font table part,
// registered before that part itself exists.
struct Style {
    bool bold;
    bool italic;
    std::string_view suffix;
    std::string_view element;
};

// Faces are recorded and later written in this order, which is the order the schema sets for the
// embed elements.
constexpr Style kStyles[] = {{false, false, "R", "w:embedRegular"},
                             {true, false, "B", "w:embedBold"},
                             {false, true, "I", "w:embedItalic"},
                             {true, true, "BI", "w:embedBoldItalic"}};

std::vector<std::uint8_t> ReadFace(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileNotFoundError("Could not find file '" + path.string() + "'.");
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

void DocxFontEmbedder::ApplyObfuscation(std::span<std::uint8_t> font, const FontKey& key) noexcept {
    const std::size_t count = std::min<std::size_t>(32, font.size());
    // Byte 0 meets key[15], byte 15 meets key[0], and byte 16 starts again at key[15]. Applying
    // the same key twice restores the data, and a font shorter than 32 bytes is masked only as far
    // as it goes.
    for (std::size_t i = 0; i < count; ++i) font[i] ^= key[15 - (i % 16)];
}

FontKey DocxFontEmbedder::ParseFontKey(std::string_view keyText) {
    std::string digits;
    for (char c : keyText) {
        if (c != '{' && c != '}' && c != '-') digits += c;
    }
    // The length check keeps every two-digit substr below in range.
    if (digits.size() != 32) throw base::ArgumentError("A font key has 32 hexadecimal digits");
    FontKey key{};
    // Pairs are read left to right: a key starting "0A1B" gives key[0] = 10 and key[1] = 27.
    for (std::size_t i = 0; i < 16; ++i)
        key[i] = static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    return key;
}

std::string DocxFontEmbedder::NewFontKeyText() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::random_device random;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
    // Only the upper half of the byte is replaced, so 0x3C becomes 0x4C.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text = "{";
    for (std::size_t i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0xF];
    }
    return text + "}";
}

void DocxFontEmbedder::EmbedFamily(docx::DocxPackage& package, DocxFontTable& table, std::string_view family) {
    // Aliases such as Arial are in the catalogue but not bundled, so they embed nothing either.
    if (!ExportFontCatalog::IsBundledFamily(family)) return;
    DocxFontTable::Entry entry;
    entry.Family = std::string(family);
    entry.Sans = ExportFontCatalog::IsSans(family);
    entry.KeyText = NewFontKeyText();
    const FontKey key = ParseFontKey(entry.KeyText);
    std::string prefix = "orriFont";
    // Skips the brace and takes the first eight digits, so key "{1A2B3C4D-..." names its bold
    // italic part word/fonts/orriFont1a2b3c4dBI.odttf. The random digits keep the parts of
    // different families apart.
    for (char c : entry.KeyText.substr(1, 8)) prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Style& style : kStyles) {
        std::vector<std::uint8_t> bytes =
            ReadFace(FontResolver::GetFontPath(ExportFontCatalog::GetFaceName(family, style.bold, style.italic)));
        // Masking has to happen before the bytes are moved into the package.
        ApplyObfuscation(bytes, key);
        const std::string id = prefix + std::string(style.suffix);
        const std::string part = "word/fonts/" + id + ".odttf";
        package.AddPart(part, docx::content_type::ObfuscatedFont, std::move(bytes));
        package.Relate(DocxFontTable::PartName, docx::relationship_type::Font, part, id);
        entry.Faces.push_back({std::string(style.element), id});
    }
    // The entry joins the table only after all four faces succeed; if one cannot be read, the
    // faces before it are already in the package.
    table.entries_.push_back(std::move(entry));
}

// An empty table still yields a font table part. A second call throws, because AddPart refuses the
// repeated name.
void DocxFontTable::Write(docx::DocxPackage& package) const {
    xml::XmlWriter xml;
    xml.Declaration();
    docx::StartWordRoot(xml, "w:fonts");
    for (const Entry& entry : entries_) {
        xml.Start("w:font").Attr("w:name", entry.Family);
        xml.Empty("w:charset", {{"w:val", "00"}});
        xml.Empty("w:family", {{"w:val", entry.Sans ? "swiss" : "roman"}});
        xml.Empty("w:pitch", {{"w:val", "variable"}});
        for (const Face& face : entry.Faces) {
            // The same key text accompanies each face of the family, since one key masked them
            // all; a reader needs it to restore the bytes.
            xml.Empty(face.Element, {{"r:id", face.RelationshipId}, {"w:fontKey", entry.KeyText}});
        }
        xml.End();
    }
    package.AddPart(std::string(PartName), docx::content_type::FontTable, xml.Take());
    package.Relate(docx::DocxPackage::MainPart, docx::relationship_type::FontTable, PartName);
}

}  // namespace orv::exporting::fonts
