// Canvas drawing through cairo, and the pixel work of layer effects (dilation, tint, blurred drop shadow).
#include "imaging/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "base/Errors.h"
#include "imaging/Handles.h"
#include "imaging/ImagingError.h"
#include "imaging/Resample.h"

namespace orv::imaging {

using detail::CairoContext;
using detail::CairoPattern;
using detail::CairoSurface;

struct Canvas::State {
    CairoSurface surface;
    CairoContext context;
    std::vector<LayerEffects> layers;
};

namespace {

// cairo refuses image surfaces beyond this size on either side.
constexpr int kCairoMaxSide = 32767;

CairoSurface SurfaceFor(const Bitmap& bitmap) {
    if (bitmap.Empty()) throw base::ArgumentError("An empty bitmap cannot be drawn");
    if (bitmap.Width() > kCairoMaxSide || bitmap.Height() > kCairoMaxSide) {
        throw ImageError("A bitmap larger than 32767 pixels on a side cannot be drawn");
    }
    // cairo only reads a source surface; the cast lets one wrapper serve both directions.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.Row(0)));
    CairoSurface surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height(),
                                                             bitmap.StrideBytes()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw ImageAllocationError();
    return surface;
}

void SetColor(cairo_t* cr, Color color) {
    cairo_set_source_rgba(cr, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
}

void AppendPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const auto& segment : path.Segments()) {
        const auto* p = segment.points;
        switch (segment.verb) {
            case Path::Verb::Move:
                cairo_move_to(cr, p[0].x, p[0].y);
                break;
            case Path::Verb::Line:
                cairo_line_to(cr, p[0].x, p[0].y);
                break;
            case Path::Verb::Cubic:
                cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
                break;
            case Path::Verb::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

void FinishWithPaint(cairo_t* cr, const Paint& paint) {
    SetColor(cr, paint.color);
    cairo_set_antialias(cr, paint.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (paint.style == PaintStyle::Fill) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        return;
    }
    cairo_set_line_width(cr, paint.strokeWidth);
    static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
    cairo_set_line_join(cr, kJoins[static_cast<int>(paint.join)]);
    cairo_set_line_cap(cr, kCaps[static_cast<int>(paint.cap)]);
    std::vector<double> dashes(paint.dashIntervals.begin(), paint.dashIntervals.end());
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), paint.dashPhase);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Paints a bitmap with its top-left pixel at a point of device space.
void PaintAtDevice(cairo_t* cr, const Bitmap& bitmap, double x, double y) {
    if (bitmap.Empty()) return;
    const CairoSurface surface = SurfaceFor(bitmap);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface.get(), x, y);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A bitmap with room around the content: pad pixels of transparency on the left/right and top/bottom.
Bitmap Padded(const Bitmap& content, int padX, int padY) {
    Bitmap out(content.Width() + 2 * padX, content.Height() + 2 * padY);
    for (int y = 0; y < content.Height(); ++y) {
        std::copy_n(content.Row(y), content.Width(), out.Row(y + padY) + padX);
    }
    return out;
}

// Per-channel maximum over (2 rx + 1) × (2 ry + 1) pixels, done as a horizontal then a vertical pass.
void Dilate(Bitmap& bitmap, int rx, int ry) {
    auto maxChannels = [](std::uint32_t a, std::uint32_t b) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) out |= std::max((a >> shift) & 0xFF, (b >> shift) & 0xFF) << shift;
        return out;
    };
    const int w = bitmap.Width(), h = bitmap.Height();
    std::vector<std::uint32_t> line(static_cast<std::size_t>(std::max(w, h)));
    if (rx > 0) {
        for (int y = 0; y < h; ++y) {
            std::uint32_t* row = bitmap.Row(y);
            std::copy_n(row, w, line.begin());
            for (int x = 0; x < w; ++x) {
                std::uint32_t m = 0;
                for (int k = std::max(0, x - rx); k <= std::min(w - 1, x + rx); ++k) m = maxChannels(m, line[k]);
                row[x] = m;
            }
        }
    }
    if (ry > 0) {
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[y] = bitmap.Row(y)[x];
            for (int y = 0; y < h; ++y) {
                std::uint32_t m = 0;
                for (int k = std::max(0, y - ry); k <= std::min(h - 1, y + ry); ++k) m = maxChannels(m, line[k]);
                bitmap.Row(y)[x] = m;
            }
        }
    }
}

