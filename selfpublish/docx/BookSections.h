// Section properties of the print-ready book and its header and footer parts: running heads, page numbers,
// first-page variants, the shared empty header and footer, right-hand transitions, title-page and map sections.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

// With `withParts` false the section is plain: it names the empty header and footer, so the opening pages never
// show a caption or footnote of the section before them. A content section has running heads and, when the request
// suppresses either on first pages, a first-page variant.
std::string CreateSectionProperties(Book& book, bool withParts, std::optional<std::int32_t> pageNumberStart,
                                    std::optional<std::string_view> pageNumberFormat, bool contentSection,
                                    const std::optional<std::string>& headerText);

// The running head's text for a HeaderContent value, or none.
std::optional<std::string> ResolveHeaderContent(std::int32_t content, const ExportRequest& request,
                                                const std::optional<std::string>& headerText);

std::string GetOrCreateEmptyHeaderId(Book& book);
std::string GetOrCreateEmptyFooterId(Book& book);

// An even-page section of one no-break space, so that the next section starts on a right-hand page.
void AddChapterTransitionSection(Book& book);

std::string CreateTitlePageSectionProperties(Book& book);
// `start` is "nextPage", "evenPage" or "oddPage".
std::string CreateMapSectionProperties(Book& book, std::string_view start, const std::optional<std::string>& caption);

bool IsBlank(const std::optional<std::string>& text) noexcept;

}  // namespace orv::selfpublish::docx
