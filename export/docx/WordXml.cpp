// Paragraph, run and section properties in schema order.
#include "export/docx/WordXml.h"

#include <algorithm>
#include <cmath>

namespace orv::exporting::docx {

// Turns plain property structs into WordprocessingML elements on a caller's XmlWriter. Paragraph,
// run and section writers emit child elements in a fixed sequence, so a new property has to be
// inserted at its schema position rather than appended. Optional values that are unset produce no
// output, which leaves them to the style or the defaults. The elements use the w and r prefixes
// without declaring them, so they belong beneath a root started here.
void StartWordRoot(xml::XmlWriter& xml, std::string_view root) {
    xml.Start(root).Attr("xmlns:w", kWordNamespace).Attr("xmlns:r", kRelationshipNamespace);
}

std::int32_t HalfPoints(double points) noexcept {
    constexpr double kMin = 2;
    constexpr double kMax = 3276;
    // NaN passes through clamp unchanged and has no defined integer conversion, so it becomes 24
    // half-points, which is 12 pt.
    if (std::isnan(points)) return 24;
    // Rounding precedes the clamp, and the clamp precedes the cast, so even infinity fits the
    // integer: 10.3 pt gives 20.6 and then 21, while 0.4 pt gives 1 and is raised to 2.
    return static_cast<std::int32_t>(std::clamp(std::round(points * 2), kMin, kMax));
}

std::string_view Justification(const std::optional<std::string>& align) noexcept {
    if (!align) return "left";
    if (*align == "center") return "center";
    if (*align == "right") return "right";
    if (*align == "justify") return "both";
    return "left";
}

void DocxRunFonts::For(xml::XmlWriter& xml, std::string_view family) {
    xml.Empty("w:rFonts", {{"w:ascii", family}, {"w:hAnsi", family}, {"w:eastAsia", family}, {"w:cs", family}});
}

void WriteRunProperties(xml::XmlWriter& xml, const RunProperties& p) {
    // IsEmpty leaves out ComplexScriptSize because that flag writes nothing without a
    // HalfPointSize.
    if (p.IsEmpty()) return;
    xml.Start("w:rPr");
    if (p.Fonts) DocxRunFonts::For(xml, *p.Fonts);
    // A toggle element without w:val means on, so a false flag is left out and cannot switch off
    // what a style turns on.
    if (p.Bold) xml.Start("w:b").End();
    if (p.Italic) xml.Start("w:i").End();
    if (p.Caps) xml.Start("w:caps").End();
    if (p.SmallCaps) xml.Start("w:smallCaps").End();
    if (p.Strike) xml.Start("w:strike").End();
    if (p.Hidden) xml.Start("w:vanish").End();
    if (p.Position) xml.Start("w:position").Attr("w:val", *p.Position).End();
    if (p.HalfPointSize) xml.Start("w:sz").Attr("w:val", *p.HalfPointSize).End();
    if (p.HalfPointSize && p.ComplexScriptSize) xml.Start("w:szCs").Attr("w:val", *p.HalfPointSize).End();
    if (p.Underline) xml.Empty("w:u", {{"w:val", "single"}});
    xml.End();
}

void WriteParagraphProperties(xml::XmlWriter& xml, const ParagraphProperties& p) {
    // Unlike w:rPr, this element is written even when no property is set.
    xml.Start("w:pPr");
    if (p.Style) xml.Empty("w:pStyle", {{"w:val", *p.Style}});
    if (p.KeepNext) xml.Start("w:keepNext").End();
    if (p.KeepLines) xml.Start("w:keepLines").End();
    if (p.PageBreakBefore) xml.Start("w:pageBreakBefore").End();
    if (p.Frame) {
        xml.Start("w:framePr").Attr("w:dropCap", p.Frame->DropCap).Attr("w:lines", p.Frame->Lines);
        xml.Attr("w:hSpace", p.Frame->HorizontalSpace).Attr("w:wrap", p.Frame->Wrap);
        xml.Attr("w:hAnchor", p.Frame->HorizontalAnchor).Attr("w:vAnchor", p.Frame->VerticalAnchor).End();
    }
    if (p.Numbering) {
        xml.Start("w:numPr");
        xml.Start("w:ilvl").Attr("w:val", p.Numbering->Level).End();
        xml.Start("w:numId").Attr("w:val", p.Numbering->NumberingId).End();
        xml.End();
    }
    if (p.LeftBorder) {
        xml.Start("w:pBdr").Start("w:left").Attr("w:val", p.LeftBorder->Value).Attr("w:sz", p.LeftBorder->Size);
        xml.Attr("w:space", p.LeftBorder->Space).Attr("w:color", p.LeftBorder->Color).End().End();
    }
    if (!p.Tabs.empty()) {
        xml.Start("w:tabs");
        for (const auto& tab : p.Tabs)
            xml.Start("w:tab").Attr("w:val", tab.Alignment).Attr("w:pos", tab.Position).End();
        xml.End();
    }
    // Each attribute is tested separately, so setting only After leaves the style's spacing before
    // and line height in force.
    if (p.Spacing) {
        xml.Start("w:spacing");
        if (p.Spacing->Before) xml.Attr("w:before", *p.Spacing->Before);
        if (p.Spacing->After) xml.Attr("w:after", *p.Spacing->After);
        if (p.Spacing->Line) xml.Attr("w:line", *p.Spacing->Line);
        if (p.Spacing->LineRule) xml.Attr("w:lineRule", *p.Spacing->LineRule);
        xml.End();
    }
    if (p.Indentation) {
        xml.Start("w:ind");
        if (p.Indentation->Left) xml.Attr("w:left", *p.Indentation->Left);
        if (p.Indentation->Right) xml.Attr("w:right", *p.Indentation->Right);
        if (p.Indentation->Hanging) xml.Attr("w:hanging", *p.Indentation->Hanging);
        if (p.Indentation->FirstLine) xml.Attr("w:firstLine", *p.Indentation->FirstLine);
        xml.End();
    }
    if (p.Justification) xml.Empty("w:jc", {{"w:val", *p.Justification}});
    // Run properties placed here format the paragraph mark, not the text of the paragraph's runs.
    if (p.Run) WriteRunProperties(xml, *p.Run);
    // The string is already serialised XML, as SectionPropertiesXml returns it, so it goes in
    // unescaped. In a paragraph it marks the end of a section.
    if (!p.SectionProperties.empty()) xml.Raw(p.SectionProperties);
    xml.End();
}

void WriteTextRun(xml::XmlWriter& xml, std::string_view text, const RunProperties& properties, bool preserve) {
    xml.Start("w:r");
    // The properties have to come before any content of the run.
    WriteRunProperties(xml, properties);
    // A vertical tab or form feed (a soft line break pasted from a word processor) is a line break in the run.
    std::size_t start = 0;
    // XML 1.0 does not allow either control character, so each one is cut out. For "a\vb" the stop
    // is 1: "a" is written, then a break, then "b" from index 2. Empty text, or text ending in a
    // break, still gets a final empty w:t.
    while (true) {
        const std::size_t stop = text.find_first_of("\v\f", start);
        xml.Start("w:t");
        if (preserve) xml.Attr("xml:space", "preserve");
        xml.Text(text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start)).End();
        if (stop == std::string_view::npos) break;
        xml.Start("w:br").End();
        start = stop + 1;
    }
    xml.End();
}

