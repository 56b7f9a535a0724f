#pragma once
// Drawing steps shared by the photo-real meter faces (internal to this folder).
//
// Canvas conventions: canvas units, origin top left, y down. A point at angle θ
// (radians) and distance ρ from a pivot P is P + ρ·(cos θ, sin θ), so −π/2 is
// straight up and scales run left to right through increasing angles. Arcs are
// 64-step polylines; arcs, ticks, needles and screw slots have butt caps.
// Rounded rectangles use min(radius, half the shorter side). Gradients extend
// beyond both ends. Every step leaves the graphics state as it found it.
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/draw/controls/photo.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace zul::ui::photo::face {

using zul::gfx::Color;
using zul::gfx::Context;
using zul::gfx::Point;
using zul::gfx::Rect;

inline constexpr double kPi = 3.14159265358979323846;

// The American VU scale: nine marks at the angles −π·t.
inline constexpr const char* kVuLabels[9] = {"-20", "-10", "-7", "-5", "-3", "-1", "0", "+1", "+3"};
inline constexpr double kVuT[9] = {0.74, 0.63, 0.56, 0.50, 0.45, 0.41, 0.37, 0.31, 0.25};
// Gain-reduction marks 0 … 20 dB, evenly spaced.
inline constexpr const char* kGrLabels[8] = {"0", "2", "4", "6", "8", "12", "16", "20"};

// Needle position limited to 0..1; NaN reads as 0.
double clampPosition(float p);

// The point at angle theta and distance rho from p (y-down polar rule).
inline Point polar(Point p, double rho, double theta) {
    return {p.x + rho * std::cos(theta), p.y + rho * std::sin(theta)};
}

// Rectangle with corner radius min(r, half its shorter side).
zul::gfx::Path roundRect(const Rect& r, double radius);
// The 65-point polyline of the circle (c, r) from angle a0 to a1.
zul::gfx::Path arcPolyline(Point c, double r, double a0, double a1);

void fill(Context& ctx, const zul::gfx::Path& path, Color color);
// Butt-capped stroke.
void stroke(Context& ctx, const zul::gfx::Path& path, double width, Color color);
void strokeArc(Context& ctx, Point c, double r, double a0, double a1, double width, Color color);
// The radial segment at angle theta from radius r0 to r1 about p.
void tick(Context& ctx, Point p, double theta, double r0, double r1, double width, Color color);
// A label centred on the point at radius rho, angle theta, moved down by dy, baseline there.
void label(Context& ctx, std::string_view s, Point p, double rho, double theta, double dy, double size,
           zul::gfx::Weight weight, std::uint32_t color);

// A needle from p to p + length·(cos θ, sin θ) in color, after its shadow: the
// same line moved by (shadowDx, shadowDy) (canvas units, y down) in black at shadowAlpha.
struct NeedleStyle {
    double shadowDx, shadowDy, shadowWidth, shadowAlpha;
    double width;
    std::uint32_t color;
};
void needle(Context& ctx, Point p, double theta, double length, const NeedleStyle& style);

// Linear gradient a → b over the clip of path.
void linearIn(Context& ctx, const zul::gfx::Path& path, std::span<const Stop> stops, Point a, Point b);
// Radial gradient from circle (c0, r0) to (c1, r1) over the clip of path.
void radialIn(Context& ctx, const zul::gfx::Path& path, std::span<const Stop> stops, Point c0, double r0, Point c1,
              double r1);

// Glass glare over window w: the quadrilateral (x, y), (x + 0.62·w, y), (x + 0.28·w, y + h), (x, y + h) in white.
void glare(Context& ctx, const Rect& w, double alpha);
// Strokes the square-cornered window rectangle in black; the window clip keeps its inner half.
void innerEdge(Context& ctx, const Rect& w, double width, double alpha);
// A straight screw slot through c, half-length half, horizontal or vertical.
void slot(Context& ctx, Point c, double half, bool horizontal, double width, std::uint32_t color);

}  // namespace zul::ui::photo::face
