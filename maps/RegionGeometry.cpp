// Region outlines: pixel points, straight or Catmull-Rom sides, and the shoelace area.
#include "maps/RegionGeometry.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace orv::maps {

namespace {

// The points of an outline; a null entry, which only a hand-edited column can hold, is left out.
std::vector<wire::MapPoint> Present(const wire::List<wire::MapPoint>& points) {
    // Copies the stored points in their order, so callers can index freely without checking for
    // null entries.
    std::vector<wire::MapPoint> present;
    // A missing list counts as an empty one: it gives an empty path in BuildPath and an area of 0
    // in Area.
    if (!points) return present;
    for (const auto& point : *points) {
        if (point) present.push_back(*point);
    }
    return present;
}

}  // namespace

float RegionGeometry::BorderWidth(wire::RegionBorderWidth width) {
    switch (width) {
        case wire::RegionBorderWidth::None:
            return 0.0f;
        case wire::RegionBorderWidth::Thin:
            return 1.25f;
        case wire::RegionBorderWidth::Thick:
            return 3.5f;
        default:
            return 2.0f;
    }
}

float RegionGeometry::LabelSize(std::optional<std::int32_t> size) {
    // An empty optional equals no number, so a missing size fails both tests and falls through to
    // 15.
    if (size == 1) return 12.0f;
    if (size == 3) return 19.0f;
    return 15.0f;
}

imaging::Path RegionGeometry::BuildPath(const wire::List<wire::MapPoint>& points, wire::RegionCorners corners,
                                        float width, float height) {
    imaging::Path path;
    const auto list = Present(points);
    // Counted after null entries are dropped, so four stored points with two nulls still give an
    // empty path.
    if (list.size() < 3) return path;
    std::vector<imaging::Point> pixels;
    pixels.reserve(list.size());
    for (const auto& point : list) {
        pixels.push_back({static_cast<float>(width * point.X), static_cast<float>(height * point.Y)});
    }
    const std::size_t n = pixels.size();
    path.MoveTo(pixels[0].x, pixels[0].y);
    if (corners == wire::RegionCorners::Rounded) {
        // One cubic per side, from point i to point i + 1, with indices wrapping round the
        // outline. Adding n before subtracting 1 keeps the unsigned index from underflowing at i =
        // 0. The control points lie a sixth of the neighbours' distance away: for (0,0), (60,0),
        // (60,60), (0,60) the side from (60,0) to (60,60) gets controls (70,10) and (70,50).
        for (std::size_t i = 0; i < n; ++i) {
            const auto& p0 = pixels[(i + n - 1) % n];
            const auto& p1 = pixels[i];
            const auto& p2 = pixels[(i + 1) % n];
            const auto& p3 = pixels[(i + 2) % n];
            path.CubicTo(p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                         p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
        }
    } else {
        // Draws n - 1 sides; Close adds the last one back to the first point.
        for (std::size_t i = 1; i < n; ++i) path.LineTo(pixels[i].x, pixels[i].y);
    }
    path.Close();
    return path;
}

// The sum is negative for one winding direction, so the absolute value makes the drawing order
// irrelevant. A square from (0,0) to (0.5,0.5) sums to 0.5 and gives 0.25. With no points the loop
// never reaches the modulo by zero.
double RegionGeometry::Area(const wire::List<wire::MapPoint>& points) {
    const auto list = Present(points);
    double sum = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& a = list[i];
        const auto& b = list[(i + 1) % list.size()];
        sum += a.X * b.Y - b.X * a.Y;
    }
    return std::abs(sum / 2);
}

}  // namespace orv::maps
