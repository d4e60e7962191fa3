// The face metrics the layout and the measurer share: read from the font file's own tables, not from Pango's rounding.
#pragma once

#include <pango/pango.h>

#include <string>

#include "selfpublish/pdf/PdfHandles.h"
#include "selfpublish/pdf/PdfTextMeasurer.h"

namespace orv::selfpublish::pdf {

// The cap height, descent and units per em of the face the context chooses for the description. Under
// PdfLibraryLock, which the caller holds.
FaceMetrics ReadFaceMetrics(PangoContext* context, const PangoFontDescription* description);

// A description of the family at the size in points, bold and italic as asked.
FontDescriptionHandle DescribeFont(const std::string& family, double size, bool bold, bool italic);

}  // namespace orv::selfpublish::pdf
