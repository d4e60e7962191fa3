// What the tests of the sections around the story share: a 6 x 9 book request and pictures as data URIs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "export/delta/QuillDeltaJson.h"
#include "export/request/ExportRequest.h"
#include "imaging/Base64.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageCodec.h"
#include "selfpublish/pdf/PdfDocument.h"

namespace orv::selfpublish::printpdf::testing {

// 6 x 9 inches, a 0.85-inch header distance (text block 4.25 x 7.3 inches with these margins), 11-point type.
inline exporting::ExportRequest SixByNine() {
    exporting::ExportRequest request;
    request.Title = "The Salt Road";
    request.AuthorFirstName = "Ada";
    request.AuthorLastName = "Marsh";
    request.FontFamily = "Liberation Serif";
    request.FontSize = 11;
    request.LineHeight = 1.5f;
    request.PageWidth = 6;
    request.PageHeight = 9;
    request.HeaderDistance = 0.85f;
    request.InsideMargin = 0.875f;
    request.OutsideMargin = 0.625f;
    return request;
}

inline exporting::delta::QuillDelta Delta(std::string_view opsJson) {
    auto delta = exporting::delta::QuillDeltaJson::Parse("{\"ops\":" + std::string(opsJson) + "}");
    EXPECT_TRUE(delta.has_value()) << opsJson;
    return delta.value_or(exporting::delta::QuillDelta{});
}

inline std::string PngDataUri(int width, int height) {
    return "data:image/png;base64," + imaging::EncodeBase64(imaging::EncodePng(imaging::Bitmap(width, height)));
}

inline const pdf::InlinePicture* PictureIn(const pdf::Paragraph& paragraph) {
    for (const pdf::Inline& item : paragraph.Inlines) {
        if (const auto* picture = std::get_if<pdf::InlinePicture>(&item)) return picture;
    }
    return nullptr;
}

// The paragraph's visible text: its runs joined, fields as "#".
inline std::string TextOf(const pdf::Paragraph& paragraph) {
    std::string text;
    for (const pdf::Inline& item : paragraph.Inlines) {
        if (const auto* run = std::get_if<pdf::TextRun>(&item)) {
            text += run->Text;
        } else if (!std::holds_alternative<pdf::InlinePicture>(item)) {
            text += "#";
        }
    }
    return text;
}

}  // namespace orv::selfpublish::printpdf::testing
