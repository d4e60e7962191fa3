// The print-ready DOCX being written: the read-only context of one export, the state built while writing, and the
// body as a list of blocks that only grows at its end.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "export/docx/DocxPackage.h"
#include "export/docx/WordXml.h"
#include "export/request/ExportRequest.h"

namespace orv::selfpublish::docx {

using exporting::ExportRequest;
using exporting::docx::ParagraphIndentation;
using exporting::docx::ParagraphProperties;
using exporting::docx::ParagraphSpacing;
using exporting::docx::RunProperties;

// One body paragraph: its properties and its finished child elements (runs, hyperlinks, bookmark marks).
struct Paragraph {
    ParagraphProperties Properties;
    std::vector<std::string> Children;

    bool HasContent() const noexcept { return !Children.empty(); }
};

// Writers append at the end; the one later change is the section properties that close a section, which go on the
// last paragraph.
class Body {
public:
    void Append(Paragraph paragraph) { blocks_.emplace_back(std::move(paragraph)); }
    // A block-level element other than a paragraph (the table of contents' content control).
    void AppendElement(std::string xml) { blocks_.emplace_back(std::move(xml)); }
    bool Empty() const noexcept { return blocks_.empty(); }
    bool HasParagraph() const noexcept;
    Paragraph* LastParagraph() noexcept;
    // Puts a section's properties on the last paragraph. A paragraph that already closes a section keeps its own,
    // and an empty paragraph carries the new ones: two w:sectPr in one paragraph would make the file unreadable.
    void CloseSection(std::string sectionProperties);
    // The w:body element, ending with the final section's properties.
    std::string Xml(std::string_view finalSectionProperties) const;

private:
    std::vector<std::variant<Paragraph, std::string>> blocks_;
};

// What every writer reads and nothing changes during an export.
struct BookContext {
    const ExportRequest& Request;
    std::int32_t BodySize;  // half-points
};

// What the writers build while they write, made anew for every export.
struct BookState {
    std::optional<std::string> SceneBreakId;
    std::int64_t SceneBreakWidth = 0;   // EMU
    std::int64_t SceneBreakHeight = 0;  // EMU
    std::optional<std::string> EmptyHeaderId;
    std::optional<std::string> EmptyFooterId;
    std::map<std::string, std::string, std::less<>> InlinePictures;   // data URI -> relationship id
    std::map<std::string, std::string, std::less<>> Hyperlinks;       // target -> relationship id
    std::map<std::string, std::string, std::less<>> ChapterPictures;  // data URI -> relationship id
    std::int32_t LastDrawingId = 0;  // wp:docPr ids are unique in a document; Word calls a repeat damage
    std::int32_t HeaderParts = 0;
    std::int32_t FooterParts = 0;
    std::int32_t MediaParts = 0;
    std::vector<std::string> Styles;  // finished w:style elements, in order
    std::string StyleDefaults;        // the w:docDefaults element
};

struct Book {
    BookContext Context;
    exporting::docx::DocxPackage Package;
    BookState State;
    Body Content;

    const ExportRequest& Request() const noexcept { return Context.Request; }
};

// A run with one text element; `preserve` keeps spaces at its ends.
std::string TextRun(std::string_view text, const RunProperties& properties = {}, bool preserve = false);
// A run holding one empty element such as w:br or w:tab.
std::string MarkRun(std::string_view element);
// The shortest decimal form of a whole number of twips, half-points or EMU.
std::string Decimal(std::int64_t value);
// Rounds halves to even, as the book's measures are defined.
std::int64_t RoundEven(double value) noexcept;

}  // namespace orv::selfpublish::docx
