// Owning handles for the fontconfig and Pango objects of the PDF engine (cairo and GObject ones come from imaging).
#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <memory>

#include "imaging/Handles.h"

namespace orv::selfpublish::pdf {

// Turns the C libraries' create-and-release pairs into move-only C++ ownership: a small stateless
// function object calls the matching release function, and a unique_ptr alias carries it as its
// deleter. unique_ptr does not call its deleter on null, so an empty handle releases nothing. Wrap
// only a pointer whose reference the caller owns, since a borrowed one would be released twice.
// The handles declared here cannot be copied; sharing an object takes an explicit reference
// through its library.
struct FcConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FcPatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FcCharSetRelease {
    void operator()(FcCharSet* charset) const { FcCharSetDestroy(charset); }
};
struct PangoFontDescriptionRelease {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
// Drops one reference rather than destroying the list outright: a layout given the list holds a
// reference of its own, so this handle may end first.
struct PangoAttrListRelease {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};
struct PangoTabArrayRelease {
    void operator()(PangoTabArray* tabs) const { pango_tab_array_free(tabs); }
};
struct PangoFontMetricsRelease {
    void operator()(PangoFontMetrics* metrics) const { pango_font_metrics_unref(metrics); }
};
struct PangoLayoutIterRelease {
    void operator()(PangoLayoutIter* iter) const { pango_layout_iter_free(iter); }
};

using FontConfigHandle = std::unique_ptr<FcConfig, FcConfigRelease>;
using FontPatternHandle = std::unique_ptr<FcPattern, FcPatternRelease>;
using CharSetHandle = std::unique_ptr<FcCharSet, FcCharSetRelease>;
using FontDescriptionHandle = std::unique_ptr<PangoFontDescription, PangoFontDescriptionRelease>;
using AttrListHandle = std::unique_ptr<PangoAttrList, PangoAttrListRelease>;
using TabArrayHandle = std::unique_ptr<PangoTabArray, PangoTabArrayRelease>;
using FontMetricsHandle = std::unique_ptr<PangoFontMetrics, PangoFontMetricsRelease>;
using LayoutIterHandle = std::unique_ptr<PangoLayoutIter, PangoLayoutIterRelease>;
using imaging::detail::CairoContext;
using imaging::detail::CairoSurface;
using imaging::detail::GObjectHandle;

}  // namespace orv::selfpublish::pdf
