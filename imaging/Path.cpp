// Path building and the SVG path-data parser; elliptical arcs become cubic Béziers as SVG 1.1 (appendix F.6) defines.
#include "imaging/Path.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace orv::imaging {

namespace {

// The control-point distance that makes a cubic follow a quarter circle of radius 1.
constexpr float kQuarterArc = 0.5522847498f;

}  // namespace

// Appends a Move and sets both pieces of state the other builders share: current_, the point the
// next segment starts from, and start_, the point Close goes back to. A builder that adds a
// segment must leave current_ on its end point, because QuadTo, ArcTo and FromSvg read it.
Path& Path::MoveTo(float x, float y) {
    segments_.push_back({Verb::Move, {{x, y}}});
    current_ = start_ = {x, y};
    return *this;
}

Path& Path::LineTo(float x, float y) {
    // The first segment has to be a Move, so a line on an empty path begins at current_, which is
    // still the origin then. After a Close no Move is added and the line carries on from start_.
    if (segments_.empty()) MoveTo(current_.x, current_.y);
    segments_.push_back({Verb::Line, {{x, y}}});
    current_ = {x, y};
    return *this;
}

Path& Path::CubicTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    if (segments_.empty()) MoveTo(current_.x, current_.y);
    segments_.push_back({Verb::Cubic, {{x1, y1}, {x2, y2}, {x3, y3}}});
    current_ = {x3, y3};
    return *this;
}

Path& Path::QuadTo(float x1, float y1, float x2, float y2) {
    // There is no quadratic verb, so the curve is stored as an equal cubic whose controls lie two
    // thirds of the way from each end to the quadratic's control. From (0, 0) with control (3, 3)
    // and end (6, 0) they are (2, 2) and (4, 2).
    const Point p0 = current_;
    return CubicTo(p0.x + 2.0f / 3.0f * (x1 - p0.x), p0.y + 2.0f / 3.0f * (y1 - p0.y), x2 + 2.0f / 3.0f * (x1 - x2),
                   y2 + 2.0f / 3.0f * (y1 - y2), x2, y2);
}

Path& Path::Close() {
    // Closing an empty or just closed path adds no segment, but the pen still goes back to start_.
    if (!segments_.empty() && segments_.back().verb != Verb::Close) segments_.push_back({Verb::Close, {}});
    current_ = start_;
    return *this;
}

Path& Path::AddCircle(float cx, float cy, float r) {
    const float k = r * kQuarterArc;
    MoveTo(cx + r, cy);
    CubicTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    CubicTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    CubicTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    CubicTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    return Close();
}

// The left side is drawn by Close. Corners run in the same direction as AddCircle and
// AddRoundRect, so the shapes wind alike when combined in one path.
Path& Path::AddRect(const Rect& rect) {
    MoveTo(rect.left, rect.top);
    LineTo(rect.right, rect.top);
    LineTo(rect.right, rect.bottom);
    LineTo(rect.left, rect.bottom);
    return Close();
}

Path& Path::AddRoundRect(const Rect& rect, float rx, float ry) {
    // The rectangle must not have negative sides, since std::clamp needs its upper limit to be at
    // least 0. A 100 by 40 rectangle with both radii 30 keeps rx = 30 and gets ry = 20.
    rx = std::clamp(rx, 0.0f, rect.Width() / 2);
    ry = std::clamp(ry, 0.0f, rect.Height() / 2);
    if (rx == 0 || ry == 0) return AddRect(rect);
    const float kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    const float l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Starts just after the top-left corner and goes round, so the last curve ends where the Move
    // began and Close adds no visible edge.
    MoveTo(l + rx, t);
    LineTo(r - rx, t);
    CubicTo(r - rx + kx, t, r, t + ry - ky, r, t + ry);
    LineTo(r, b - ry);
    CubicTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    LineTo(l + rx, b);
    CubicTo(l + rx - kx, b, l, b - ry + ky, l, b - ry);
    LineTo(l, t + ry);
    CubicTo(l, t + ry - ky, l + rx - kx, t, l + rx, t);
    return Close();
}

Rect Path::ControlBounds() const {
    // Marks whether a first point has set the bounds; starting from the zero rectangle would pull
    // the origin into every result.
    bool any = false;
    Rect bounds;
    auto include = [&](Point p) {
        if (!any) {
            bounds = {p.x, p.y, p.x, p.y};
            any = true;
        }
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    };
    for (const auto& segment : segments_) {
        // A Close carries only default points at (0, 0), which must not count.
        if (segment.verb == Verb::Close) continue;
        const int count = segment.verb == Verb::Cubic ? 3 : 1;
        for (int i = 0; i < count; ++i) include(segment.points[i]);
    }
    return bounds;
}

