// Region outlines (straight and Catmull-Rom), areas, border widths and label sizes.
#include "maps/RegionGeometry.h"

#include <gtest/gtest.h>

namespace orv::maps {
namespace {

using imaging::Path;
using wire::RegionCorners;

// Builds the wire list from plain pairs. std::in_place makes the list present but empty before the
// points go in; without it the list would be absent and the push_back would have nothing to work
// on.
wire::List<wire::MapPoint> Points(std::initializer_list<std::pair<double, double>> points) {
    wire::List<wire::MapPoint> list(std::in_place);
    for (const auto& [x, y] : points) {
        wire::MapPoint point;
        point.X = x;
        point.Y = y;
        list->push_back(point);
    }
    return list;
}

TEST(RegionGeometryTest, SharpRegionIsAPolygonInPixels) {
    // Points are fractions of the image, x times the width and y times the height: (0.1, 0.2) on
    // 1000 x 500 becomes (100, 100).
    const auto path =
        RegionGeometry::BuildPath(Points({{0.1, 0.2}, {0.5, 0.2}, {0.3, 0.6}}), RegionCorners::Sharp, 1000, 500);
    const auto& segments = path.Segments();
    // Three points give a move, two lines and a close. The close draws the last edge, so there is
    // no third line back to the start.
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(segments[0].verb, Path::Verb::Move);
    EXPECT_EQ(segments[0].points[0], (imaging::Point{100, 100}));
    EXPECT_EQ(segments[1].verb, Path::Verb::Line);
    EXPECT_EQ(segments[1].points[0], (imaging::Point{500, 100}));
    EXPECT_EQ(segments[2].points[0], (imaging::Point{300, 300}));
    EXPECT_EQ(segments[3].verb, Path::Verb::Close);
}

TEST(RegionGeometryTest, RoundedRegionIsAClosedCurveThroughEveryPoint) {
    // Unlike the polygon, the curve needs a segment for the closing side too, since that side is
    // curved: three points give three cubics, the last ending at the start (0, 0).
    const auto path = RegionGeometry::BuildPath(Points({{0, 0}, {0.6, 0}, {0, 0.6}}), RegionCorners::Rounded, 100, 100);
    const auto& segments = path.Segments();
    ASSERT_EQ(segments.size(), 5u);  // move, three cubics, close
    const imaging::Point ends[] = {{60, 0}, {0, 60}, {0, 0}};
    // Segment 0 is the move, hence i + 1. In a cubic, points[0] and points[1] are the controls and
    // points[2] is the end, which must be a corner of the region.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(segments[i + 1].verb, Path::Verb::Cubic);
        EXPECT_EQ(segments[i + 1].points[2], ends[i]);
    }
    // First segment: P0 = (0,60), P1 = (0,0), P2 = (60,0), P3 = (0,60).
    EXPECT_FLOAT_EQ(segments[1].points[0].x, 10);
    // The first control is P1 + (P2 − P0) / 6: x is 0 + 60 / 6 = 10 and y is 0 − 60 / 6 = −10. The
    // neighbours wrap around, so P0 is the last point of the list.
    EXPECT_FLOAT_EQ(segments[1].points[0].y, -10);
    // The second control is P2 − (P3 − P1) / 6: x stays 60 and y is 0 − 60 / 6 = −10. Controls may
    // lie outside the image, as here, so they must not be clamped.
    EXPECT_FLOAT_EQ(segments[1].points[1].x, 60);
    EXPECT_FLOAT_EQ(segments[1].points[1].y, -10);
}

// Three points are the minimum for both corner styles. An absent list and a list of two both give
// an empty path, not a line.
TEST(RegionGeometryTest, FewerThanThreePointsGiveNoPath) {
    EXPECT_TRUE(RegionGeometry::BuildPath(std::nullopt, RegionCorners::Sharp, 100, 100).Empty());
    EXPECT_TRUE(RegionGeometry::BuildPath(Points({{0, 0}, {1, 1}}), RegionCorners::Rounded, 100, 100).Empty());
}

TEST(RegionGeometryTest, AreaIsTheAbsoluteShoelaceArea) {
    // The area is in fractions of the image, not pixels: the full width times half the height is
    // 0.5.
    EXPECT_DOUBLE_EQ(RegionGeometry::Area(Points({{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}})), 0.5);
    // The same rectangle walked the other way round has a signed sum of −0.5, so the absolute
    // value makes the area independent of the drawing direction.
    EXPECT_DOUBLE_EQ(RegionGeometry::Area(Points({{0, 0.5}, {1, 0.5}, {1, 0}, {0, 0}})), 0.5);
    EXPECT_EQ(RegionGeometry::Area(std::nullopt), 0);
}

TEST(RegionGeometryTest, BorderWidthsAndLabelSizes) {
    using wire::RegionBorderWidth;
    EXPECT_EQ(RegionGeometry::BorderWidth(RegionBorderWidth::None), 0.0f);
    EXPECT_EQ(RegionGeometry::BorderWidth(RegionBorderWidth::Thin), 1.25f);
    EXPECT_EQ(RegionGeometry::BorderWidth(RegionBorderWidth::Medium), 2.0f);
    EXPECT_EQ(RegionGeometry::BorderWidth(RegionBorderWidth::Thick), 3.5f);
    // A value outside the enumeration gets the Medium width, not None, so the border stays
    // visible.
    EXPECT_EQ(RegionGeometry::BorderWidth(static_cast<RegionBorderWidth>(9)), 2.0f);
    EXPECT_EQ(RegionGeometry::LabelSize(1), 12.0f);
    EXPECT_EQ(RegionGeometry::LabelSize(2), 15.0f);
    EXPECT_EQ(RegionGeometry::LabelSize(3), 19.0f);
    // A missing size and an unknown one both fall back to the size for 2.
    EXPECT_EQ(RegionGeometry::LabelSize(std::nullopt), 15.0f);
    EXPECT_EQ(RegionGeometry::LabelSize(8), 15.0f);
}

}  // namespace
}  // namespace orv::maps
