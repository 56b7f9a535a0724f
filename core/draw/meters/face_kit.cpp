/*
 * Turns pivot, angle and radius descriptions into paths and paints them, so that the meter faces
 * can state their scales in polar terms. Arcs, ticks, needles and slots all end in stroke, which
 * sets colour, width and cap afresh for each path. Painting helpers hold a SaveState themselves or
 * go through one that does, so a clip or colour set here ends with the call. A clip or shadow set
 * by the caller still applies inside them, and the faces rely on that to confine a whole scale to
 * its window.
 */
#include "core/draw/meters/face_kit.h"

#include <algorithm>
#include <cmath>

namespace zul::ui::photo::face {

using namespace zul::gfx;

// The test is written as p > 0 so that NaN, which fails every comparison, takes the 0 branch.
double clampPosition(float p) {
    return p > 0 ? (p < 1 ? static_cast<double>(p) : 1.0) : 0.0;
}

// The limit keeps opposite corners from overlapping: a 30 × 8 rectangle asked for radius 5 gets 4.
Path roundRect(const Rect& r, double radius) {
    return Path::roundedRect(r, std::min(radius, std::min(r.w, r.h) / 2));
}

// Works in either direction, as the step is signed. For a 0.48π sweep at radius 100 the chords
// stray from the true circle by about 0.007 units.
Path arcPolyline(Point c, double r, double a0, double a1) {
    constexpr int kSteps = 64;
    Path p;
    p.moveTo(polar(c, r, a0));
    for (int i = 1; i <= kSteps; ++i) p.lineTo(polar(c, r, a0 + (a1 - a0) * i / kSteps));
    return p;
}

void fill(Context& ctx, const Path& path, Color color) {
    SaveState s(ctx);
    ctx.setFillColor(color);
    ctx.fill(path);
}

void stroke(Context& ctx, const Path& path, double width, Color color) {
    SaveState s(ctx);
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.setLineCap(LineCap::Butt);
    ctx.stroke(path);
}

void strokeArc(Context& ctx, Point c, double r, double a0, double a1, double width, Color color) {
    stroke(ctx, arcPolyline(c, r, a0, a1), width, color);
}

void tick(Context& ctx, Point p, double theta, double r0, double r1, double width, Color color) {
    stroke(ctx, Path::line(polar(p, r0, theta), polar(p, r1, theta)), width, color);
}

void label(Context& ctx, std::string_view s, Point p, double rho, double theta, double dy, double size, Weight weight,
           std::uint32_t color) {
    const Point at = polar(p, rho, theta);
    text(ctx, s, at.x, at.y + dy, size, weight, color);
}

// The shadow goes first so that the needle covers it where they cross. Both ends move by the same
// offset, so it stays parallel to the needle.
void needle(Context& ctx, Point p, double theta, double length, const NeedleStyle& n) {
    const Point tip = polar(p, length, theta);
    const Point d{n.shadowDx, n.shadowDy};
    stroke(ctx, Path::line(p + d, tip + d), n.shadowWidth, rgb(0x000000, n.shadowAlpha));
    stroke(ctx, Path::line(p, tip), n.width, rgb(n.color));
}

// An extended gradient would paint everything the current clip allows, so the path clip is what
// bounds it.
void linearIn(Context& ctx, const Path& path, std::span<const Stop> stops, Point a, Point b) {
    SaveState s(ctx);
    ctx.clip(path);
    ctx.drawLinearGradient(makeGrad(stops), a, b, Extend::Both);
}

void radialIn(Context& ctx, const Path& path, std::span<const Stop> stops, Point c0, double r0, Point c1, double r1) {
    SaveState s(ctx);
    ctx.clip(path);
    ctx.drawRadialGradient(makeGrad(stops), c0, r0, c1, r1, Extend::Both);
}

void glare(Context& ctx, const Rect& w, double alpha) {
    Path quad;
    quad.moveTo({w.x, w.y})
        .lineTo({w.x + 0.62 * w.w, w.y})
        .lineTo({w.x + 0.28 * w.w, w.maxY()})
        .lineTo({w.x, w.maxY()});
    fill(ctx, quad.close(), rgb(0xFFFFFF, alpha));
}

void innerEdge(Context& ctx, const Rect& w, double width, double alpha) {
    stroke(ctx, Path::rect(w), width, rgb(0x000000, alpha));
}

void slot(Context& ctx, Point c, double half, bool horizontal, double width, std::uint32_t color) {
    const Point d = horizontal ? Point{half, 0} : Point{0, half};
    stroke(ctx, Path::line(c - d, c + d), width, rgb(color));
}

}  // namespace zul::ui::photo::face
