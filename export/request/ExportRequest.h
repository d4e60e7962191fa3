// The self-contained input of every book exporter: texts as parsed deltas, images as data URIs, geometry in inches.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/delta/QuillDelta.h"
#include "wire/records/GlossaryEntry.h"
#include "wire/records/TitlePage.h"

namespace orv::exporting {

// One exported chapter or part page, in draft order.
struct ExportChapter {
    std::optional<std::string> Title;
    std::optional<std::string> Subtitle;
    std::optional<std::string> Image;  // data URI
    std::int32_t ImagePlacement = 0;
    bool IsActPage = false;
    std::optional<delta::QuillDelta> Content;  // a part page's own text
    // Only scenes that print something, so a writer puts a break between every two; a chapter none of whose scenes
    // print holds one empty scene. Empty for part pages.
    std::vector<delta::QuillDelta> Scenes;
};

struct ExportBackMatterSection {
    std::optional<std::string> Title;
    delta::QuillDelta Content;
};

struct MapExport {
    std::optional<std::string> Caption;
    std::string Image;  // PNG data URI of the whole map
    std::int32_t PageSpan = 0;
    std::optional<std::string> LeftHalf;
    std::optional<std::string> RightHalf;
};

// The initial values are those of a request before it is filled; the exporters never read storage.
struct ExportRequest {
    std::optional<std::string> Title;
    std::optional<std::string> AuthorFirstName;
    std::optional<std::string> AuthorLastName;
    std::optional<std::string> AuthorAddress;
    std::optional<std::string> AuthorPhone;
    std::optional<std::string> AuthorEmail;
    std::string FontFamily = "Courier";
    std::optional<std::string> SceneBreakValue = std::string("***");
    std::optional<wire::TitlePage> TitlePage;
    std::optional<std::string> TitlePageImage;
    std::optional<delta::QuillDelta> Copyright;
    std::optional<delta::QuillDelta> Dedication;
    std::optional<delta::QuillDelta> Foreword;
    std::optional<delta::QuillDelta> Introduction;
    std::optional<std::vector<MapExport>> Maps;
    std::optional<std::vector<ExportBackMatterSection>> BackMatter;
    std::optional<std::map<std::string, std::string>> InlineImages;
    std::optional<std::vector<wire::GlossaryEntry>> GlossaryEntries;
    std::optional<std::string> CoverImage;
    std::vector<ExportChapter> Chapters;
    double FontSize = 12.0;
    std::int32_t WordCount = 0;
    float LineHeight = 1.5f;
    float PageWidth = 8.5f;
    float PageHeight = 11.0f;
    float OutsideMargin = 0.75f;
    float InsideMargin = 0.875f;
    float HeaderDistance = 0.0f;
    std::int32_t SceneBreakType = 1;
    std::int32_t EvenPageHeader = 3;
    std::int32_t OddPageHeader = 1;
    std::int32_t PageNumbers = 0;
    std::int32_t HeaderStyle = 0;
    std::int32_t ChapterImageSize = 1;
    bool IndentParagraphs = true;
    bool UseDropCap = false;
    bool SuppressHeaderOnFirstPage = true;
    bool SuppressPageNumberOnFirstPage = true;
    bool StartChaptersOnRightPage = false;
    bool IncludeTableOfContents = false;
};

}  // namespace orv::exporting