std::vector<float> GaussianKernel(float sigma) {
    if (sigma < 0.01f) return {1.0f};
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        sum += kernel[static_cast<std::size_t>(i + radius)] = std::exp(-(i * i) / (2 * sigma * sigma));
    }
    for (float& k : kernel) k /= sum;
    return kernel;
}

// Rows of blur samples are processed in blocks of this many; a fixed-size block lets the compiler use vector
// instructions.
constexpr int kTapBlock = 8;

// Adds kernel × source, tap by tap, into every sample of out. Each sample sums its taps in kernel order, so the
// result is the same as a per-sample loop, but the inner loop runs straight along memory with no bounds checks.
// count must be a multiple of kTapBlock.
void AccumulateTaps(const std::vector<float>& kernel, const float* source, std::ptrdiff_t tapStride,
                    float* __restrict out, int count) {
    for (std::size_t k = 0; k < kernel.size(); ++k) {
        const float weight = kernel[k];
        const float* __restrict tap = source + static_cast<std::ptrdiff_t>(k) * tapStride;
        for (int i = 0; i < count; i += kTapBlock) {
            for (int j = 0; j < kTapBlock; ++j) out[i + j] += weight * tap[i + j];
        }
    }
}

int RoundUpToBlock(int count) {
    return (count + kTapBlock - 1) / kTapBlock * kTapBlock;
}

// The content's coverage blurred and filled with the shadow colour; the result is padded by the kernel radii.
Bitmap ShadowOf(const Bitmap& content, float sigmaX, float sigmaY, Color color, int& padX, int& padY) {
    const auto kx = GaussianKernel(sigmaX), ky = GaussianKernel(sigmaY);
    padX = static_cast<int>(kx.size() / 2);
    padY = static_cast<int>(ky.size() / 2);
    const int cw = content.Width(), ch = content.Height();
    const int w = cw + 2 * padX, h = ch + 2 * padY;
    // Rows are padded to whole blocks; the extra samples are computed and then not used.
    const int span = RoundUpToBlock(w);
    // Coverage with a further padX of transparency on each side, so every horizontal tap reads inside the row;
    // a tap on transparency adds exactly zero, as a skipped tap would.
    const int alphaStride = span + 2 * padX;
    std::vector<float> alpha(static_cast<std::size_t>(alphaStride) * ch, 0.0f);
    for (int y = 0; y < ch; ++y) {
        const std::uint32_t* row = content.Row(y);
        float* out = alpha.data() + static_cast<std::size_t>(y) * alphaStride + 2 * padX;
        for (int x = 0; x < cw; ++x) out[x] = static_cast<float>(row[x] >> 24);
    }
    // The horizontal pass, with padY rows of transparency above and below: only the content rows can be non-zero.
    std::vector<float> pass(static_cast<std::size_t>(span) * (h + 2 * padY), 0.0f);
    for (int y = 0; y < ch; ++y) {
        AccumulateTaps(kx, alpha.data() + static_cast<std::size_t>(y) * alphaStride, 1,
                       pass.data() + static_cast<std::size_t>(y + 2 * padY) * span, span);
    }
    Bitmap shadow(w, h);
    // Only the colour's non-zero channels are scaled: a zero channel stays zero at any coverage.
    struct Channel {
        int shift;
        float value;
    };
    std::array<Channel, 4> channels{};
    std::size_t channelCount = 0;
    const std::uint32_t premultiplied = Premultiply(color);
    for (int shift = 0; shift < 32; shift += 8) {
        const auto value = (premultiplied >> shift) & 0xFF;
        if (value != 0) channels[channelCount++] = Channel{shift, static_cast<float>(value)};
    }
    std::vector<float> sums(static_cast<std::size_t>(span));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(span));
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        AccumulateTaps(ky, pass.data() + static_cast<std::size_t>(y) * span, span, sums.data(), span);
        for (int i = 0; i < span; i += kTapBlock) {
            for (int j = 0; j < kTapBlock; ++j) sums[i + j] = std::min(std::max(sums[i + j] / 255.0f, 0.0f), 1.0f);
        }
        std::fill(pixels.begin(), pixels.end(), 0u);
        for (std::size_t c = 0; c < channelCount; ++c) {
            const float value = channels[c].value;
            const int shift = channels[c].shift;
            for (int i = 0; i < span; i += kTapBlock) {
                for (int j = 0; j < kTapBlock; ++j) {
                    // Rounds half away from zero like lround: the fraction of a value below 256 is exact.
                    const float channel = value * sums[i + j];
                    const auto whole = static_cast<std::int32_t>(channel);
                    const std::int32_t rounded = whole + (channel - static_cast<float>(whole) >= 0.5f ? 1 : 0);
                    pixels[i + j] |= static_cast<std::uint32_t>(rounded) << shift;
                }
            }
        }
        std::copy_n(pixels.begin(), w, shadow.Row(y));
    }
    return shadow;
}

}  // namespace

