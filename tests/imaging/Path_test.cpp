// SVG path data: the frame shapes of map pins parse to the outlines they describe; malformed data is refused.
#include "imaging/Path.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv::imaging {
namespace {

TEST(PathFromSvg, MarkerAndShieldOutlines) {
    const struct {
        const char* data;
        Rect bounds;  // control-point bounds, a little larger than the curve where arcs bulge
        Point last;   // where the outline ends before closing
    } cases[] = {
        {"M16 39C9 29 2 24 2 15a14 14 0 1 1 28 0c0 9-7 14-14 24z", {2, 1, 30, 39}, {16, 39}},
        {"M3 6h26v13c0 9-8 16-13 19C11 35 3 28 3 19z", {3, 6, 29, 38}, {3, 19}},
        {"M0,0 L10,0 L10,10 Z", {0, 0, 10, 10}, {10, 10}},
        {"m1 1 2 0 0 2z", {1, 1, 3, 3}, {3, 3}},
        {"M0 0Q5 10 10 0T20 0", {0, -20.0f / 3, 20, 20.0f / 3}, {20, 0}},
        {"M0 0C0 5 5 5 5 0S10 -5 10 0", {0, -5, 10, 5}, {10, 0}},
        {"M1e1 0L-2.5e0 .5", {-2.5f, 0, 10, 0.5f}, {-2.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const auto path = Path::FromSvg(c.data);
        ASSERT_TRUE(path.has_value());
        const Rect bounds = path->ControlBounds();
        EXPECT_NEAR(bounds.left, c.bounds.left, 0.05);
        EXPECT_NEAR(bounds.top, c.bounds.top, 0.05);
        EXPECT_NEAR(bounds.right, c.bounds.right, 0.05);
        EXPECT_NEAR(bounds.bottom, c.bounds.bottom, 0.05);
        const auto& segments = path->Segments();
        auto end = segments.rbegin();
        if (end->verb == Path::Verb::Close) ++end;
        const Point last = end->verb == Path::Verb::Cubic ? end->points[2] : end->points[0];
        EXPECT_NEAR(last.x, c.last.x, 1e-3);
        EXPECT_NEAR(last.y, c.last.y, 1e-3);
    }
}

TEST(PathFromSvg, ArcEndsExactlyWhereItSaysAndBulgesOnTheSweepSide) {
    // A half circle of radius 14 from (2, 15) to (30, 15) over the top: its highest point is y = 1.
    const auto path = Path::FromSvg("M2 15a14 14 0 1 1 28 0");
    ASSERT_TRUE(path.has_value());
    const auto& segments = path->Segments();
    ASSERT_GE(segments.size(), 3u);
    EXPECT_EQ(segments.back().points[2], (Point{30, 15}));
    float top = 100;
    for (const auto& s : segments) {
        if (s.verb == Path::Verb::Cubic) top = std::min(top, s.points[2].y);
    }
    EXPECT_NEAR(top, 1.0f, 1e-3);
}

TEST(PathFromSvg, RefusesMalformedData) {
    for (const char* data : {"M", "M 1", "L1 2 3", "X 1 2", "M1 2 a1 1 0 2 1 3 3", "1 2", "M1 2 C1 2 3", "M0 0 Z 1"}) {
        EXPECT_FALSE(Path::FromSvg(data).has_value()) << data;
    }
    EXPECT_TRUE(Path::FromSvg("").has_value());
}

}  // namespace
}  // namespace orv::imaging
