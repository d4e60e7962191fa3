// The pin tables, one row per frame in the frame's numeric order.
#include "maps/PinGeometry.h"

#include <array>
#include <cstddef>

namespace orv::maps {

namespace {

struct FrameRow {
    PinAnchor anchor;
    GlyphBox glyph;
};

// Each row holds the anchor's x and y, then the glyph's centre and side. Rows are found by
// position, so a new frame needs its row at its own number.
constexpr std::array<FrameRow, 5> kFrames{{
    {{16, 20}, {16, 20, 26}},  // Glyph
    {{16, 20}, {16, 20, 26}},  // Halo
    {{16, 20}, {16, 20, 16}},  // Badge
    {{16, 39}, {16, 15, 15}},  // Marker
    {{16, 38}, {16, 18, 15}},  // Shield
}};

const FrameRow& RowFor(wire::PinFrame frame) {
    // DrawPins casts stored numbers to PinFrame, so any value can arrive. The sign is tested
    // before the cast to size_t; -1 and 5 both get the first row.
    const auto index = static_cast<std::int32_t>(frame);
    if (index < 0 || static_cast<std::size_t>(index) >= kFrames.size()) return kFrames[0];
    return kFrames[static_cast<std::size_t>(index)];
}

}  // namespace

PinAnchor PinGeometry::AnchorFor(wire::PinFrame frame) {
    return RowFor(frame).anchor;
}

GlyphBox PinGeometry::GlyphBoxFor(wire::PinFrame frame) {
    return RowFor(frame).glyph;
}

float PinGeometry::SizeScale(std::int32_t size) {
    switch (size) {
        case 1:
            return 0.8f;
        case 3:
            return 1.3f;
        default:
            return 1.0f;
    }
}

}  // namespace orv::maps
