// Reads cap height, descent and units per em through HarfBuzz from the face Pango picked.
#include "selfpublish/pdf/PdfFaceMetrics.h"
#include "base/Errors.h"

#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace orv::selfpublish::pdf {
namespace {

struct HbFontRelease {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};

}  // namespace

FontDescriptionHandle DescribeFont(const std::string& family, double size, bool bold, bool italic) {
    FontDescriptionHandle font(pango_font_description_new());
    pango_font_description_set_family(font.get(), family.c_str());
    pango_font_description_set_size(font.get(), static_cast<gint>(std::lround(size * PANGO_SCALE)));
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font.get(), italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return font;
}

FaceMetrics ReadFaceMetrics(PangoContext* context, const PangoFontDescription* description) {
    GObjectHandle<PangoFont> font(pango_context_load_font(context, description));
    if (!font) throw base::NotFoundError("No face is available for the PDF text");
    hb_font_t* shaping = pango_font_get_hb_font(font.get());  // owned by the Pango font
    if (!shaping) throw base::NotFoundError("No face is available for the PDF text");
    hb_face_t* face = hb_font_get_face(shaping);
    const unsigned int upem = hb_face_get_upem(face);
    // A font of our own at one unit per font unit, so the positions come back in the face's units.
    std::unique_ptr<hb_font_t, HbFontRelease> units(hb_font_create(face));
    hb_font_set_scale(units.get(), static_cast<int>(upem), static_cast<int>(upem));

    FaceMetrics metrics;
    metrics.UnitsPerEm = upem;
    hb_position_t value = 0;
    if (hb_ot_metrics_get_position(units.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &value) && value > 0) {
        metrics.CapHeight = value;
    }
    if (hb_ot_metrics_get_position(units.get(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value)) {
        metrics.Descent = std::abs(value);
    }
    return metrics;
}

}  // namespace orv::selfpublish::pdf
