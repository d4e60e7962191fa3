// Bookmarks, the table of contents with its page references, the back-matter sections and the glossary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

// The id every bookmark of that name gets: the same name always gives the same id.
std::int32_t BookmarkId(std::string_view name) noexcept;
// Wraps the paragraph's content, from its first run to its end, in a bookmark.
void AddBookmark(std::string_view name, Paragraph& paragraph);
std::string BackMatterBookmark(std::size_t index);

void AddTableOfContents(Book& book);
void AddBackMatterSections(Book& book, bool glossaryFollows);
void SetupGlossaryStyles(Book& book);
void AddGlossaryEntries(Book& book);
// The text's lines as runs with a break between each two; empty lines give breaks in a row.
std::vector<std::string> GlossaryTextToRuns(std::string_view text);

}  // namespace orv::selfpublish::docx
