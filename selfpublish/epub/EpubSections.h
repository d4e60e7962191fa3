// The XHTML of the EPUB sections built from record fields: title page, maps, chapter and part headings, glossary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/request/ExportRequest.h"
#include "selfpublish/epub/EpubRichText.h"
#include "wire/records/GlossaryEntry.h"

namespace orv::selfpublish::epub {

// 0 "small", 2 "large", anything else "medium".
std::string_view GetTitlePageImageSizeClass(std::int32_t size) noexcept;
// 0 "chapter-image-small", 2 "-large", 3 "-full", anything else "-medium".
std::string_view GetChapterImageSizeClass(std::int32_t size) noexcept;

// The image is a resource name, or nothing for none.
std::string BuildTitlePageHtml(const exporting::ExportRequest& request, const std::optional<std::string>& image);
std::string BuildMapHtml(const exporting::MapExport& map, std::string_view image);
// chapterIndex counts every entry of the chapter list from 0, part pages included.
std::string BuildChapterHeaderHtml(std::size_t chapterIndex, const exporting::ExportChapter& chapter,
                                   const std::optional<std::string>& image, std::int32_t chapterImageSize);
std::string BuildActSectionHtml(std::size_t chapterIndex, const exporting::ExportChapter& chapter,
                                const std::optional<std::string>& image, std::int32_t chapterImageSize,
                                const EpubRichText& richText);
std::string BuildGlossaryHtml(const std::vector<wire::GlossaryEntry>& entries);

}  // namespace orv::selfpublish::epub
