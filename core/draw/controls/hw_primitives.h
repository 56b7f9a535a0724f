#pragma once
// Body primitives of the hardware knobs and switches, also used by the
// faceplates: each centres its figure on c and draws into the given context
// (kit conventions of primitives.h: y down, angles 0 up and clockwise).
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw {

// Fills the circle of radius r with a linear gradient from → to at angle degrees.
void disc(gfx::Context& ctx, gfx::Point c, double r, int from, int to, double angle);
// Strokes the circle of radius r, width points wide.
void ring(gfx::Context& ctx, gfx::Point c, double r, double width, gfx::Color color);
// n radial ridges on a rim of radius r: lines from r − depth to r − 0.3 points,
// 0.9 wide in first at k·360°/n and 0.6 wide in second half a step further.
void knurl(gfx::Context& ctx, gfx::Point c, double r, int n, double depth, gfx::Color first, gfx::Color second);
// Per 8-bit channel round(a·(1 − t) + b·t), halves away from zero; top byte 0.
int mix(int a, int b, double t);
// A white radial highlight of peak alpha over the circle of radius r, its
// centre at the relative position (−0.25, 0.55).
void radialShine(gfx::Context& ctx, gfx::Point c, double r, double alpha);
// A disc of brushed metal: colour b at 45° and 225°, a at 135° and 315° (pass
// the darker colour as a), with six faint turning rings.
void brushedDisc(gfx::Context& ctx, gfx::Point c, double r, int a, int b);

// θv of a knob value: (clamp(v, 0, 1)·270 − 135)° in radians; NaN counts as 0.
double valueAngle(double value);

}  // namespace zul::ui::hw
