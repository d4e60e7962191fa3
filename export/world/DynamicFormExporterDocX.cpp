// Forms as documents: a heading per item, then each filled-in field as a label and its value by field type.
#include "export/world/DynamicFormExporterDocX.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/Utf8.h"
#include "export/delta/QuillDeltaJson.h"
#include "export/docx/WordXml.h"
#include "export/layout/PictureData.h"
#include "export/world/WorldText.h"
#include "json/Codec.h"

namespace orv::exporting::world {

namespace {

// Writes form entries into a Word package, one heading per entry followed by its fields. Both
// public exports restart the picture counter and hand BuildWorldPackage a callback that fills the
// body. From there control runs through AppendEntity to AppendField, which asks HasContent first
// and then writes label and value according to the field type. Text, lists, toggles and references
// end up as plain paragraphs, rich text goes through the renderer, and pictures also add a part
// and a relationship to the package.
constexpr std::int64_t kEmuPerPixel = 9525;
// There are 914400 units to the inch, so 9525 makes a pixel 1/96 inch and this limit is reached at
// 384 pixels.
constexpr std::int64_t kMaxPictureWidth = 3657600;  // 4 inches
constexpr std::string_view kImageRelationship =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// The numbers are compared with the type stored in each field, so renumbering them would print
// existing fields as another kind.
enum FieldType : std::int32_t {
    TextInput = 0,
    TextArea = 1,
    RichText = 2,
    Dropdown = 3,
    TextList = 4,
    Toggle = 5,
    Image = 6,
    Reference = 7,
    MultipleReferences = 8,
};

// Returns a view into the given text, which must outlive it. Both ends are tested by whole UTF-8
// characters, since white space may take several bytes.
std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!base::utf8::IsWhiteSpace(base::utf8::DecodeNext(text, next))) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Starts at the last byte and steps back over continuation bytes to the character's first
        // one; a three-byte character takes two steps.
        std::size_t start = end - 1;
        while (start > begin && base::utf8::IsContinuation(static_cast<unsigned char>(text[start]))) --start;
        // Decoding moves its position forward, so it gets a copy; start is still needed as the new
        // end.
        std::size_t probe = start;
        if (!base::utf8::IsWhiteSpace(base::utf8::DecodeNext(text, probe))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

// The set is matched byte by byte, so it should hold ASCII characters only. Text made up entirely
// of them gives an empty view.
std::string_view TrimAny(std::string_view text, std::string_view characters) {
    const auto begin = text.find_first_not_of(characters);
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(characters) - begin + 1);
}

void AppendPlainText(xml::XmlWriter& body, std::string_view text) {
    for (const auto& line : SplitLines(text)) {
        body.Start("w:p");
        docx::ParagraphProperties properties;
        properties.Style = "Normal";
        docx::WriteParagraphProperties(body, properties);
        // An empty line still gets its paragraph, which keeps blank lines within the value
        // visible.
        if (!line.empty()) docx::WriteTextRun(body, line, {}, true);
        body.End();
    }
}

std::optional<delta::QuillDelta> ParseRichText(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    try {
        return delta::QuillDeltaJson::Parse(*value);
    } catch (const std::exception&) {
        return std::nullopt;  // malformed rich text leaves the field out rather than failing the document
    }
}

// An empty Quill editor still stores a single newline, so that alone does not count as content.
// Neither do embeds, which have no text, nor rich text that fails to parse.
bool HasRichTextContent(const std::optional<std::string>& value) {
    const auto parsed = ParseRichText(value);
    if (!parsed || !parsed->Ops) return false;
    return std::any_of(parsed->Ops->begin(), parsed->Ops->end(), [](const delta::QuillOp& op) {
        const std::string* text = op.Text();
        return text && !text->empty() && *text != "\n";
    });
}

std::vector<std::string> ReferenceNames(const wire::FormField& field) {
    std::vector<std::string> names;
    if (!field.Targets) return names;
    for (const auto& target : *field.Targets) {
        // Unset targets and those with a blank name are skipped, so the result can be empty even
        // when the field has targets.
        if (target && !IsBlank(target->Name)) names.push_back(*target->Name);
    }
    return names;
}

std::string Join(const std::vector<std::string>& items) {
    std::string joined;
    for (const auto& item : items) {
        // The separator depends on the text gathered so far, not on the position, which works
        // because the callers pass no empty items.
        if (!joined.empty()) joined += ", ";
        joined += item;
    }
    return joined;
}

void BuildImageParagraph(xml::XmlWriter& body, const std::string& relationshipId, std::int64_t cx, std::int64_t cy,
                         std::int32_t id) {
    const std::string name = "Image " + std::to_string(id);
    body.Start("w:p");
    docx::ParagraphProperties properties;
    properties.Style = "Normal";
    docx::WriteParagraphProperties(body, properties);
    body.Start("w:r").Start("w:drawing");
    body.Start("wp:inline").Attr("xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
    // The size is written twice, here for the space in the line and in a:ext for the picture
    // itself, and the two must agree.
    body.Start("wp:extent").Attr("cx", cx).Attr("cy", cy).End();
    body.Empty("wp:effectExtent", {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
    body.Start("wp:docPr").Attr("id", id).Attr("name", name).End();
    body.Start("wp:cNvGraphicFramePr").End();
    body.Start("a:graphic").Attr("xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main");
    body.Start("a:graphicData").Attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    body.Start("pic:pic").Attr("xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture");
    body.Start("pic:nvPicPr");
    body.Start("pic:cNvPr").Attr("id", "0").Attr("name", name).End();
    body.Start("pic:cNvPicPr").End();
    body.End();  // pic:nvPicPr
    body.Start("pic:blipFill");
    body.Start("a:blip").Attr("r:embed", relationshipId).End();
    // The picture is stretched over the whole rectangle, so cx and cy must already have its
    // proportions or it is distorted.
    body.Start("a:stretch").Start("a:fillRect").End().End();
    body.End();  // pic:blipFill
    body.Start("pic:spPr");
    body.Start("a:xfrm");
    body.Empty("a:off", {{"x", "0"}, {"y", "0"}});
    body.Start("a:ext").Attr("cx", cx).Attr("cy", cy).End();
    body.End();  // a:xfrm
    body.Start("a:prstGeom").Attr("prst", "rect").Start("a:avLst").End().End();
    body.End();              // pic:spPr
    body.End().End().End();  // pic:pic, a:graphicData, a:graphic
    body.End();              // wp:inline
    body.End().End().End();  // w:drawing, w:r, w:p
}

}  // namespace

std::vector<std::uint8_t> DynamicFormExporterDocX::ExportToDocx(const std::optional<std::string>& name,
                                                                const wire::List<wire::FormField>& fields) {
    // Picture ids and part names come from this counter, so each document starts its numbering
    // afresh even when the exporter is used again.
    ResetImageCounter();
    return docx::BuildWorldPackage(
        [&](docx::DocxPackage& package, xml::XmlWriter& body, const docx::DeltaDocxRenderer& renderer) {
            // A missing name gives an empty heading, and the fields below it are still written.
            AppendEntity(package, body, renderer, name.value_or(""), fields, "Heading1", "Heading3", false);
        });
}

std::vector<std::uint8_t> DynamicFormExporterDocX::ExportAllToDocx(
    std::string_view title, const std::optional<std::vector<std::optional<DynamicFormEntry>>>& entries) {
    ResetImageCounter();
    // The pointers refer to the caller's entries, which spares copying the forms and stays valid
    // because the entries outlive this call.
    std::vector<const DynamicFormEntry*> kept;
    if (entries) {
        for (const auto& entry : *entries) {
            // Entries without a name are dropped here, which is what lets the sort and the loop
            // below dereference Name unchecked.
            if (entry && !IsBlank(entry->Name)) kept.push_back(&*entry);
        }
    }
    // Being stable, the sort leaves names that differ only in case in the order they were given.
    std::stable_sort(kept.begin(), kept.end(), [](const DynamicFormEntry* a, const DynamicFormEntry* b) {
        return LessIgnoringCase(*a->Name, *b->Name);
    });
    return docx::BuildWorldPackage(
        [&](docx::DocxPackage& package, xml::XmlWriter& body, const docx::DeltaDocxRenderer& renderer) {
            AppendHeading(body, title, "Heading1", false);
            for (const auto* entry : kept) {
                // Every entry starts a new page, including the first, so the title stands alone on
                // its page.
                AppendEntity(package, body, renderer, *entry->Name, entry->Fields, "Heading2", "Heading3", true);
            }
        });
}

void DynamicFormExporterDocX::AppendEntity(docx::DocxPackage& package, xml::XmlWriter& body,
                                           const docx::DeltaDocxRenderer& renderer, std::string_view name,
                                           const wire::List<wire::FormField>& fields, std::string_view headingStyle,
                                           std::string_view labelStyle, bool pageBreakBefore) {
    AppendHeading(body, name, headingStyle, pageBreakBefore);
    if (!fields) return;
    for (const auto& field : *fields) {
        if (field) AppendField(package, body, renderer, *field, labelStyle);
    }
}

void DynamicFormExporterDocX::AppendHeading(xml::XmlWriter& body, std::string_view text, std::string_view style,
                                            bool pageBreakBefore) {
    body.Start("w:p");
    docx::ParagraphProperties properties;
    properties.Style = std::string(style);
    properties.PageBreakBefore = pageBreakBefore;
    docx::WriteParagraphProperties(body, properties);
    // Without the preserve attribute Word would drop spaces at either end of the text.
    body.Start("w:r").Start("w:t").Attr("xml:space", "preserve").Text(text).End().End();
    body.End();
}

void DynamicFormExporterDocX::AppendField(docx::DocxPackage& package, xml::XmlWriter& body,
                                          const docx::DeltaDocxRenderer& renderer, const wire::FormField& field,
                                          std::string_view labelStyle) {
    // This check guards the dereferences below: for the types whose case reads *field.Value,
    // HasContent returns true only if a value is there. A new type that reads the value needs the
    // same guarantee.
    if (IsBlank(field.Label) || !HasContent(field)) return;
    if (!labelStyle.empty()) {
        AppendHeading(body, *field.Label, labelStyle, false);
    } else {
        body.Start("w:p");
        docx::ParagraphProperties properties;
        properties.Style = "Normal";
        docx::WriteParagraphProperties(body, properties);
        docx::RunProperties bold;
        bold.Bold = true;
        body.Start("w:r");
        docx::WriteRunProperties(body, bold);
        body.Start("w:t").Attr("xml:space", "preserve").Text(*field.Label).End().End();
        body.End();
    }
    switch (field.Type) {
        case TextInput:
        case TextArea:
        case Dropdown:
            AppendPlainText(body, *field.Value);
            break;
        case RichText:
            renderer.Render(body, ParseRichText(field.Value));
            break;
        case TextList:
            AppendPlainText(body, Join(ParseTextList(field.Value)));
            break;
        case Toggle:
            // Only the exact text "true" gives "Yes"; any other stored value gives "No".
            AppendPlainText(body, *field.Value == "true" ? "Yes" : "No");
            break;
        case Image:
            AppendImage(package, body, *field.Value);
            break;
        case Reference:
        case MultipleReferences: {
            const auto names = ReferenceNames(field);
            // HasContent looks only at whether there are targets, so when none has a usable name
            // the label stands alone.
            if (!names.empty()) AppendPlainText(body, Join(names));
            break;
        }
        default:
            break;  // an unknown type shows its label alone
    }
}

bool DynamicFormExporterDocX::HasContent(const wire::FormField& field) {
    switch (field.Type) {
        case RichText:
            return HasRichTextContent(field.Value);
        case TextList:
            return !ParseTextList(field.Value).empty();
        case Toggle:
            // A stored "false" counts as content and prints "No"; only a toggle with no stored
            // value is left out.
            return field.Value && !field.Value->empty();
        case Image:
            // Only embedded data URIs are accepted; a picture given by a web address leaves out
            // the whole field, label included.
            return field.Value && field.Value->starts_with("data:");
        case Reference:
        case MultipleReferences:
            return field.Targets && !field.Targets->empty();
        default:
            return !IsBlank(field.Value);
    }
}

std::vector<std::string> DynamicFormExporterDocX::ParseTextList(const std::optional<std::string>& value) {
    std::vector<std::string> items;
    // A value that does not begin with a bracket is no list, so the field is left out.
    if (IsBlank(value) || !value->starts_with("[")) return items;
    // The page stores lists as JSON arrays: read them as such so commas, escapes and non-ASCII survive.
    try {
        const auto parsed = json::Deserialize<json::List<std::string>>(*value);
        if (parsed) {
            for (const auto& item : *parsed) {
                if (item && !IsBlank(item)) items.emplace_back(Trim(*item));
            }
            // Returns even when nothing was kept: [] and [""] are proper lists without items and
            // must not reach the comma split.
            return items;
        }
    } catch (const std::exception&) {
        // not a JSON array of strings: the comma split below
    }
    // Reads lists that are not JSON: [red, "blue"] loses its brackets, splits at the comma, and
    // yields red and blue once spaces and quotes are trimmed.
    std::string_view rest = TrimAny(*value, "[]");
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view piece = Trim(rest.substr(0, comma));
        piece = Trim(piece);
        if (piece.starts_with('"') || piece.ends_with('"')) piece = TrimAny(piece, "\"");
        if (!piece.empty()) items.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return items;
}

void DynamicFormExporterDocX::AppendImage(docx::DocxPackage& package, xml::XmlWriter& body, std::string_view value) {
    const auto comma = value.find(',');
    // The comma parts a data URI's header from its data, so without one, or with nothing before
    // it, there is no picture to read.
    if (comma == std::string_view::npos || comma == 0) return;
    layout::PictureData picture;
    try {
        picture = layout::PictureData::FromDataUri(value);
    } catch (const std::invalid_argument&) {
        return;  // bad Base64 or no readable picture: the picture is left out
    }
    // Besides skipping empty pictures, this keeps the width from being zero in the division below.
    if (picture.Bytes.empty() || picture.Width <= 0 || picture.Height <= 0) return;
    std::int64_t cx = picture.Width * kEmuPerPixel;
    std::int64_t cy = picture.Height * kEmuPerPixel;
    // Wide pictures shrink to 4 inches in proportion: 800 by 600 pixels becomes 3657600 by
    // 2743200, while 300 by 200 keeps its size. Height has no limit of its own.
    if (cx >= kMaxPictureWidth) {
        cx = kMaxPictureWidth;
        cy = static_cast<std::int64_t>(static_cast<double>(picture.Height) / picture.Width * kMaxPictureWidth);
    }
    // The number is taken only after all checks have passed, so skipped pictures leave no gaps. It
    // also keeps the part names distinct within the package.
    const std::int32_t id = imageCounter_++;
    // The name is built without the "word/" folder: the part is stored with that prefix, and the
    // relationship is given the shorter form.
    const std::string part = "media/image" + std::to_string(id) + "." + picture.Extension;
    package.AddPart("word/" + part, picture.ContentType, std::move(picture.Bytes));
    const std::string relationshipId = package.Relate(docx::DocxPackage::MainPart, kImageRelationship, part);
    BuildImageParagraph(body, relationshipId, cx, cy, id);
}

}  // namespace orv::exporting::world
