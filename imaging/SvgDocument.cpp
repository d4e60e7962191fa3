// SVG through librsvg, drawing with cairo onto the module's canvases.
#include "imaging/SvgDocument.h"

#include <librsvg/rsvg.h>

#include <stdexcept>

#include "base/Errors.h"
#include "imaging/Handles.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImagingError.h"

namespace orv::imaging {

using detail::GObjectHandle;

// Loads SVG data into a librsvg handle and draws it through cairo. Loading fixes the document's
// bounds once, and Draw, ToPicture and Render all work from them, ending in DrawInto, the one
// place that renders. Failures to parse give no document, while errors during drawing are dropped.
struct SvgDocument::State {
    GObjectHandle<RsvgHandle> handle;
};

namespace {

struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};

// Prefers the size in pixels and falls back to the view box's size, for instance when the size is
// given in percentages. The result starts at (0, 0) either way and is empty when neither is
// usable.
Rect IntrinsicBounds(RsvgHandle* handle) {
    double width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) {
        return Rect::FromXywh(0, 0, static_cast<float>(width), static_cast<float>(height));
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        return Rect::FromXywh(0, 0, static_cast<float>(viewBox.width), static_cast<float>(viewBox.height));
    }
    return {};
}

}  // namespace

std::optional<SvgDocument> SvgDocument::Load(std::span<const std::uint8_t> utf8) {
    if (utf8.empty()) return std::nullopt;
    GError* raw = nullptr;
    GObjectHandle<RsvgHandle> handle(rsvg_handle_new_from_data(utf8.data(), utf8.size(), &raw));
    // Takes ownership at once, so the error is freed on every return.
    std::unique_ptr<GError, ErrorRelease> error(raw);
    if (!handle || error) return std::nullopt;
    // Has to precede the measuring below, because physical units depend on it: 1in becomes 96
    // pixels.
    rsvg_handle_set_dpi(handle.get(), 96.0);
    const Rect bounds = IntrinsicBounds(handle.get());
    auto state = std::make_shared<State>();
    state->handle = std::move(handle);
    return SvgDocument(std::move(state), bounds);
}

// Only an ImageError turns into an empty result; other exceptions pass through.
std::optional<SvgDocument> SvgDocument::LoadFile(const std::filesystem::path& path) {
    try {
        const auto bytes = ReadFileBytes(path);
        return Load(bytes);
    } catch (const ImageError&) {
        return std::nullopt;
    }
}

void SvgDocument::Draw(Canvas& canvas) const {
    DrawInto(canvas, bounds_);
}

void SvgDocument::DrawInto(Canvas& canvas, const Rect& viewport) const {
    if (viewport.Empty()) return;
    const RsvgRectangle area{viewport.left, viewport.top, viewport.Width(), viewport.Height()};
    GError* raw = nullptr;
    cairo_t* cr = canvas.Native();
    // Keeps changes to the cairo state made while rendering away from the caller's later drawing.
    cairo_save(cr);
    rsvg_handle_render_document(state_->handle.get(), cr, &area, &raw);
    cairo_restore(cr);
    // A document that fails part-way has drawn what it could; the failure itself is not worth more than that.
    if (raw != nullptr) g_error_free(raw);
}

Picture SvgDocument::ToPicture(const Rect& cull) const {
    return Picture::Record(cull, [&](Canvas& canvas) { Draw(canvas); });
}

Bitmap SvgDocument::Render(int width, int height) const {
    if (width <= 0 || height <= 0) throw base::ArgumentError("An SVG needs a positive size to be rendered at");
    Bitmap bitmap(width, height);
    // Without a size there is nothing to scale from, and the divisions below would be by zero.
    if (bounds_.Empty()) return bitmap;
    Canvas canvas(bitmap);
    // The two directions scale independently, so the proportions may change: a 200 by 100 document
    // rendered at 100 by 100 gets factors 0.5 and 1.
    canvas.Scale(static_cast<float>(width) / bounds_.Width(), static_cast<float>(height) / bounds_.Height());
    Draw(canvas);
    canvas.Flush();
    return bitmap;
}

}  // namespace orv::imaging