// Turns the end-point form of an arc into a centre, a start angle and a signed sweep, then emits
// one cubic for each piece of at most a quarter turn. It computes in double and narrows to float
// only for the emitted points.
void Path::ArcTo(float rx, float ry, float rotationDegrees, bool largeArc, bool sweep, float x, float y) {
    const double x1 = current_.x, y1 = current_.y;
    // Equal ends fix no ellipse and would make the denominator below zero.
    if (x1 == x && y1 == y) return;
    double rX = std::fabs(rx), rY = std::fabs(ry);
    if (rX == 0 || rY == 0) {
        LineTo(x, y);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180.0;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (x1 - x) / 2, dy = (y1 - y) / 2;
    // Half the chord, turned into the ellipse's own axes so that the following steps can ignore
    // the rotation.
    const double x1p = cosPhi * dx + sinPhi * dy, y1p = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1p * x1p) / (rX * rX) + (y1p * y1p) / (rY * rY);
    // Above 1 the ellipse is too small to reach both ends, so both radii grow by the same ratio
    // until it just fits. From (0, 0) to (10, 0) with radii 3, lambda is 25/9 and the radii become
    // 5.
    if (lambda > 1) {
        rX *= std::sqrt(lambda);
        rY *= std::sqrt(lambda);
    }
    const double numerator = rX * rX * rY * rY - rX * rX * y1p * y1p - rY * rY * x1p * x1p;
    const double denominator = rX * rX * y1p * y1p + rY * rY * x1p * x1p;
    // For an ellipse that was just enlarged the numerator is zero in theory, and rounding can push
    // it below; the max keeps the root real.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    // Two ellipses of this size pass through both ends, and the sign picks the centre. From (10,
    // 0) to (0, 10) with radii 10, largeArc false and sweep true, factor stays +1, the centre is
    // (0, 0), and the arc runs from 0 to 90 degrees.
    if (largeArc == sweep) factor = -factor;
    const double cxp = factor * rX * y1p / rY, cyp = -factor * rY * x1p / rX;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x) / 2;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1, 0, (x1p - cxp) / rX, (y1p - cyp) / rY);
    double delta = angle((x1p - cxp) / rX, (y1p - cyp) / rY, (-x1p - cxp) / rX, (-y1p - cyp) / rY);
    // The angle from atan2 is at most half a turn either way, so a full turn is taken off or added
    // when its sign disagrees with sweep: +90 degrees without sweep becomes -270.
    if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2 * std::numbers::pi;

    // The small subtraction stops rounding from adding a piece when the arc is an exact number of
    // quarters. A half turn gives 2 pieces, 200 degrees gives 3.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / pieces;
    // Scales the derivative to the control distance; for a quarter turn it equals kQuarterArc. It
    // is negative for a negative step, which points the controls along the direction of travel.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto onEllipse = [&](double t) {
        const double ex = rX * std::cos(t), ey = rY * std::sin(t);
        return Point{static_cast<float>(cosPhi * ex - sinPhi * ey + cx),
                     static_cast<float>(sinPhi * ex + cosPhi * ey + cy)};
    };
    auto derivative = [&](double t) {
        const double ex = -rX * std::sin(t), ey = rY * std::cos(t);
        return Point{static_cast<float>(cosPhi * ex - sinPhi * ey), static_cast<float>(sinPhi * ex + cosPhi * ey)};
    };
    double t = theta1;
    for (int i = 0; i < pieces; ++i) {
        const double t2 = t + step;
        const Point p1 = onEllipse(t), d1 = derivative(t);
        const Point d2 = derivative(t2);
        Point p2 = onEllipse(t2);
        // Ends on the exact point asked for, so rounding in the angles does not shift what
        // follows.
        if (i == pieces - 1) p2 = {x, y};
        CubicTo(static_cast<float>(p1.x + k * d1.x), static_cast<float>(p1.y + k * d1.y),
                static_cast<float>(p2.x - k * d2.x), static_cast<float>(p2.y - k * d2.y), p2.x, p2.y);
        t = t2;
    }
}

namespace {

// A cursor over text it does not own, so the text must outlive the reader. A failed read may leave
// the cursor part-way through a token, which is harmless because FromSvg gives up at the first
// failure.
class PathDataReader {
public:
    explicit PathDataReader(std::string_view text) : text_(text) {}

