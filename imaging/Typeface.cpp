// Fonts through pango on cairo, with each loaded font file in a fontconfig configuration of its own.
#include "imaging/Typeface.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <map>
#include <memory>
#include <mutex>

#include "imaging/Canvas.h"
#include "imaging/Handles.h"

namespace orv::imaging {

using detail::CairoFontOptions;
using detail::GObjectHandle;

// Loads a font file, or picks the system face, as a pango font map plus a family name, then
// measures and draws text with it. LoadFromFile and Default fill a State that copies of the
// typeface share; MeasureText, Metrics and DrawText build a new context from it on each call. They
// all go through MakeContext and Describe, so text is measured and drawn with the same settings.
// The table of font files in LoadFontFile serves the whole process and has its own mutex.
struct Typeface::State {
    GObjectHandle<PangoFontMap> fontMap;
    std::string family;
};

namespace {

struct FontDescriptionRelease {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
struct FontMetricsRelease {
    void operator()(PangoFontMetrics* metrics) const { pango_font_metrics_unref(metrics); }
};
struct FcConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// Unhinted outlines and unrounded glyph positions: text must measure the same at every scale.
GObjectHandle<PangoContext> MakeContext(const Typeface& face) {
    GObjectHandle<PangoContext> context(pango_font_map_create_context(face.Internal().fontMap.get()));
    CairoFontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context.get(), options.get());
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

std::unique_ptr<PangoFontDescription, FontDescriptionRelease> Describe(const Font& font) {
    std::unique_ptr<PangoFontDescription, FontDescriptionRelease> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.Face().FamilyName().c_str());
    // pango counts in units of 1/PANGO_SCALE, which is 1/1024, so a size of 12.5 becomes 12800.
    // The absolute size is not scaled by the font map's resolution, as a size in points would be.
    pango_font_description_set_absolute_size(description.get(), font.Size() * PANGO_SCALE);
    return description;
}

GObjectHandle<PangoLayout> MakeLayout(PangoContext* context, const Font& font, std::string_view text) {
    GObjectHandle<PangoLayout> layout(pango_layout_new(context));
    const auto description = Describe(font);
    pango_layout_set_font_description(layout.get(), description.get());
    // The byte count is passed along, so the view needs no terminating zero. The layout copies
    // both the text and the description, and neither has to outlive this call.
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

// A loaded font file's configuration and family name. pango never gives back its reference to a configuration, so
// each font file is set up once per process and shared by every typeface made from it afterwards.
struct LoadedFontFile {
    FcConfig* config;
    std::string family;
};

// Gives nothing on failure and records nothing, so a later call tries again. After a success the
// same path keeps its first configuration and family, even if the file's contents have changed
// since.
std::optional<LoadedFontFile> LoadFontFile(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, LoadedFontFile> loaded;
    std::error_code error;
    // Different spellings of one path must reach the same entry. weakly_canonical accepts a path
    // that does not exist, which is why the regular-file test follows.
    const auto key = std::filesystem::weakly_canonical(path, error);
    if (error || !std::filesystem::is_regular_file(key, error)) return std::nullopt;
    // Held until the new entry is stored, so two threads asking for the same file cannot both
    // build a configuration for it.
    const std::lock_guard lock(mutex);
    if (const auto found = loaded.find(key); found != loaded.end()) return found->second;
    // A configuration from FcConfigCreate starts without the system's fonts; the file added next
    // is its sole source of faces.
    std::unique_ptr<FcConfig, FcConfigRelease> config(FcConfigCreate());
    if (!config || !FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(key.c_str()))) {
        return std::nullopt;
    }
    FcFontSet* fonts = FcConfigGetFonts(config.get(), FcSetApplication);
    FcChar8* family = nullptr;
    // A file can hold several faces; the first family name of the first one stands for the whole
    // file.
    if (fonts == nullptr || fonts->nfont < 1 ||
        FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &family) != FcResultMatch) {
        return std::nullopt;
    }
    // The family pointer belongs to a pattern inside the configuration, so it is copied while that
    // is alive. Releasing the handle keeps the configuration from being destroyed when this
    // function returns.
    LoadedFontFile file{config.release(), reinterpret_cast<const char*>(family)};
    loaded.emplace(key, file);
    return file;
}

}  // namespace

std::optional<Typeface> Typeface::LoadFromFile(const std::filesystem::path& path) {
    const auto file = LoadFontFile(path);
    if (!file) return std::nullopt;
    auto state = std::make_shared<State>();
    state->family = file->family;
    // The FreeType backend is asked for by name because only a fontconfig-based map accepts a
    // configuration. The call yields null where cairo lacks that backend.
    state->fontMap.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!state->fontMap || !PANGO_IS_FC_FONT_MAP(state->fontMap.get())) return std::nullopt;
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(state->fontMap.get()), file->config);
    return Typeface(std::move(state));
}

Typeface Typeface::Default() {
    auto state = std::make_shared<State>();
    // A generic alias that is resolved when text is laid out, so FamilyName returns "Sans" rather
    // than the name of the face chosen.
    state->family = "Sans";
    state->fontMap.reset(pango_cairo_font_map_new());
    return Typeface(std::move(state));
}

const std::string& Typeface::FamilyName() const {
    return state_->family;
}

Font::Font(Typeface typeface, float size) : typeface_(std::move(typeface)), size_(size) {}

float Font::MeasureText(std::string_view text) const {
    if (text.empty()) return 0;
    const auto context = MakeContext(typeface_);
    const auto layout = MakeLayout(context.get(), *this, text);
    PangoRectangle logical;
    // The logical rectangle counts advances, including those of spaces, where the ink rectangle
    // would cover just the painted marks. A width of 7680 units returns 7.5.
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return static_cast<float>(logical.width) / PANGO_SCALE;
}

FontMetrics Font::Metrics() const {
    const auto context = MakeContext(typeface_);
    const auto description = Describe(*this);
    std::unique_ptr<PangoFontMetrics, FontMetricsRelease> metrics(
        pango_context_get_metrics(context.get(), description.get(), nullptr));
    // pango reports both distances as positive numbers, so the ascent is negated: 11264 and 3072
    // units become -11 and 3.
    return {-static_cast<float>(pango_font_metrics_get_ascent(metrics.get())) / PANGO_SCALE,
            static_cast<float>(pango_font_metrics_get_descent(metrics.get())) / PANGO_SCALE};
}

void Canvas::DrawText(std::string_view text, float x, float baselineY, const Font& font, Color color) {
    if (text.empty()) return;
    cairo_t* cr = Native();
    const auto context = MakeContext(font.Face());
    // Takes over the canvas's current transformation and must come before the layout is made. The
    // font options set in MakeContext win over those of the target surface.
    pango_cairo_update_context(cr, context.get());
    const auto layout = MakeLayout(context.get(), font, text);
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    // pango places a layout by its top edge, so the first line's baseline offset is taken off.
    // With baselineY 100 and an offset of 11 the layout starts at 89.
    cairo_move_to(cr, x, baselineY - baseline);
    pango_cairo_show_layout(cr, layout.get());
    // cairo_restore does not bring back the path, so the current point left by the text is cleared
    // here. A path the caller had begun is lost as well.
    cairo_new_path(cr);
    cairo_restore(cr);
}

}  // namespace orv::imaging
