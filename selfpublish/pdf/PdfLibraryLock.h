// The one process-wide lock around the PDF engine's font machinery, layout and rendering.
#pragma once

#include <mutex>

namespace orv::selfpublish::pdf {

// Fontconfig, Pango's font maps and cairo's font caches are shared by every PDF writer of the process; measuring
// and rendering hold this lock, for short spans and never nested.
std::mutex& PdfLibraryLock() noexcept;

}  // namespace orv::selfpublish::pdf
