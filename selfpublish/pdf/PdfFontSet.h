// The faces one PDF may use: a private fontconfig set holding only the bundled files, and the Pango context over it.
#pragma once

#include <pango/pango.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "selfpublish/pdf/PdfFontFace.h"
#include "selfpublish/pdf/PdfHandles.h"

namespace orv::selfpublish::pdf {

// Nothing outside the bundled font folder can be chosen: a family or style that is not loaded here falls back
// to another face of this set, never to a system font. Text a chosen face lacks is set in the bundled fallback
// families, cluster by cluster, and only that text: whatever the chosen face has is set in it. Use under
// PdfLibraryLock.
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

    // Whether the loaded face lacks a character of the text that has to be drawn.
    bool Lacks(const FontFace& face, std::string_view text) const;
    // Adds the fallback families to the set, once; a later call does nothing. Throws FileNotFoundError for a
    // missing fallback file. Layouts made before the call are laid out again when next used.
    void LoadFallbacks();
    // Sets each cluster of text[start, end) that the face lacks in the first fallback family that has all of it
    // (or, failing that, its first character), as family attributes on the list. Needs LoadFallbacks first.
    void AddFallbacks(PangoAttrList* attributes, std::string_view text, std::size_t start, std::size_t end,
                      const FontFace& face) const;

private:
    struct Coverage {
        CharSetHandle Characters;
        bool AllAscii = false;  // every printable ASCII character, the common case checked without a lookup
    };
    struct Fallback {
        std::string Family;
        Coverage Characters;
    };

    const Coverage& CoverageOf(const FontFace& face) const;

    FontConfigHandle config_;
    GObjectHandle<PangoFontMap> fontMap_;
    GObjectHandle<PangoContext> context_;
    std::map<std::string, std::string> families_;
    std::map<FontFace, Coverage> coverage_;
    std::vector<Fallback> fallbacks_;
    bool fallbacksLoaded_ = false;
};

}  // namespace orv::selfpublish::pdf
