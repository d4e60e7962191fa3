// The first scene of a chapter opening with a three-line drop cap, its zone lines broken and justified here.
#pragma once

#include "export/delta/QuillDelta.h"
#include "selfpublish/printpdf/PrintPdfBook.h"

namespace orv::selfpublish::printpdf {

// Returns how many of the three zone lines the text left unfilled (0 to 3).
int AddDeltaWithDropCap(PrintPdfBook& book, pdf::Section& section, const exporting::delta::QuillDelta& delta);

}  // namespace orv::selfpublish::printpdf
