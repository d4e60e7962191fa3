// Where a pin's map point lies in its 32 × 40 drawing box, where its glyph goes, and how large each pin size is.
#pragma once

#include <cstdint>

#include "wire/contracts/LocationMapEnums.h"

namespace orv::maps {

struct PinAnchor {
    float x = 0;
    float y = 0;
    friend bool operator==(const PinAnchor&, const PinAnchor&) = default;
};

// Centre and side of the square the icon is drawn into, in design units of the pin box.
struct GlyphBox {
    float centerX = 0;
    float centerY = 0;
    float size = 0;
    friend bool operator==(const GlyphBox&, const GlyphBox&) = default;
};

class PinGeometry {
public:
    // The centre for frameless and round pins, the tip for the marker and the shield; an unknown frame is a glyph.
    static PinAnchor AnchorFor(wire::PinFrame frame);
    static GlyphBox GlyphBoxFor(wire::PinFrame frame);
    // 1 small, 3 large; medium and anything else is 1.
    static float SizeScale(std::int32_t size);
};

}  // namespace orv::maps
