// An Office Open XML package of a word-processing document: its parts, content types and relationships.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv::exporting::docx {

namespace content_type {
inline constexpr std::string_view Document =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr std::string_view Styles = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr std::string_view Numbering =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
inline constexpr std::string_view Header = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline constexpr std::string_view Footer = "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
inline constexpr std::string_view Settings =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
inline constexpr std::string_view FontTable =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml";
inline constexpr std::string_view ObfuscatedFont = "application/vnd.openxmlformats-officedocument.obfuscatedFont";
}  // namespace content_type

namespace relationship_type {
inline constexpr std::string_view Document =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view Styles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr std::string_view Numbering =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr std::string_view Header = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr std::string_view Footer = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr std::string_view Image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
inline constexpr std::string_view Hyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
inline constexpr std::string_view Settings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr std::string_view FontTable =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable";
inline constexpr std::string_view Font = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/font";
}  // namespace relationship_type

// The main document part is "word/document.xml"; every other part is named relative to the package root.
// Parts and relationships are written in the order they were added.
class DocxPackage {
public:
    static constexpr std::string_view MainPart = "word/document.xml";

    DocxPackage();

    void AddPart(std::string name, std::string_view contentType, std::vector<std::uint8_t> bytes);
    void AddPart(std::string name, std::string_view contentType, std::string_view text);
    // A relationship from one part to another; answers its id ("rId1", "rId2", ... per source part) unless an
    // id is given.
    std::string Relate(std::string_view sourcePart, std::string_view type, std::string_view target,
                       std::string id = {});
    // A relationship to a target outside the package (a web address), written with TargetMode="External".
    std::string RelateExternal(std::string_view sourcePart, std::string_view type, std::string_view target);
    bool HasPart(std::string_view name) const;

    // The ZIP bytes: content types, package relationships, then the parts and their relationship parts.
    std::vector<std::uint8_t> Save() const;

private:
    struct Part {
        std::string Name;
        std::string ContentType;
        std::vector<std::uint8_t> Bytes;
    };
    struct Relationship {
        std::string Id;
        std::string Type;
        std::string Target;
        bool External = false;
    };

    std::vector<Part> parts_;
    std::map<std::string, std::vector<Relationship>, std::less<>> relationships_;
    std::vector<std::string> relationshipSources_;
};

}  // namespace orv::exporting::docx
