// The 100,000-word book as a print-ready interior: 6 x 9 inches, mirrored margins, drop caps, contents, running
// heads, "***" scene breaks and right-hand chapter starts, with the sizes the export dialog would resolve.
#pragma once

#include <string>

#include "bench/export/ManuscriptBook.h"
#include "export/fonts/ExportFontCatalog.h"
#include "export/request/PageGeometry.h"

namespace orv::bench {

inline const exporting::ExportRequest& PrintReadyRequest() {
    static const exporting::ExportRequest request = [] {
        constexpr std::int32_t kLiberationSerif = 0;
        constexpr std::int32_t kSixByNine = 3;
        exporting::ExportRequest r = PreparedRequest();
        r.FontFamily = exporting::fonts::ExportFontCatalog::GetFamilyName(kLiberationSerif);
        r.FontSize = exporting::ExportTypography::ResolveFontSize(kLiberationSerif, kSixByNine, 0);
        r.LineHeight = exporting::ExportTypography::ResolveLineHeight(kLiberationSerif, 0);
        r.PageWidth = exporting::MapPageWidth(kSixByNine);
        r.PageHeight = exporting::MapPageHeight(kSixByNine);
        r.OutsideMargin = exporting::MapOutsideMargin(kSixByNine);
        r.InsideMargin = exporting::MapInsideMargin(kSixByNine, true, r.Chapters, r);
        r.HeaderDistance = static_cast<float>(r.FontSize / 72.0 + 0.5 + 0.2);
        for (std::size_t c = 0; c < r.Chapters.size(); ++c) r.Chapters[c].Title = "Chapter " + std::to_string(c + 1);
        r.UseDropCap = true;
        r.IncludeTableOfContents = true;
        r.IndentParagraphs = true;
        r.StartChaptersOnRightPage = true;
        r.OddPageHeader = 2;   // the chapter title
        r.EvenPageHeader = 1;  // the book title
        r.HeaderStyle = 0;     // small capitals
        r.PageNumbers = 0;     // at the outside edge
        r.SceneBreakType = 1;
        r.SceneBreakValue = "***";
        return r;
    }();
    return request;
}

// The same book with a paragraph of Greek, Hebrew, Arabic and emoji closing the first scene of every chapter, so
// that the fallback faces are in the font set and set text on most pages of openings.
inline const exporting::ExportRequest& PrintReadyScriptsRequest() {
    static const exporting::ExportRequest request = [] {
        exporting::ExportRequest r = PrintReadyRequest();
        for (auto& chapter : r.Chapters) {
            if (chapter.Scenes.empty()) continue;
            auto& ops = chapter.Scenes.front().Ops;
            if (!ops) ops.emplace();
            exporting::delta::QuillOp op;
            op.Insert = exporting::delta::QuillInsert{
                "The letter read \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1, "
                "\u05e9\u05dc\u05d5\u05dd and \u0645\u0631\u062d\u0628\u0627 \U0001F44D\U0001F3FD in the "
                "margin.\n",
                std::nullopt};
            ops->push_back(std::move(op));
        }
        return r;
    }();
    return request;
}

}  // namespace orv::bench
