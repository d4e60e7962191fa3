// Owning handles for the C objects of cairo, GLib and fontconfig, so every one is released on every path.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <memory>

namespace orv::imaging::detail {

// Ties each C object to its library's release call through a unique_ptr alias. For the
// reference-counted types a handle gives up one reference, so it must be given one the caller
// owns, and the object lives on while others hold it.
struct CairoContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoPatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct CairoFontOptionsRelease {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
// Takes void* so one deleter serves every GObject type; unique_ptr skips it for null, which
// g_object_unref would reject.
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};

using CairoContext = std::unique_ptr<cairo_t, CairoContextRelease>;
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceRelease>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoPatternRelease>;
using CairoFontOptions = std::unique_ptr<cairo_font_options_t, CairoFontOptionsRelease>;
template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectRelease>;

}  // namespace orv::imaging::detail