Canvas::Canvas(Bitmap& target) : state_(std::make_unique<State>()) {
    state_->surface = SurfaceFor(target);
    state_->context.reset(cairo_create(state_->surface.get()));
    if (cairo_status(state_->context.get()) != CAIRO_STATUS_SUCCESS) throw ImageAllocationError();
}

Canvas::Canvas(cairo_surface_t* surface) : state_(std::make_unique<State>()) {
    state_->surface.reset(cairo_surface_reference(surface));
    state_->context.reset(cairo_create(surface));
    if (cairo_status(state_->context.get()) != CAIRO_STATUS_SUCCESS) throw ImageAllocationError();
}

Canvas::~Canvas() {
    cairo_t* cr = Native();
    // Layers left open are composited as they are, so nothing drawn is lost.
    while (!state_->layers.empty()) {
        state_->layers.pop_back();
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_surface_flush(state_->surface.get());
}

cairo_t* Canvas::Native() const {
    return state_->context.get();
}

void Canvas::Save() {
    cairo_save(Native());
}
void Canvas::Restore() {
    cairo_restore(Native());
}
void Canvas::Translate(float dx, float dy) {
    cairo_translate(Native(), dx, dy);
}
void Canvas::ClipRect(const Rect& rect) {
    cairo_rectangle(Native(), rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(Native());
}
void Canvas::Scale(float sx, float sy) {
    cairo_scale(Native(), sx, sy);
}

void Canvas::Clear(Color color) {
    cairo_t* cr = Native();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetColor(cr, color);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::DrawPath(const Path& path, const Paint& paint) {
    AppendPath(Native(), path);
    FinishWithPaint(Native(), paint);
}

void Canvas::DrawRect(const Rect& rect, const Paint& paint) {
    cairo_new_path(Native());
    cairo_rectangle(Native(), rect.left, rect.top, rect.Width(), rect.Height());
    FinishWithPaint(Native(), paint);
}

void Canvas::DrawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint) {
    DrawPath(Path().AddRoundRect(rect, rx, ry), paint);
}

void Canvas::DrawCircle(float cx, float cy, float radius, const Paint& paint) {
    cairo_t* cr = Native();
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    FinishWithPaint(cr, paint);
}

void Canvas::DrawLine(float x0, float y0, float x1, float y1, const Paint& paint) {
    cairo_t* cr = Native();
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    Paint stroke = paint;
    stroke.style = PaintStyle::Stroke;
    FinishWithPaint(cr, stroke);
}

void Canvas::DrawBitmap(const Bitmap& bitmap, const Rect& destination, Sampling sampling) {
    if (bitmap.Empty() || destination.Empty()) return;
    cairo_t* cr = Native();
    const Bitmap* source = &bitmap;
    Bitmap resampled;
    if (sampling == Sampling::Cubic) {
        // cairo has no Mitchell filter: resample to the size the rectangle covers on the target, then place that
        // bitmap with bilinear filtering, which is exact when the rectangle lies on whole pixels.
        double w = destination.Width(), h = destination.Height(), zero = 0, zero2 = 0;
        cairo_user_to_device_distance(cr, &w, &zero);
        cairo_user_to_device_distance(cr, &zero2, &h);
        const int tw = std::clamp(static_cast<int>(std::lround(std::hypot(w, zero))), 1, kMaxSide);
        const int th = std::clamp(static_cast<int>(std::lround(std::hypot(zero2, h))), 1, kMaxSide);
        if (tw != bitmap.Width() || th != bitmap.Height()) {
            resampled = ResampleCubic(bitmap, tw, th);
            source = &resampled;
        }
    }
    const CairoSurface surface = SurfaceFor(*source);
    cairo_save(cr);
    cairo_translate(cr, destination.left, destination.top);
    cairo_scale(cr, destination.Width() / source->Width(), destination.Height() / source->Height());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Edge pixels repeat outward so that filtering does not fade the border into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, sampling == Sampling::Nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, source->Width(), source->Height());
    cairo_fill(cr);
    cairo_restore(cr);
}

void Canvas::DrawPicture(const Picture& picture) {
    cairo_t* cr = Native();
    cairo_save(cr);
    cairo_set_source_surface(cr, picture.NativeSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Canvas::BeginLayer(const LayerEffects& effects) {
    state_->layers.push_back(effects);
    cairo_push_group(Native());
}

void Canvas::EndLayer() {
    if (state_->layers.empty()) throw std::logic_error("EndLayer without BeginLayer");
    const LayerEffects effects = state_->layers.back();
    state_->layers.pop_back();
    cairo_t* cr = Native();
    CairoPattern content(cairo_pop_group(cr));
    const bool plain =
        effects.dilateRadiusX <= 0 && effects.dilateRadiusY <= 0 && !effects.sourceInTint && !effects.dropShadow;
    if (plain) {
        cairo_set_source(cr, content.get());
        cairo_paint(cr);
        return;
    }
    cairo_surface_t* group = nullptr;
    cairo_pattern_get_surface(content.get(), &group);
    if (group == nullptr || cairo_surface_get_type(group) != CAIRO_SURFACE_TYPE_IMAGE) {
        throw std::logic_error("Layer effects need a bitmap canvas");
    }
    cairo_surface_flush(group);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(group, &offsetX, &offsetY);
    const int w = cairo_image_surface_get_width(group), h = cairo_image_surface_get_height(group);
    const int stride = cairo_image_surface_get_stride(group);
    const unsigned char* data = cairo_image_surface_get_data(group);

    // Only the part holding content is processed; a layer usually covers the whole canvas but a pin is small.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    const std::vector<std::uint32_t> blankRow(static_cast<std::size_t>(w), 0u);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        // Most rows around a small shape are blank, which a block compare settles fastest.
        if (std::memcmp(row, blankRow.data(), blankRow.size() * sizeof(std::uint32_t)) == 0) continue;
        // Each row is read from both ends inward only as far as its first covered pixel.
        int first = 0;
        while (first < w && (row[first] >> 24) == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1), y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x0 >= x1) return;
    Bitmap layer(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::copy(row + x0, row + x1, layer.Row(y - y0));
    }
    int originX = x0 - static_cast<int>(std::lround(offsetX)), originY = y0 - static_cast<int>(std::lround(offsetY));

    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const double scaleX = std::hypot(matrix.xx, matrix.yx), scaleY = std::hypot(matrix.xy, matrix.yy);
    const int rx = static_cast<int>(std::lround(std::max(0.0f, effects.dilateRadiusX) * scaleX));
    const int ry = static_cast<int>(std::lround(std::max(0.0f, effects.dilateRadiusY) * scaleY));
    if (rx > 0 || ry > 0) {
        layer = Padded(layer, rx, ry);
        originX -= rx;
        originY -= ry;
        Dilate(layer, rx, ry);
    }
    if (effects.sourceInTint) {
        const std::uint32_t tint = Premultiply(*effects.sourceInTint);
        for (auto& pixel : layer.Pixels()) {
            const std::uint32_t coverage = pixel >> 24;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8)
                out |= ((((tint >> shift) & 0xFF) * coverage + 127) / 255) << shift;
            pixel = out;
        }
    }
    if (effects.dropShadow) {
        const DropShadow& shadow = *effects.dropShadow;
        double dx = shadow.dx, dy = shadow.dy;
        cairo_user_to_device_distance(cr, &dx, &dy);
        int padX = 0, padY = 0;
        const Bitmap blurred = ShadowOf(layer, static_cast<float>(shadow.sigmaX * scaleX),
                                        static_cast<float>(shadow.sigmaY * scaleY), shadow.color, padX, padY);
        PaintAtDevice(cr, blurred, originX - padX + dx, originY - padY + dy);
    }
    PaintAtDevice(cr, layer, originX, originY);
}

void Canvas::Flush() {
    cairo_surface_flush(state_->surface.get());
}

Picture::Picture(const Rect& cull) : cull_(cull) {
    const cairo_rectangle_t extents{cull.left, cull.top, cull.Width(), cull.Height()};
    surface_.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
}

void Picture::SurfaceRelease::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

}  // namespace orv::imaging
