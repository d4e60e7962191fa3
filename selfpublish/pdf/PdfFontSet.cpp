// Loads the bundled face files into a fontconfig configuration of their own and builds a Pango context on it.
#include "selfpublish/pdf/PdfFontSet.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <stdexcept>

#include "base/Errors.h"
#include "export/request/ExportErrors.h"
#include "selfpublish/pdf/PdfFontResolver.h"

namespace orv::selfpublish::pdf {
namespace {

// The family name recorded inside the face file, or the requested one when the file names none.
std::string FamilyInFile(const std::filesystem::path& path, const std::string& fallback) {
    int count = 0;
    FontPatternHandle pattern(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count));
    FcChar8* family = nullptr;
    if (pattern && FcPatternGetString(pattern.get(), FC_FAMILY, 0, &family) == FcResultMatch && family) {
        return reinterpret_cast<const char*>(family);
    }
    return fallback;
}

}  // namespace

PdfFontSet::PdfFontSet(const std::set<FontFace>& faces) : config_(FcConfigCreate()) {
    if (!config_) throw base::NotSupportedError("Cannot create a font configuration");
    for (const FontFace& face : faces) {
        const auto path = ResolveFontFile(face);
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            throw exporting::FileNotFoundError("Font file not found: " + std::filesystem::absolute(path).string());
        }
        if (!FcConfigAppFontAddFile(config_.get(), reinterpret_cast<const FcChar8*>(path.c_str()))) {
            throw exporting::ExportIoError("Cannot read font file " + path.string());
        }
        families_.try_emplace(face.Family, FamilyInFile(path, face.Family));
    }

    fontMap_.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!fontMap_) throw base::NotSupportedError("The font machinery is not available");
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), config_.get());
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_.get()), 72.0);
    context_.reset(pango_font_map_create_context(fontMap_.get()));

    // A PDF is drawn at any scale: metrics must not snap to a screen's pixel grid.
    imaging::detail::CairoFontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_.get(), options.get());
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    // Shaping and line breaking may differ by language (localised glyph forms, break rules); the manuscript's
    // language is fixed so that the user's locale cannot change the file.
    pango_context_set_language(context_.get(), pango_language_from_string("en-us"));
}

std::string PdfFontSet::FamilyFor(const std::string& requested) const {
    const auto found = families_.find(requested);
    return found == families_.end() ? requested : found->second;
}

}  // namespace orv::selfpublish::pdf
