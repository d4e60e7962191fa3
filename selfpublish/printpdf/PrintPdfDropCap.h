// The first scene of a chapter opening with a three-line drop cap, its zone lines broken and justified here.
#pragma once

#include <string_view>

#include "export/delta/QuillDelta.h"
#include "selfpublish/printpdf/PrintPdfBook.h"
#include "selfpublish/printpdf/PrintPdfZoneLines.h"

namespace orv::selfpublish::printpdf {

// Returns how many of the three zone lines the text left unfilled (0 to 3).
int AddDeltaWithDropCap(PrintPdfBook& book, pdf::Section& section, const exporting::delta::QuillDelta& delta);

// The same on the widths the given fonts report.
int AddDeltaWithDropCap(PrintPdfBook& book, pdf::Section& section, const exporting::delta::QuillDelta& delta,
                        ZoneFonts& fonts);

// The cap's numbers, all in points.
struct DropCapGeometry {
    double CapSize = 0;      // S: the letter's capitals reach from the first line's cap top to the third baseline
    double LineSpacing = 0;  // G: the exact pitch that stands the letter on the third baseline
    double FrameHeight = 0;  // H
    double FrameWidth = 0;   // W: the letter and a little air
    double ZoneWidth = 0;    // Z: what is left of the text block beside the frame
};

DropCapGeometry MeasureDropCap(const exporting::ExportRequest& request, const pdf::PageSetup& setup,
                               std::string_view cap, ZoneFonts& fonts);

}  // namespace orv::selfpublish::printpdf
