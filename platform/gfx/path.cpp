/*
 * Builds paths as a flat list of elements while tracking the current point and the start of the
 * open sub-path. The basic verbs append elements and update that state; the shape builders and
 * addPath work through them, so the state stays right however a path is assembled. The first
 * element is a move, because each verb that finds no current point either adds one or, for a
 * close, does nothing. Arcs of all kinds meet in arcSegments, which expects the current point to
 * be at the arc's start already.
 */
#include "platform/gfx/path.h"

#include <cmath>
#include <numbers>

#include "platform/gfx/format.h"

namespace zul::gfx {
namespace {
constexpr double kTau = 2 * std::numbers::pi;
}

Path& Path::moveTo(Point p) {
    elements_.push_back({Verb::Move, {p}});
    current_ = p;
    subpathStart_ = p;
    return *this;
}

Path& Path::lineTo(Point p) {
    if (!current_) return moveTo(p);
    elements_.push_back({Verb::Line, {p}});
    current_ = p;
    return *this;
}

Path& Path::quadTo(Point c, Point p) {
    // With no current point the curve starts at its own first control point, so that the list
    // still opens with a move. curveTo does the same.
    if (!current_) moveTo(c);
    elements_.push_back({Verb::Quad, {c, p}});
    current_ = p;
    return *this;
}

Path& Path::curveTo(Point c1, Point c2, Point p) {
    if (!current_) moveTo(c1);
    elements_.push_back({Verb::Cubic, {c1, c2, p}});
    current_ = p;
    return *this;
}

Path& Path::close() {
    if (!current_) return *this;
    elements_.push_back({Verb::Close, {}});
    // Drawing may go on after a close without a new move: the next line then starts from the
    // closed sub-path's first point, and subpathStart_ stays as it was for a later close.
    current_ = subpathStart_;
    return *this;
}

// Appends the elliptical arc round c from angle `start` over `sweep` radians as
// cubic Béziers of at most a quarter turn each (control distance 4/3·tan(δ/4)).
void Path::arcSegments(Point c, double rx, double ry, double start, double sweep) {
    // The small subtraction keeps rounding error from adding a piece to an exact multiple of a
    // quarter turn: a full circle gives 4, not 5. A sweep of 3.5 radians is 2.23 quarters and
    // gives 3 pieces. The minimum of 1 keeps the division below valid for a zero sweep.
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / n;
    // About 0.5523 for a quarter turn. A negative sweep makes k negative, which turns both control
    // points round, so one formula serves both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    double a0 = start;
    for (int i = 0; i < n; ++i) {
        const double a1 = a0 + step;
        const double c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        const Point p0{c.x + rx * c0, c.y + ry * s0};
        const Point p1{c.x + rx * c1, c.y + ry * s1};
        // The control points lie along the ellipse's tangents at the two ends, so neighbouring
        // pieces join smoothly. Nothing here moves to p0; the curve begins wherever the path
        // stands.
        curveTo({p0.x - k * rx * s0, p0.y + k * ry * c0}, {p1.x + k * rx * s1, p1.y - k * ry * c1}, p1);
        a0 = a1;
    }
}

Path& Path::addArc(Point c, double r, double start, double end, bool clockwise) {
    // An angle or radius that is infinite or NaN leaves the path untouched. A negative radius
    // counts as 0, which leaves just the line or move to the centre.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(r)) return *this;
    r = std::max(r, 0.0);
    double sweep = end - start;
    // Brings the sweep to 0..2π here and to −2π..0 in the other branch. From 0 to −π/2 with
    // increasing angles, the sweep −π/2 becomes 3π/2, the long way round; from 0 to π/2 with
    // decreasing angles it becomes −3π/2.
    if (!clockwise) {
        if (sweep >= kTau) {
            sweep = kTau;
        } else if (sweep < 0) {
            sweep = std::fmod(sweep, kTau);
            if (sweep < 0) sweep += kTau;
        }
    } else {
        if (sweep <= -kTau) {
            sweep = -kTau;
        } else if (sweep > 0) {
            sweep = std::fmod(sweep, kTau);
            if (sweep > 0) sweep -= kTau;
        }
    }
    const Point p0{c.x + r * std::cos(start), c.y + r * std::sin(start)};
    if (current_) {
        // No zero-length line is added when the path already stands exactly on the arc's start.
        if (!(*current_ == p0)) lineTo(p0);
    } else {
        moveTo(p0);
    }
    if (sweep != 0 && r > 0) arcSegments(c, r, r, start, sweep);
    return *this;
}

Path& Path::addArcDegrees(Point c, double r, double startDegrees, double endDegrees, bool clockwise) {
    constexpr double k = std::numbers::pi / 180;
    return addArc(c, r, startDegrees * k, endDegrees * k, clockwise);
}

// Example: from (0,0) with p1 = (10,0), p2 = (10,10) and r = 2, theta is π/2 and the tangent
// distance 2, so the line ends at (8,0). The centre is (8,2), and the arc runs from −π/2 over +π/2
// to (10,2).
Path& Path::addArcTo(Point p1, Point p2, double r) {
    if (!current_) return moveTo(p1);
    const Point p0 = *current_;
    const Point d1 = p1 - p0, d2 = p2 - p1;
    const double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
    const double cross = d1.x * d2.y - d1.y * d2.x;
    // cross / (l1 · l2) is the sine of the turn, so the tolerance does not depend on the lengths.
    // Nearly straight or fully reversed corners must leave here: they would bring the bisector's
    // length or tan(theta / 2) close to zero. The test !(r > 0) also catches NaN.
    if (!(r > 0) || l1 == 0 || l2 == 0 || std::abs(cross) <= 1e-12 * l1 * l2) return lineTo(p1);
    // Unit vectors from the corner p1 back towards p0 and on towards p2.
    const Point u1{-d1.x / l1, -d1.y / l1}, u2{d2.x / l2, d2.y / l2};
    const double cosTheta = std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0);
    const double theta = std::acos(cosTheta);  // interior angle at p1
    const double tangentDist = r / std::tan(theta / 2);
    // The distance is not capped by the length of either leg. In the example above, r = 20 puts t1
    // at (−10,0), behind the starting point.
    const Point t1 = p1 + u1 * tangentDist;
    Point bis{u1.x + u2.x, u1.y + u2.y};
    const double bl = std::hypot(bis.x, bis.y);
    bis = bis * (1 / bl);
    const Point c = p1 + bis * (r / std::sin(theta / 2));
    lineTo(t1);
    const double a1 = std::atan2(t1.y - c.y, t1.x - c.x);
    // The arc turns by the exterior angle, π − theta, and the sign of cross tells which way the
    // corner bends.
    const double sweep = (std::numbers::pi - theta) * (cross > 0 ? 1 : -1);
    arcSegments(c, r, r, a1, sweep);
    return *this;
}