    void SkipSeparators() {
        while (at_ < text_.size() && (std::isspace(static_cast<unsigned char>(text_[at_])) || text_[at_] == ',')) {
            ++at_;
        }
    }
    bool AtEnd() {
        SkipSeparators();
        return at_ >= text_.size();
    }
    // Looks at one character without consuming it; a lone sign passes here and is then refused by
    // Number.
    bool NextIsNumber() {
        SkipSeparators();
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    std::optional<char> Command() {
        SkipSeparators();
        if (at_ >= text_.size() || !std::isalpha(static_cast<unsigned char>(text_[at_]))) return std::nullopt;
        return text_[at_++];
    }
    // Finds the end of the number by hand, since numbers may touch: "10-20" reads as 10 and -20,
    // and "1.5.5" as 1.5 and .5.
    std::optional<float> Number() {
        SkipSeparators();
        const std::size_t begin = at_;
        if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) ++at_;
        bool digits = false;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_, digits = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_, digits = true;
        }
        if (!digits) return std::nullopt;
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            std::size_t mark = at_++;
            if (at_ < text_.size() && (text_[at_] == '-' || text_[at_] == '+')) ++at_;
            bool exponentDigits = false;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
                ++at_;
                exponentDigits = true;
            }
            // An "e" without digits is not an exponent, so the cursor goes back and leaves it as
            // the next character to read.
            if (!exponentDigits) at_ = mark;
        }
        // strtof needs a terminating null, which a string_view does not promise.
        const std::string number(text_.substr(begin, at_ - begin));
        return std::strtof(number.c_str(), nullptr);
    }
    // Arc flags are single characters "0" or "1" and may be written without separators ("a1 1 0 11 2 2").
    std::optional<bool> Flag() {
        SkipSeparators();
        if (at_ >= text_.size() || (text_[at_] != '0' && text_[at_] != '1')) return std::nullopt;
        return text_[at_++] == '1';
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Each pass of the loop reads one command, or repeats the last one, with one set of numbers. A
// failure discards what was built, while blank text gives an empty path.
std::optional<Path> Path::FromSvg(std::string_view data) {
    Path path;
    PathDataReader reader(data);
    Point current{}, lastControl{};
    char previous = 0;
    std::optional<char> command;
    while (!reader.AtEnd()) {
        // Numbers after Z must be refused: Z reads none, so repeating it would never move the
        // reader forward.
        if (!reader.NextIsNumber()) {
            command = reader.Command();
            if (!command) return std::nullopt;
        } else if (!command || previous == 'Z' || previous == 'z') {
            return std::nullopt;  // numbers without a command to repeat
        }
        const char c = *command;
        const bool relative = std::islower(static_cast<unsigned char>(c)) != 0;
        // Fixed before any segment is added, so all points of one relative curve are measured from
        // its start. With the pen at (10, 20), "l 5 5" ends at (15, 25).
        const float ox = relative ? current.x : 0, oy = relative ? current.y : 0;
        auto numbers = [&](int count, float* out) {
            for (int i = 0; i < count; ++i) {
                const auto value = reader.Number();
                if (!value) return false;
                out[i] = *value;
            }
            return true;
        };
        float v[7];
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const char previousUpper = static_cast<char>(std::toupper(static_cast<unsigned char>(previous)));
        switch (upper) {
            case 'M':
                if (!numbers(2, v)) return std::nullopt;
                path.MoveTo(ox + v[0], oy + v[1]);
                // Further pairs after a move are lines.
                command = relative ? 'l' : 'L';
                break;
            case 'L':
                if (!numbers(2, v)) return std::nullopt;
                path.LineTo(ox + v[0], oy + v[1]);
                break;
            case 'H':
                if (!numbers(1, v)) return std::nullopt;
                path.LineTo(ox + v[0], current.y);
                break;
            case 'V':
                if (!numbers(1, v)) return std::nullopt;
                path.LineTo(current.x, oy + v[0]);
                break;
            case 'C':
                if (!numbers(6, v)) return std::nullopt;
                path.CubicTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
                lastControl = {ox + v[2], oy + v[3]};
                break;
            case 'S': {
                if (!numbers(4, v)) return std::nullopt;
                // The last control is mirrored only after another cubic; otherwise it is stale or
                // belongs to a quadratic. With the pen at (10, 0) and a last control of (8, 4),
                // the new one is (12, -4).
                const bool follows = previousUpper == 'C' || previousUpper == 'S';
                const Point c1 =
                    follows ? Point{2 * current.x - lastControl.x, 2 * current.y - lastControl.y} : current;
                path.CubicTo(c1.x, c1.y, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                lastControl = {ox + v[0], oy + v[1]};
                break;
            }
            case 'Q':
                if (!numbers(4, v)) return std::nullopt;
                path.QuadTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                lastControl = {ox + v[0], oy + v[1]};
                break;
            case 'T': {
                if (!numbers(2, v)) return std::nullopt;
                const bool follows = previousUpper == 'Q' || previousUpper == 'T';
                const Point c1 =
                    follows ? Point{2 * current.x - lastControl.x, 2 * current.y - lastControl.y} : current;
                path.QuadTo(c1.x, c1.y, ox + v[0], oy + v[1]);
                // Keeps the mirrored control, which is nowhere in the text, so that a chain of T
                // commands can go on mirroring.
                lastControl = c1;
                break;
            }
            case 'A': {
                if (!numbers(3, v)) return std::nullopt;
                const auto large = reader.Flag();
                const auto sweep = reader.Flag();
                if (!large || !sweep || !numbers(2, v + 3)) return std::nullopt;
                // ArcTo adds nothing when both ends coincide, so the Move is made sure of here.
                if (path.Empty()) path.MoveTo(current.x, current.y);
                path.ArcTo(v[0], v[1], v[2], *large, *sweep, ox + v[3], oy + v[4]);
                break;
            }
            case 'Z':
                path.Close();
                break;
            default:
                return std::nullopt;
        }
        // Read back from the path because Close moves the pen too. The next line stores c rather
        // than command, which an M has already changed to a line.
        current = path.current_;
        previous = c;
    }
    return path;
}

}  // namespace orv::imaging
