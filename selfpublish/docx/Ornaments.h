// The drop cap that opens a chapter's first paragraph and the scene break between two scenes.
#pragma once

#include "export/delta/QuillDelta.h"
#include "selfpublish/docx/BookDocument.h"

namespace orv::selfpublish::docx {

// The first user-perceived character of a text: a whole grapheme cluster, never half a surrogate pair or a letter
// without its combining marks.
std::string FirstGrapheme(std::string_view text);

// Appends the cap's framed paragraph to the body at once and continues `paragraph`, which the caller appends when
// its line ends, with the rest of the op's text, unformatted.
void AddDropCap(Book& book, Paragraph& paragraph, const exporting::delta::QuillOp& op);
// Ornament picture, text or blank line, with a quarter line above and 0.4 of a line below.
void AddSceneBreak(Book& book);

}  // namespace orv::selfpublish::docx
