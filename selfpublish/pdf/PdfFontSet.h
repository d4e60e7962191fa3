// The faces one PDF may use: a private fontconfig set holding only the bundled files, and the Pango context over it.
#pragma once

#include <pango/pango.h>

#include <map>
#include <set>
#include <string>

#include "selfpublish/pdf/PdfFontFace.h"
#include "selfpublish/pdf/PdfHandles.h"

namespace orv::selfpublish::pdf {

// Nothing outside the bundled font folder can be chosen: a family or style that is not loaded here falls back
// to another face of this set, never to a system font. Use under PdfLibraryLock.
class PdfFontSet {
public:
    // Throws FileNotFoundError "Font file not found: " + the full path when a face file is missing.
    explicit PdfFontSet(const std::set<FontFace>& faces);

    PdfFontSet(const PdfFontSet&) = delete;
    PdfFontSet& operator=(const PdfFontSet&) = delete;

    // Positions are unhinted and unrounded at 72 dpi, so one Pango unit is 1/1024 point on the page.
    PangoContext* Context() const noexcept { return context_.get(); }
    // The family name the face file itself carries, which may be spelt differently from the request.
    std::string FamilyFor(const std::string& requested) const;

private:
    FontConfigHandle config_;
    GObjectHandle<PangoFontMap> fontMap_;
    GObjectHandle<PangoContext> context_;
    std::map<std::string, std::string> families_;
};

}  // namespace orv::selfpublish::pdf
