// WordprocessingML building blocks shared by every DOCX writer: namespaces, sizes, and paragraph and run
// properties written in the order the schema prescribes (ECMA-376 Part 1, 17.3.1.26 and 17.3.2.28).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/xml/XmlWriter.h"

namespace orv::exporting::docx {

inline constexpr std::string_view kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view kRelationshipNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Starts a part's root element (w:document, w:styles, w:hdr...) with the w and r namespaces declared.
void StartWordRoot(xml::XmlWriter& xml, std::string_view root);

// A font size in points as whole half-points for w:sz, rounded and kept within 1 to 1638 points: Word refuses
// a document whose w:sz holds a fraction or lies outside 2 to 3276.
std::int32_t HalfPoints(double points) noexcept;

// An alignment of the rich-text model to w:jc: "center", "right", "justify" -> both; anything else left.
std::string_view Justification(const std::optional<std::string>& align) noexcept;

struct TabStop {
    std::string Alignment;  // "right", "left", "center", or "clear"
    std::int32_t Position = 0;
};

struct ParagraphSpacing {
    std::optional<std::int32_t> Before;
    std::optional<std::int32_t> After;
    std::optional<std::int32_t> Line;
    std::optional<std::string> LineRule;
};

struct ParagraphIndentation {
    std::optional<std::int32_t> Left;
    std::optional<std::int32_t> Hanging;
    std::optional<std::int32_t> FirstLine;
    std::optional<std::int32_t> Right = std::nullopt;
};

struct NumberingReference {
    std::int32_t Level = 0;
    std::int32_t NumberingId = 0;
};

struct Border {
    std::string Value;
    std::int32_t Size = 0;
    std::int32_t Space = 0;
    std::string Color;
};

struct RunProperties {
    std::optional<std::string> Fonts;  // w:rFonts naming the family for every script
    bool Bold = false;
    bool Italic = false;
    bool Caps = false;
    bool SmallCaps = false;
    bool Strike = false;
    bool Hidden = false;  // w:vanish
    std::optional<std::int32_t> Position;  // half-points, negative lowers the run
    bool Underline = false;  // single
    std::optional<std::int32_t> HalfPointSize;
    bool ComplexScriptSize = false;  // repeat the size as w:szCs

    bool IsEmpty() const noexcept {
        return !Fonts && !Bold && !Italic && !Caps && !SmallCaps && !Strike && !Hidden && !Position && !Underline &&
               !HalfPointSize;
    }
};

// A text frame around a paragraph; only the drop-cap form is needed.
struct FrameProperties {
    std::string DropCap;  // "drop" or "margin"
    std::int32_t Lines = 0;
    std::string HorizontalAnchor;
    std::string VerticalAnchor;
    std::string Wrap;
    std::int32_t HorizontalSpace = 0;
};

struct ParagraphProperties {
    std::optional<std::string> Style;
    bool KeepNext = false;
    bool KeepLines = false;
    bool PageBreakBefore = false;
    std::optional<FrameProperties> Frame;
    std::optional<NumberingReference> Numbering;
    std::optional<Border> LeftBorder;
    std::vector<TabStop> Tabs;
    std::optional<ParagraphSpacing> Spacing;
    std::optional<ParagraphIndentation> Indentation;
    std::optional<std::string> Justification;
    std::optional<RunProperties> Run;
    std::string SectionProperties;  // a finished w:sectPr element, or empty
};

// How a run names its family: the ASCII, high-ANSI, East Asian and complex-script fonts all name it.
struct DocxRunFonts {
    static void For(xml::XmlWriter& xml, std::string_view family);
};
// Nothing at all when the properties are empty.
void WriteRunProperties(xml::XmlWriter& xml, const RunProperties& properties);
void WriteParagraphProperties(xml::XmlWriter& xml, const ParagraphProperties& properties);

// A run holding the text; xml:space="preserve" keeps leading and trailing spaces. A vertical tab or form feed
// becomes a w:br between two text elements.
void WriteTextRun(xml::XmlWriter& xml, std::string_view text, const RunProperties& properties, bool preserve);

// A section's page: size, margins, and optionally a default header and numbering from 1.
struct SectionProperties {
    std::optional<std::string> DefaultHeaderId;
    std::optional<std::string> Type;
    std::int32_t Width = 12240;
    std::int32_t Height = 15840;
    std::int32_t Margin = 1440;
    std::optional<std::int32_t> PageNumberStart;
};

std::string SectionPropertiesXml(const SectionProperties& section);
void WriteSectionProperties(xml::XmlWriter& xml, const SectionProperties& section);

}  // namespace orv::exporting::docx