void WriteSectionProperties(xml::XmlWriter& xml, const SectionProperties& s) {
    xml.Start("w:sectPr");
    // The id has to be a relationship of the main document part, as Relate returns it for that
    // source.
    if (s.DefaultHeaderId) xml.Empty("w:headerReference", {{"w:type", "default"}, {"r:id", *s.DefaultHeaderId}});
    if (s.Type) xml.Empty("w:type", {{"w:val", *s.Type}});
    // Sizes are in twentieths of a point, 1440 to the inch: the default 12240 by 15840 is 8.5 by
    // 11 inches, and one margin value serves all four sides.
    xml.Start("w:pgSz").Attr("w:w", s.Width).Attr("w:h", s.Height).End();
    xml.Start("w:pgMar").Attr("w:top", s.Margin).Attr("w:right", s.Margin).Attr("w:bottom", s.Margin);
    xml.Attr("w:left", s.Margin).End();
    if (s.PageNumberStart) xml.Start("w:pgNumType").Attr("w:start", *s.PageNumberStart).End();
    xml.End();
}

// Gives a fragment without a declaration or namespaces, suited to
// ParagraphProperties::SectionProperties.
std::string SectionPropertiesXml(const SectionProperties& section) {
    xml::XmlWriter xml;
    WriteSectionProperties(xml, section);
    return xml.Take();
}

}  // namespace orv::exporting::docx
