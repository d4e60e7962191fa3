// Measures text on the layout's own private font set, so a caller's line breaks agree with the PDF's.
#include "selfpublish/pdf/PdfTextMeasurer.h"

#include <array>
#include <mutex>
#include <utility>

#include "base/CleanText.h"
#include "selfpublish/pdf/PdfFaceMetrics.h"
#include "selfpublish/pdf/PdfFontSet.h"
#include "selfpublish/pdf/PdfLibraryLock.h"

namespace orv::selfpublish::pdf {

// One font set per style, each holding just that face: the face Pango picks is then the one the layout picks for
// the same family, weight and slant.
struct PdfTextMeasurer::Faces {
    std::array<std::unique_ptr<PdfFontSet>, 4> Sets;

    PdfFontSet& For(const std::string& family, bool bold, bool italic) {
        auto& set = Sets[(bold ? 1 : 0) + (italic ? 2 : 0)];
        if (!set) set = std::make_unique<PdfFontSet>(std::set<FontFace>{{family, bold, italic}});
        return *set;
    }
};

PdfTextMeasurer::PdfTextMeasurer(std::string family, double size)
    : family_(std::move(family)), size_(size), faces_(std::make_unique<Faces>()) {
    std::lock_guard guard(PdfLibraryLock());
    faces_->For(family_, false, false);  // a missing regular face fails here rather than at the first width
}

PdfTextMeasurer::~PdfTextMeasurer() {
    std::lock_guard guard(PdfLibraryLock());
    faces_.reset();
}

FaceMetrics PdfTextMeasurer::Metrics(bool bold, bool italic) {
    std::lock_guard guard(PdfLibraryLock());
    PdfFontSet& set = faces_->For(family_, bold, italic);
    const auto font = DescribeFont(set.FamilyFor(family_), size_, bold, italic);
    return ReadFaceMetrics(set.Context(), font.get());
}

double PdfTextMeasurer::Width(std::string_view text, bool bold, bool italic) {
    return WidthAt(text, size_, bold, italic);
}

double PdfTextMeasurer::WidthAt(std::string_view text, double size, bool bold, bool italic) {
    std::lock_guard guard(PdfLibraryLock());
    PdfFontSet& set = faces_->For(family_, bold, italic);
    // The text as the layout would set it: cleaned, and with the fallback faces where the face lacks a character.
    const FontFace face{family_, bold, italic};
    const std::string clean = base::text::CleanText(text);
    AttrListHandle attributes(pango_attr_list_new());
    if (set.Lacks(face, clean)) {
        set.LoadFallbacks();
        set.AddFallbacks(attributes.get(), clean, 0, clean.size(), face);
    }
    GObjectHandle<PangoLayout> layout(pango_layout_new(set.Context()));
    const auto font = DescribeFont(set.FamilyFor(family_), size, bold, italic);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_auto_dir(layout.get(), FALSE);
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), clean.data(), static_cast<int>(clean.size()));
    pango_layout_set_attributes(layout.get(), attributes.get());
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

}  // namespace orv::selfpublish::pdf
