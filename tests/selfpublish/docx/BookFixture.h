// A small print-ready request and its exported DOCX read back part by part, for the writer's tests.
#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "export/request/ExportRequest.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/docx/SelfPublishExporterDocX.h"
#include "support/DocxParts.h"
#include "support/OoxmlOrder.h"

namespace orv::testing::printdocx {

using exporting::ExportChapter;
using exporting::ExportRequest;

// The parse result is dereferenced without a check, so tests must pass JSON that parses.
inline exporting::delta::QuillDelta Delta(const std::string& json) {
    return *exporting::delta::QuillDeltaJson::Parse(json);
}

// A Quill line is ended by its newline, so one is added here and callers pass the bare text. The
// insert carries no attributes.
inline exporting::delta::QuillDelta Text(const std::string& line) {
    exporting::delta::QuillDelta delta;
    delta.Ops = std::vector<exporting::delta::QuillOp>{{exporting::delta::QuillInsert{line + "\n", {}}, {}}};
    return delta;
}

// The picture is blank; only its pixel size matters to the tests that embed it.
inline std::string PngDataUri(int width, int height) {
    return "data:image/png;base64," + imaging::EncodeBase64(imaging::EncodePng(imaging::Bitmap(width, height)));
}

// 6 x 9 inches at 12 points with leading 1.5, print layout margins, a family that is not bundled (nothing embedded).
inline ExportRequest SixByNine() {
    ExportRequest request;
    request.Title = "The Quiet Harbour";
    request.AuthorFirstName = "Ann";
    request.AuthorLastName = "Lee";
    request.FontFamily = "Times New Roman";
    request.FontSize = 12;
    request.LineHeight = 1.5f;
    request.PageWidth = 6;
    request.PageHeight = 9;
    request.OutsideMargin = 0.75f;
    request.InsideMargin = 0.875f;
    // 12 / 72 is the 12 point font size in inches, so the sum is about 0.867 inches. It is tied to
    // FontSize above: a test that changes the size keeps this distance unless it sets its own.
    request.HeaderDistance = static_cast<float>(12.0 / 72 + 0.5 + 0.2);
    request.SceneBreakType = 1;
    request.SceneBreakValue = "***";
    return request;
}

// Each string becomes a scene of its own holding one paragraph, so two strings give a chapter with
// two scenes and a break between them, not two paragraphs of one scene.
inline ExportChapter Chapter(const std::string& title, std::vector<std::string> scenes) {
    ExportChapter chapter;
    chapter.Title = title;
    for (const auto& scene : scenes) chapter.Scenes.push_back(Text(scene));
    return chapter;
}

// The whole export runs in the constructor, once per book, and the methods then only search the
// parsed parts. A request must therefore be complete before the book is made; later changes to it
// have no effect.
struct ExportedBook {
    explicit ExportedBook(const ExportRequest& request)
        : Parts(selfpublish::docx::SelfPublishExporterDocX().Export(request)),
          Document(Parts.Xml("word/document.xml")) {}

    std::vector<pugi::xml_node> Paragraphs() const { return BodyParagraphs(*Document); }
    // Every w:sectPr of the body in document order, the final one last.
    std::vector<pugi::xml_node> Sections() const {
        std::vector<pugi::xml_node> sections;
        for (const auto& found : Document->select_nodes("/w:document/w:body//w:sectPr")) {
            sections.push_back(found.node());
        }
        return sections;
    }
    // The styles part is parsed on first use and then kept. The returned node is only a handle
    // into that document, so it must not outlive the book. An unknown id gives an empty node,
    // whose attributes read as empty strings.
    pugi::xml_node Style(const std::string& id) const {
        if (!styles) styles = Parts.Xml("word/styles.xml");
        return styles->select_node(("/w:styles/w:style[@w:styleId='" + id + "']").c_str()).node();
    }
    // The paragraph whose text is exactly `text`.
    pugi::xml_node ParagraphWithText(const std::string& text) const {
        // The search covers the whole document, including paragraphs inside content controls, and
        // the first match wins, so a test should look for text that occurs once. Without a match
        // the node is empty, which callers check before using it.
        for (const auto& p : Document->select_nodes("//w:p")) {
            if (ParagraphText(p.node()) == text) return p.node();
        }
        return {};
    }
    // Follows a reference such as r:id to the part it names; the target is relative to the word
    // folder. The value is copied into the returned string, so it does not depend on the local
    // pointer.
    std::string RelationshipTarget(const std::string& id) const {
        const auto rels = Parts.Xml("word/_rels/document.xml.rels");
        return rels->select_node(("//*[@Id='" + id + "']").c_str()).node().attribute("Target").value();
    }

    // Parts must stay declared before Document: members are initialized in declaration order, and
    // Document is read out of Parts.
    DocxParts Parts;
    std::shared_ptr<pugi::xml_document> Document;

private:
    // Mutable because the const method Style fills it on its first call.
    mutable std::shared_ptr<pugi::xml_document> styles;
};

}  // namespace orv::testing::printdocx
