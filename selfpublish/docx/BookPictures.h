// The pictures of the print-ready book: data URIs read strictly, picture parts, and the one inline drawing form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "export/layout/PictureData.h"
#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

// "data:" + MIME type + ";base64," + data, and bytes a picture reader understands; anything else fails the export
// with a message naming `what` ("The cover picture ..."). The format is read from the bytes, not the MIME type.
exporting::layout::PictureData ReadPicture(std::string_view dataUri, std::string_view what);

// A new picture part for the picture's bytes; its relationship id.
std::string AddPicturePart(Book& book, const exporting::layout::PictureData& picture);
// One part per distinct data URI in `cache`.
std::string GetOrAddPicturePart(Book& book, std::string_view dataUri, std::string_view what,
                                std::map<std::string, std::string, std::less<>>& cache);

// A w:drawing holding an inline DrawingML picture of that extent (EMU), with the document's next drawing id.
std::string BuildPictureDrawing(Book& book, std::string_view relationshipId, std::int64_t width, std::int64_t height,
                                std::string_view name);
std::string DrawingRun(std::string_view drawing);

}  // namespace orv::selfpublish::docx
