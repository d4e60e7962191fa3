// Loads the bundled face files into a fontconfig configuration of their own and builds a Pango context on it.
#include "selfpublish/pdf/PdfFontSet.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <filesystem>
#include <stdexcept>

#include "base/Errors.h"
#include "base/Utf8.h"
#include "export/fonts/ExportFontCatalog.h"
#include "export/request/ExportErrors.h"
#include "selfpublish/pdf/PdfClusters.h"
#include "selfpublish/pdf/PdfFontResolver.h"

namespace orv::selfpublish::pdf {
namespace {

// What fontconfig reads from the face file: the family name it records (the requested one when it names none)
// and the characters it has.
struct FaceFile {
    std::string Family;
    CharSetHandle Characters;
};

FaceFile QueryFaceFile(const std::filesystem::path& path, const std::string& requested) {
    FaceFile file{requested, CharSetHandle(FcCharSetCreate())};
    int count = 0;
    FontPatternHandle pattern(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count));
    if (!pattern) return file;
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern.get(), FC_FAMILY, 0, &family) == FcResultMatch && family) {
        file.Family = reinterpret_cast<const char*>(family);
    }
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(pattern.get(), FC_CHARSET, 0, &characters) == FcResultMatch && characters) {
        file.Characters.reset(FcCharSetCopy(characters));
    }
    return file;
}

// Adds one face file to the configuration; throws FileNotFoundError when it is not there.
void AddFaceFile(FcConfig* config, const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw exporting::FileNotFoundError("Font file not found: " + std::filesystem::absolute(path).string());
    }
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        throw exporting::ExportIoError("Cannot read font file " + path.string());
    }
}

// Whether a face of this coverage sets the character (one that is never drawn needs no glyph).
bool Sets(const FcCharSet* characters, bool allAscii, char32_t c) {
    if (c < 0x80 && allAscii) return true;
    return IsNeverDrawn(c) || FcCharSetHasChar(characters, c);
}

bool HasAllAscii(const FcCharSet* characters) {
    for (FcChar32 c = 0x21; c < 0x7F; ++c) {
        if (!FcCharSetHasChar(characters, c)) return false;
    }
    return true;
}

}  // namespace

PdfFontSet::PdfFontSet(const std::set<FontFace>& faces) : config_(FcConfigCreate()) {
    if (!config_) throw base::NotSupportedError("Cannot create a font configuration");
    for (const FontFace& face : faces) {
        const auto path = ResolveFontFile(face);
        AddFaceFile(config_.get(), path);
        FaceFile file = QueryFaceFile(path, face.Family);
        families_.try_emplace(face.Family, file.Family);
        const bool ascii = HasAllAscii(file.Characters.get());
        coverage_.emplace(face, Coverage{std::move(file.Characters), ascii});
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

const PdfFontSet::Coverage& PdfFontSet::CoverageOf(const FontFace& face) const {
    auto found = coverage_.find(face);
    if (found == coverage_.end()) found = coverage_.find({face.Family, false, false});
    if (found == coverage_.end()) found = coverage_.begin();
    return found->second;
}

bool PdfFontSet::Lacks(const FontFace& face, std::string_view text) const {
    if (coverage_.empty()) return false;
    const Coverage& coverage = CoverageOf(face);
    std::size_t i = 0;
    while (i < text.size()) {
        if (!Sets(coverage.Characters.get(), coverage.AllAscii, base::utf8::DecodeNext(text, i))) return true;
    }
    return false;
}

void PdfFontSet::LoadFallbacks() {
    if (fallbacksLoaded_) return;
    using exporting::fonts::ExportFontCatalog;
    std::vector<Fallback> fallbacks;
    for (const exporting::fonts::FallbackFamily& family : ExportFontCatalog::GetFallbackFamilies()) {
        Fallback fallback;
        for (int style = 0; style < family.Styles; ++style) {
            const FontFace face{std::string(family.Name), (style & 1) != 0, (style & 2) != 0};
            const auto path = ResolveFontFile(face);
            AddFaceFile(config_.get(), path);
            if (style != 0) continue;
            FaceFile file = QueryFaceFile(path, face.Family);
            const bool ascii = HasAllAscii(file.Characters.get());
            fallback = Fallback{std::move(file.Family), Coverage{std::move(file.Characters), ascii}};
        }
        fallbacks.push_back(std::move(fallback));
    }
    fallbacks_ = std::move(fallbacks);
    fallbacksLoaded_ = true;
    // Pango keeps what it has found in the configuration; the new faces must be seen by every later layout.
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap_.get()));
}

void PdfFontSet::AddFallbacks(PangoAttrList* attributes, std::string_view text, std::size_t start, std::size_t end,
                              const FontFace& face) const {
    if (fallbacks_.empty() || !Lacks(face, text.substr(start, end - start))) return;
    const Coverage& chosen = CoverageOf(face);
    auto covers = [](const Coverage& coverage, std::string_view cluster, bool firstOnly) {
        std::size_t i = 0;
        while (i < cluster.size()) {
            const char32_t c = base::utf8::DecodeNext(cluster, i);
            if (IsNeverDrawn(c)) continue;
            if (!Sets(coverage.Characters.get(), coverage.AllAscii, c)) return false;
            if (firstOnly) return true;
        }
        return true;
    };
    // Neighbouring clusters in one fallback family share one attribute, so that a word is shaped as one piece
    // (Arabic letters join only within one run of one face).
    const Fallback* open = nullptr;
    std::size_t openStart = 0;
    std::size_t openEnd = 0;
    auto close = [&] {
        if (!open) return;
        PangoAttribute* family = pango_attr_family_new(open->Family.c_str());
        family->start_index = static_cast<guint>(openStart);
        family->end_index = static_cast<guint>(openEnd);
        pango_attr_list_insert(attributes, family);
        open = nullptr;
    };
    ForEachCluster(text.substr(start, end - start), [&](std::size_t begin, std::size_t finish) {
        const std::string_view cluster = text.substr(start + begin, finish - begin);
        const Fallback* chosenFallback = nullptr;
        if (!covers(chosen, cluster, false)) {
            for (const bool firstOnly : {false, true}) {
                for (const Fallback& fallback : fallbacks_) {
                    if (covers(fallback.Characters, cluster, firstOnly)) {
                        chosenFallback = &fallback;
                        break;
                    }
                }
                if (chosenFallback) break;
            }
        }
        if (chosenFallback != open || (open && openEnd != start + begin)) close();
        if (!chosenFallback) return;
        if (!open) {
            open = chosenFallback;
            openStart = start + begin;
        }
        openEnd = start + finish;
    });
    close();
}

}  // namespace orv::selfpublish::pdf
