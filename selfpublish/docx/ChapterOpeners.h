// Chapter openers sunk down the page, act pages, the chapter picture and the scene-break ornament's set-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

// Whether the chapter entry at `index` is followed by another entry, back matter or a glossary: only then does it
// close its own section.
bool AnythingFollows(const ExportRequest& request, std::size_t index) noexcept;
// Lines of at most 600 twips, each one no-break space, together `height` twips tall.
Paragraph BuildChapterTopSpacer(std::int64_t height);
// Width and height in EMU of a chapter picture by the request's size class, at most its share of the text height.
std::pair<std::int64_t, std::int64_t> CalculateChapterImageDimensions(const std::string& dataUri,
                                                                      const ExportRequest& request);
// Spacer, pictures, title (bookmarked "Chapter_" + (index + 1)) and subtitle of the chapter at `index`.
void AddChapterOpener(Book& book, const exporting::ExportChapter& chapter, std::size_t index);
// A whole act page, its section closed when anything follows it.
void RenderActPage(Book& book, const exporting::ExportChapter& chapter, std::size_t index);
// Reads the ornament file and stores it once as a picture part, sized to 0.7 of a body line.
void SetupSceneBreakImage(Book& book);

}  // namespace orv::selfpublish::docx
