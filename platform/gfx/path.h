#pragma once
// Vector paths: moves, lines, quadratic and cubic Béziers and closes. Arcs,
// rounded rectangles and ellipses are turned into cubic Béziers as they are
// added, so a path holds only those five kinds of element.
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

namespace zul::gfx {

class Path {
public:
    enum class Verb : unsigned char { Move, Line, Quad, Cubic, Close };
    struct Element {
        Verb verb;
        Point p[3];  // Move, Line: p[0]; Quad: control p[0], end p[1]; Cubic: p[0], p[1], end p[2]
    };

    Path& moveTo(Point p);
    Path& lineTo(Point p);  // a move when the path has no current point
    Path& quadTo(Point c, Point p);
    Path& curveTo(Point c1, Point c2, Point p);
    Path& close();

    // Context-style arc: circle round c of radius r, angles in radians measured
    // from +x towards +y. clockwise = false sweeps from start to end through
    // increasing angles (clockwise on screen in the y-down space), true through
    // decreasing ones. A sweep of 2π or more is one full circle. Starts with a
    // line from the current point to the arc's start, or a move when there is none.
    Path& addArc(Point c, double r, double startRadians, double endRadians, bool clockwise);
    // View-kit arc: the same, with the angles in degrees.
    Path& addArcDegrees(Point c, double r, double startDegrees, double endDegrees, bool clockwise = false);
    // Tangent arc: a line from the current point towards p1, then the arc of
    // radius r tangent to the lines (current point → p1) and (p1 → p2). It ends
    // at the tangent point on p1 → p2, not at p2. Without a current point it
    // starts at p1; with collinear points or r ≤ 0 it is a line to p1.
    Path& addArcTo(Point p1, Point p2, double r);

    // Closed sub-paths, each starting with a move and running through increasing
    // angles (clockwise on screen in the y-down space).
    Path& addRect(const Rect& r);
    Path& addRoundedRect(const Rect& r, double radius) { return addRoundedRect(r, radius, radius); }
    // Corner ellipses with radii rx, ry (each at most half the side).
    Path& addRoundedRect(const Rect& r, double rx, double ry);
    Path& addEllipse(const Rect& r);
    Path& addCircle(Point c, double r) { return addEllipse(Rect::around(c, r)); }
    Path& addLine(Point a, Point b) { return moveTo(a).lineTo(b); }
    Path& addPath(const Path& other);

    static Path rect(const Rect& r) { return Path().addRect(r); }
    static Path roundedRect(const Rect& r, double radius) { return Path().addRoundedRect(r, radius); }
    static Path roundedRect(const Rect& r, double rx, double ry) { return Path().addRoundedRect(r, rx, ry); }
    static Path ellipse(const Rect& r) { return Path().addEllipse(r); }
    static Path circle(Point c, double r) { return Path().addCircle(c, r); }
    static Path line(Point a, Point b) { return Path().addLine(a, b); }

    bool empty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // End of the last element; none for an empty path. After a close it is the
    // start of the closed sub-path.
    std::optional<Point> currentPoint() const;
    // Bounding box of every point and control point; empty for an empty path.
    Rect bounds() const;
    Path transformed(const Transform& t) const;
    // One token per element, numbers rounded to 2 decimals: "M 10 20 L 30 20 C ... Q ... Z".
    std::string describe() const;

private:
    void arcSegments(Point c, double rx, double ry, double start, double sweep);
    std::vector<Element> elements_;
    std::optional<Point> current_;
    Point subpathStart_{};
};

}  // namespace zul::gfx
