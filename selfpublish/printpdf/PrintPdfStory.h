// Deltas as paragraphs of the print-ready PDF: story text, designed pages and fine print, inline pictures and the
// breaks between scenes.
#pragma once

#include "export/delta/QuillDelta.h"
#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

// With mode Story, isFirstScene and drop caps on, the scene opens with a drop cap.
void AddDeltaToSection(PrintPdfBook& book, pdf::Section& section, const exporting::delta::QuillDelta& delta,
                       TextRenderMode mode, bool isFirstScene);

void AddSceneBreak(PrintPdfBook& book, pdf::Section& section);

// A centred picture paragraph pushed down by extraLines leadings; nothing for a reference the request lacks.
void AddInlineImage(PrintPdfBook& book, pdf::Section& section, const exporting::delta::QuillOp& op, int extraLines);

}  // namespace orv::selfpublish::printpdf
