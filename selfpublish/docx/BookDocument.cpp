// The body's blocks and the small run builders every writer of the book shares.
#include "selfpublish/docx/BookDocument.h"

#include <cfenv>
#include <cmath>

#include "export/xml/XmlWriter.h"

namespace orv::selfpublish::docx {

// Holds the body as ordered blocks, either paragraphs that can still change or finished XML
// strings, and turns them into w:body in one pass. The run builders return finished strings that
// writers put in a paragraph's Children. CloseSection finds its target through LastParagraph, so
// it has to run before Xml.
bool Body::HasParagraph() const noexcept {
    for (const auto& block : blocks_) {
        if (std::holds_alternative<Paragraph>(block)) return true;
    }
    return false;
}

// Steps back over finished XML elements. The pointer refers into the block list, so a later append
// can invalidate it.
Paragraph* Body::LastParagraph() noexcept {
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (auto* paragraph = std::get_if<Paragraph>(&*it)) return paragraph;
    }
    return nullptr;
}

void Body::CloseSection(std::string sectionProperties) {
    Paragraph* last = LastParagraph();
    if (last == nullptr || !last->Properties.SectionProperties.empty()) {
        Paragraph carrier;
        carrier.Properties.SectionProperties = std::move(sectionProperties);
        Append(std::move(carrier));
        return;
    }
    last->Properties.SectionProperties = std::move(sectionProperties);
}

std::string Body::Xml(std::string_view finalSectionProperties) const {
    exporting::xml::XmlWriter xml;
    xml.Start("w:body");
    for (const auto& block : blocks_) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            xml.Start("w:p");
            exporting::docx::WriteParagraphProperties(xml, paragraph->Properties);
            // Children and finished elements go in unescaped, so they must already be well-formed
            // XML.
            for (const auto& child : paragraph->Children) xml.Raw(child);
            xml.End();
        } else {
            xml.Raw(std::get<std::string>(block));
        }
    }
    // WordprocessingML wants the last section's properties as the final child of w:body.
    xml.Raw(finalSectionProperties);
    xml.End();
    return xml.Take();
}

std::string TextRun(std::string_view text, const RunProperties& properties, bool preserve) {
    exporting::xml::XmlWriter xml;
    exporting::docx::WriteTextRun(xml, text, properties, preserve);
    return xml.Take();
}

std::string MarkRun(std::string_view element) {
    exporting::xml::XmlWriter xml;
    xml.Start("w:r").Start(element).End().End();
    return xml.Take();
}

std::string Decimal(std::int64_t value) {
    return std::to_string(value);
}

std::int64_t RoundEven(double value) noexcept {
    // Converting NaN or an infinity to an integer is undefined, so these give 0. In the default
    // rounding mode 2.5 gives 2 and 3.5 gives 4.
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace orv::selfpublish::docx
