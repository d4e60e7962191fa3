// Rich text of the EPUB book as XHTML: lines as paragraphs and headings, runs, pictures, scene breaks, drop caps.
#pragma once

#include <string>
#include <string_view>

#include "export/delta/QuillDelta.h"
#include "export/request/ExportRequest.h"
#include "selfpublish/epub/EpubImages.h"

namespace orv::selfpublish::epub {

// How a delta is turned into XHTML. The matter form keeps empty lines (front and back matter), the story form
// drops them (scenes, part pages).
struct DeltaHtmlForm {
    bool KeepEmptyLines = false;
    bool AllowDropCap = false;
    bool ShowPictures = false;
};

// Reads the request and the inline-image table of one export; both must outlive it.
class EpubRichText {
public:
    EpubRichText(const exporting::ExportRequest& request, const InlineImageTable& inlineImages,
                 bool hasSceneBreakImage) noexcept
        : request_(request), inlineImages_(inlineImages), hasSceneBreakImage_(hasSceneBreakImage) {}

    // dropCapUsed is cleared first and set when a paragraph got the drop cap.
    std::string DeltaToHtml(const exporting::delta::QuillDelta& delta, DeltaHtmlForm form, bool& dropCapUsed) const;
    // Every scene of the chapter with a scene break between two scenes; the drop cap goes to the chapter's first
    // unaligned paragraph with text, in whichever scene that is.
    std::string ScenesToChapterHtml(const exporting::ExportChapter& chapter) const;
    std::string GetSceneBreak() const;
    // The picture's division, or the empty text when the picture has no resource.
    std::string BuildInlineImageHtml(const exporting::delta::QuillOp& op) const;

    static std::string ConvertOpToHtml(const exporting::delta::QuillOp& op);
    static bool ShouldApplyDropCap(bool allowed, bool alreadyUsed, std::string_view tag, std::string_view alignment,
                                   std::string_view content) noexcept;

private:
    const exporting::ExportRequest& request_;
    const InlineImageTable& inlineImages_;
    bool hasSceneBreakImage_;
};

}  // namespace orv::selfpublish::epub
