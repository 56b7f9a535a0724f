#pragma once
// Points, sizes, rectangles and affine transforms of the drawing layer, in
// points (1/72 inch) of a user space whose y grows downward unless a routine
// flips it.
#include <algorithm>
#include <cmath>

namespace zul::gfx {

struct Point {
    double x = 0;
    double y = 0;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Point, Point) = default;
};

struct Size {
    double w = 0;
    double h = 0;
    friend bool operator==(Size, Size) = default;
};

// Origin (x, y) is the corner with the smallest coordinates; w and h are not negative.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + w; }
    double maxY() const { return y + h; }
    double midX() const { return x + w / 2; }
    double midY() const { return y + h / 2; }
    Point center() const { return {midX(), midY()}; }
    Size size() const { return {w, h}; }
    bool empty() const { return !(w > 0) || !(h > 0); }
    bool contains(Point p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
    // Moves every edge inward by (dx, dy); negative values grow the rectangle.
    Rect inset(double dx, double dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
    Rect offset(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
    // Smallest rectangle holding both; an empty rectangle counts as nothing.
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        const double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
        return {x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0};
    }
    Rect intersected(const Rect& o) const {
        const double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        if (!(x1 > x0) || !(y1 > y0)) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static Rect centeredOn(Point c, double w, double h) { return {c.x - w / 2, c.y - h / 2, w, h}; }
    // The square of side 2r round c.
    static Rect around(Point c, double r) { return {c.x - r, c.y - r, 2 * r, 2 * r}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Affine map x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static Transform scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive angles turn +x towards +y (clockwise on screen in a y-down space).
    static Transform rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Point map(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Maps a displacement: the linear part only.
    Point mapVector(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Bounding box of the mapped rectangle.
    Rect mapRect(const Rect& r) const {
        const Point p[4] = {map({r.x, r.y}), map({r.maxX(), r.y}), map({r.x, r.maxY()}), map({r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    double determinant() const { return a * d - b * c; }
    // The identity when the map cannot be inverted.
    Transform inverted() const {
        const double det = determinant();
        if (det == 0 || !std::isfinite(det)) return {};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    // This map followed by `next`.
    Transform then(const Transform& n) const {
        return {a * n.a + b * n.c, a * n.b + b * n.d,          c * n.a + d * n.c,
                c * n.b + d * n.d, tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
    }
    friend bool operator==(const Transform&, const Transform&) = default;
};

}  // namespace zul::gfx
