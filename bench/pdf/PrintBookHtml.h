// An HTML rendition of a print-ready request for a CSS paged-media engine: the same chapters, scenes and scene
// breaks, on the same trim with mirrored margins, running heads, page numbers, drop caps, hyphenation and contents.
#pragma once

#include <string>

#include "export/request/ExportRequest.h"

namespace orv::bench {

// Text runs keep their bold and italic; pictures, links and other attributes are left out (the benchmark book has
// none).
std::string PrintBookHtml(const exporting::ExportRequest& request);

}  // namespace orv::bench
