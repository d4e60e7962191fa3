// Rectangles and vector paths in drawing units, including paths written in SVG path syntax.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orv::imaging {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    static constexpr Rect FromXywh(float x, float y, float width, float height) {
        return {x, y, x + width, y + height};
    }
    constexpr float Width() const { return right - left; }
    constexpr float Height() const { return bottom - top; }
    constexpr bool Empty() const { return !(right > left && bottom > top); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Path segments kept as data, so one path can be drawn on any canvas any number of times.
class Path {
public:
    enum class Verb { Move, Line, Cubic, Close };
    struct Segment {
        Verb verb;
        Point points[3];  // Move/Line use points[0]; Cubic uses all three (two controls, then the end)
    };

    Path& MoveTo(float x, float y);
    Path& LineTo(float x, float y);
    Path& CubicTo(float x1, float y1, float x2, float y2, float x3, float y3);
    Path& QuadTo(float x1, float y1, float x2, float y2);
    Path& Close();
    // A closed circle as four cubic arcs, starting at the rightmost point.
    Path& AddCircle(float cx, float cy, float radius);
    Path& AddRect(const Rect& rect);
    // Corners are quarter ellipses of radii rx, ry (limited to half the sides).
    Path& AddRoundRect(const Rect& rect, float rx, float ry);

    bool Empty() const { return segments_.empty(); }
    const std::vector<Segment>& Segments() const { return segments_; }
    // The smallest rectangle holding every point and control point; empty for an empty path.
    Rect ControlBounds() const;

    // Parses SVG path data (M, L, H, V, C, S, Q, T, A, Z in both cases); nothing when the text is malformed.
    static std::optional<Path> FromSvg(std::string_view data);

private:
    void ArcTo(float rx, float ry, float rotationDegrees, bool largeArc, bool sweep, float x, float y);

    std::vector<Segment> segments_;
    Point current_{};
    Point start_{};
};

}  // namespace orv::imaging
