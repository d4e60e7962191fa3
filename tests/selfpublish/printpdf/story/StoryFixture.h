// What the story and drop-cap tests share: the sections' 6 x 9 request at a tighter leading with equal margins, and
// readable paragraph text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "export/delta/QuillDeltaJson.h"
#include "selfpublish/printpdf/PrintPdfBook.h"
#include "selfpublish/printpdf/PrintPdfPages.h"
#include "selfpublish/printpdf/sections/SectionsFixture.h"
#include "support/PdfEngineFixture.h"

namespace orv::selfpublish::printpdf::testing {

// 11 points at 1.3: the leading is 14.3 points. Equal margins of 0.75 inch leave a 324-point text block.
inline exporting::ExportRequest BookRequest() {
    exporting::ExportRequest request = SixByNine();
    request.LineHeight = 1.3f;
    request.HeaderDistance = 0.853f;
    request.InsideMargin = 0.75f;
    request.OutsideMargin = 0.75f;
    request.IndentParagraphs = true;
    return request;
}

// The paragraph's runs joined, soft hyphens left out; a line break reads "|".
inline std::string Text(const pdf::Paragraph& paragraph) {
    std::string text;
    for (const pdf::Inline& item : paragraph.Inlines) {
        const auto* run = std::get_if<pdf::TextRun>(&item);
        if (run == nullptr) continue;
        for (std::size_t i = 0; i < run->Text.size(); ++i) {
            if (run->Text.compare(i, 2, "\u00AD") == 0) {
                ++i;
            } else {
                text += run->Text[i] == '\n' ? '|' : run->Text[i];
            }
        }
    }
    return text;
}

inline const pdf::TextRun& RunAt(const pdf::Paragraph& paragraph, std::size_t index) {
    return std::get<pdf::TextRun>(paragraph.Inlines.at(index));
}

// A book with one story section in it, its request owned here.
class StoryTest : public orv::testing::PdfEngineFixture {
protected:
    pdf::Section& NewSection() { return AddSection(book); }

    exporting::ExportRequest request = BookRequest();
    PrintPdfBook book{request};
};

}  // namespace orv::selfpublish::printpdf::testing
