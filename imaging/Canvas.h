// Drawing on a bitmap or into a recorded picture: paths, shapes, bitmaps, pictures, text and layers with effects.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Color.h"
#include "imaging/Path.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace orv::imaging {

class Font;
class Picture;

enum class PaintStyle { Fill, Stroke };
enum class StrokeJoin { Miter, Round, Bevel };
enum class StrokeCap { Butt, Round, Square };

struct Paint {
    Color color = kBlack;
    PaintStyle style = PaintStyle::Fill;
    float strokeWidth = 1;
    StrokeJoin join = StrokeJoin::Miter;
    StrokeCap cap = StrokeCap::Butt;
    // On and off lengths in drawing units, starting at dashPhase along the outline; empty for a solid stroke.
    std::vector<float> dashIntervals;
    float dashPhase = 0;
    bool antialias = true;
};

// How a bitmap is sampled when drawn at another size. Linear shrinks with box filtering over the covered source
// pixels (the quality of mipmapped linear sampling) and enlarges bilinearly; Cubic uses the Mitchell filter.
enum class Sampling { Nearest, Linear, Cubic };

struct DropShadow {
    float dx = 0;
    float dy = 0;
    float sigmaX = 0;
    float sigmaY = 0;
    Color color = kBlack;
};

// What happens to a layer's content when it is composited back: grown by a dilation (per-channel maximum over a
// rectangle of the given radii), recoloured so only its coverage remains (source-in tint), then drawn over its own
// drop shadow. Lengths are in the drawing units in force when the layer begins.
struct LayerEffects {
    float dilateRadiusX = 0;
    float dilateRadiusY = 0;
    std::optional<Color> sourceInTint;
    std::optional<DropShadow> dropShadow;
};

class Canvas {
public:
    // Draws straight into the bitmap's pixels; the bitmap must outlive the canvas. Throws ImageError when the
    // bitmap is larger than the drawing library can address (32767 pixels a side).
    explicit Canvas(Bitmap& target);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Save();
    void Restore();
    void Translate(float dx, float dy);
    void Scale(float sx, float sy);
    // Limits drawing, layers included, to the rectangle in the current units until the matching Restore; a layer
    // begun inside a clip holds only the clipped area, which keeps small layers cheap on a large canvas.
    void ClipRect(const Rect& rect);

    // Replaces every pixel under the clip, ignoring the transform.
    void Clear(Color color);
    void DrawPath(const Path& path, const Paint& paint);
    void DrawRect(const Rect& rect, const Paint& paint);
    void DrawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint);
    void DrawCircle(float cx, float cy, float radius, const Paint& paint);
    void DrawLine(float x0, float y0, float x1, float y1, const Paint& paint);
    // Draws the whole bitmap scaled into the destination rectangle.
    void DrawBitmap(const Bitmap& bitmap, const Rect& destination, Sampling sampling);
    void DrawPicture(const Picture& picture);
    // Draws text with its left end at x and its baseline at y.
    void DrawText(std::string_view text, float x, float baselineY, const Font& font, Color color);

    // Everything drawn until EndLayer goes to a layer that is then composited with the effects.
    void BeginLayer(const LayerEffects& effects);
    void EndLayer();

    // Makes all drawing so far visible in the target's pixels.
    void Flush();

private:
    friend class Picture;
    friend class SvgDocument;
    explicit Canvas(cairo_surface_t* surface);
    cairo_t* Native() const;

    struct State;
    std::unique_ptr<State> state_;
};

// A recorded sequence of drawing, replayed at full vector quality each time it is drawn.
class Picture {
public:
    // Records what draw() puts on the canvas it is given; anything outside cull is cut off.
    template <typename Draw>
    static Picture Record(const Rect& cull, Draw&& draw) {
        Picture picture(cull);
        {
            Canvas canvas(picture.surface_.get());
            draw(canvas);
        }
        return picture;
    }

    const Rect& Cull() const { return cull_; }
    cairo_surface_t* NativeSurface() const { return surface_.get(); }

private:
    explicit Picture(const Rect& cull);
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const;
    };
    Rect cull_;
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface_;
};

}  // namespace orv::imaging
