// SVG documents loaded through librsvg: their bounds, drawing onto a canvas, recording and rendering at a size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "imaging/Bitmap.h"
#include "imaging/Canvas.h"
#include "imaging/Path.h"

namespace orv::imaging {

class SvgDocument {
public:
    // Nothing when the bytes are not a well-formed SVG document. References to outside files are never followed.
    static std::optional<SvgDocument> Load(std::span<const std::uint8_t> utf8);
    static std::optional<SvgDocument> LoadFile(const std::filesystem::path& path);

    // (0, 0, width, height) from the root's width and height, or from its viewBox when those are missing; empty when
    // the document states neither.
    Rect Bounds() const { return bounds_; }

    // Draws the document over its bounds in the canvas's current drawing units.
    void Draw(Canvas& canvas) const;
    // Draws the document fitted into a viewport, keeping its aspect ratio as its own viewBox settings say.
    void DrawInto(Canvas& canvas, const Rect& viewport) const;
    // The document recorded once, for drawing many times; cull limits what is kept.
    Picture ToPicture(const Rect& cull) const;
    // The document stretched over a transparent bitmap of width × height pixels.
    Bitmap Render(int width, int height) const;

private:
    struct State;
    SvgDocument(std::shared_ptr<State> state, Rect bounds) : state_(std::move(state)), bounds_(bounds) {}
    std::shared_ptr<State> state_;
    Rect bounds_;
};

}  // namespace orv::imaging
