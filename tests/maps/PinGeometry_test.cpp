// Pin anchors, glyph boxes and size factors, including values outside the enumeration.
#include "maps/PinGeometry.h"

#include <gtest/gtest.h>

namespace orv::maps {
namespace {

using wire::PinFrame;

TEST(PinGeometryTest, FrameTablesAndUnknownFrames) {
    // The anchor is the point of the pin's drawing that lands on the map position. 16 is the
    // middle of the 32 unit width; the second number differs by frame, near the foot for Marker
    // and further up for Halo.
    EXPECT_EQ(PinGeometry::AnchorFor(PinFrame::Marker), (PinAnchor{16, 39}));
    EXPECT_EQ(PinGeometry::AnchorFor(PinFrame::Shield), (PinAnchor{16, 38}));
    EXPECT_EQ(PinGeometry::AnchorFor(PinFrame::Halo), (PinAnchor{16, 20}));
    EXPECT_EQ(PinGeometry::GlyphBoxFor(PinFrame::Badge), (GlyphBox{16, 20, 16}));
    EXPECT_EQ(PinGeometry::GlyphBoxFor(PinFrame::Marker), (GlyphBox{16, 15, 15}));
    EXPECT_EQ(PinGeometry::GlyphBoxFor(PinFrame::Shield), (GlyphBox{16, 18, 15}));
    // The casts make values on both sides of the enumerators, so a lookup by index would have to
    // check both ends. Unknown frames must be placed like Glyph instead of failing.
    for (const auto unknown : {static_cast<PinFrame>(5), static_cast<PinFrame>(-1)}) {
        EXPECT_EQ(PinGeometry::AnchorFor(unknown), PinGeometry::AnchorFor(PinFrame::Glyph));
        EXPECT_EQ(PinGeometry::GlyphBoxFor(unknown), (GlyphBox{16, 20, 26}));
    }
}

TEST(PinGeometryTest, SizeScales) {
    EXPECT_FLOAT_EQ(PinGeometry::SizeScale(1), 0.8f);
    EXPECT_FLOAT_EQ(PinGeometry::SizeScale(2), 1.0f);
    EXPECT_FLOAT_EQ(PinGeometry::SizeScale(3), 1.3f);
    // A size outside 1 to 3 gets the factor of size 2.
    EXPECT_FLOAT_EQ(PinGeometry::SizeScale(7), 1.0f);
}

}  // namespace
}  // namespace orv::maps