Path& Path::addRect(const Rect& r) {
    moveTo({r.x, r.y});
    lineTo({r.maxX(), r.y});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.x, r.maxY()});
    return close();
}

Path& Path::addRoundedRect(const Rect& r, double rx, double ry) {
    // Each radius is limited by its own side, so a 10 × 4 rectangle with radius 3 gets rx = 3 and
    // ry = 2. A radius that is zero, negative or NaN after this gives square corners.
    rx = std::min(rx, r.w / 2);
    ry = std::min(ry, r.h / 2);
    if (!(rx > 0) || !(ry > 0)) return addRect(r);
    constexpr double q = std::numbers::pi / 2;
    moveTo({r.x + rx, r.y});
    lineTo({r.maxX() - rx, r.y});
    // Each line ends where the next arc starts, as arcSegments needs; the four corners start at
    // −π/2, 0, π/2 and π and turn a quarter each.
    arcSegments({r.maxX() - rx, r.y + ry}, rx, ry, -q, q);
    lineTo({r.maxX(), r.maxY() - ry});
    arcSegments({r.maxX() - rx, r.maxY() - ry}, rx, ry, 0, q);
    lineTo({r.x + rx, r.maxY()});
    arcSegments({r.x + rx, r.maxY() - ry}, rx, ry, q, q);
    lineTo({r.x, r.y + ry});
    arcSegments({r.x + rx, r.y + ry}, rx, ry, 2 * q, q);
    return close();
}

Path& Path::addEllipse(const Rect& r) {
    const Point c = r.center();
    // The rightmost point is angle 0, where the arc below starts; the full turn gives four cubics
    // and the close seals any rounding gap.
    moveTo({r.maxX(), c.y});
    arcSegments(c, r.w / 2, r.h / 2, 0, kTau);
    return close();
}

// Replays the elements through the public verbs instead of joining the vectors, so that the
// current point and sub-path start end up as if the other path had been drawn here.
Path& Path::addPath(const Path& other) {
    for (const Element& e : other.elements_) {
        switch (e.verb) {
            case Verb::Move:
                moveTo(e.p[0]);
                break;
            case Verb::Line:
                lineTo(e.p[0]);
                break;
            case Verb::Quad:
                quadTo(e.p[0], e.p[1]);
                break;
            case Verb::Cubic:
                curveTo(e.p[0], e.p[1], e.p[2]);
                break;
            case Verb::Close:
                close();
                break;
        }
    }
    return *this;
}

std::optional<Point> Path::currentPoint() const {
    return current_;
}

namespace {
// Tells how many entries of Element::p are in use. The rest stay at (0,0), so a loop over all
// three would pull that point into the bounds.
int pointCount(Path::Verb v) {
    switch (v) {
        case Path::Verb::Move:
        case Path::Verb::Line:
            return 1;
        case Path::Verb::Quad:
            return 2;
        case Path::Verb::Cubic:
            return 3;
        case Path::Verb::Close:
            return 0;
    }
    return 0;
}
}  // namespace

// Control points count, so the box can be larger than the curve: a quadratic from (0,0) by (5,10)
// to (10,0) gives height 10, though the curve itself reaches 5.
Rect Path::bounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Element& e : elements_) {
        for (int i = 0; i < pointCount(e.verb); ++i) {
            const Point p = e.p[i];
            if (!any) {
                x0 = x1 = p.x, y0 = y1 = p.y, any = true;
            } else {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        }
    }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// Mapping the control points maps the curves exactly, since the transform is affine. The current
// point and sub-path start are mapped as well, so the result can be extended or closed in the new
// space.
Path Path::transformed(const Transform& t) const {
    Path out = *this;
    for (Element& e : out.elements_) {
        for (int i = 0; i < pointCount(e.verb); ++i) e.p[i] = t.map(e.p[i]);
    }
    if (out.current_) out.current_ = t.map(*out.current_);
    out.subpathStart_ = t.map(out.subpathStart_);
    return out;
}

std::string Path::describe() const {
    std::string s;
    // Indexed by the verb's numeric value, so the letters must stay in the order of the Verb
    // enumerators.
    static const char* const kLetters = "MLQCZ";
    for (const Element& e : elements_) {
        if (!s.empty()) s += ' ';
        s += kLetters[static_cast<int>(e.verb)];
        for (int i = 0; i < pointCount(e.verb); ++i) {
            s += ' ';
            s += formatNumber(e.p[i].x);
            s += ' ';
            s += formatNumber(e.p[i].y);
        }
    }
    return s;
}

}  // namespace zul::gfx
