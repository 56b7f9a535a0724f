#pragma once
// Rack hardware of the device kits and the FET limiter device: VU dial, ribbed
// and chicken-head knobs, knurled ring, bat-handle and miniature toggles,
// jewel lamp, slotted screw, rack slot and aluminium disc. Canvas units, y
// down, drawn into the given context.
//
// A value v in 0..1 over a sweep S (degrees) points at the dial angle
// v·S − S/2: degrees from straight up, clockwise on screen.
#include <array>
#include <cstdint>
#include <string_view>

#include "core/draw/faceplates/device_primitives.h"

namespace zul::ui::device {

// The VU scale law: the fraction 0..1 of a dial's sweep at x dB, piecewise
// linear through the marks -20 … +3 dB (0 dB at 0.71), running on to -0.04
// below -20 dB and to 1.04 above +3 dB. NaN gives -0.04.
double vuFrac(double x);
// The marks of the scale law and their fractions.
inline constexpr std::array<double, 11> kVuDb{-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
inline constexpr std::array<double, 11> kVuFrac{0, 0.19, 0.29, 0.38, 0.49, 0.56, 0.63, 0.71, 0.79, 0.88, 1.0};

// A VU dial in `rect`, clipped to `window`: face, scale arcs, marks, numerals,
// signs, the legend (none when empty), the needle at valueDb, inner shadow and
// glare. The scale of radius R sweeps S degrees round the pivot. Unlit draws a
// dark face and the ink at 0.55.
void vuDial(zul::gfx::Context& ctx, const Rect& rect, const Path& window, double valueDb, bool lit,
            std::string_view legend, Point pivot, double R, double S);

// A ribbed knob of radius r at c whose ribs turn with v (clamped to 0..1):
// dark cap, an aluminium centre disc with `cap`, and a line or bar pointer.
void ribKnob(zul::gfx::Context& ctx, Point c, double r, double v, std::uint32_t ribColor, std::uint32_t bodyColor,
             bool cap, std::uint32_t pointerColor, bool bar, double S);
// A chicken-head knob of size r at c pointing at v (clamped to 0..1).
void chickenHead(zul::gfx::Context& ctx, Point c, double r, double v, double S);
// A bright knurled ring of outer radius R round a dark centre of radius q.
void knurlRing(zul::gfx::Context& ctx, Point c, double q, double R);
// A bat-handle toggle whose lever points up or down; lightShadow softens its nut's shadow.
void batToggle(zul::gfx::Context& ctx, Point c, bool up, bool lightShadow);
// A miniature toggle leaning 28 degrees right when on, left when off.
void toggle(zul::gfx::Context& ctx, Point c, bool on);
// A jewel lamp: lens radius r in a bezel, glowing in the colour when lit.
void jewel(zul::gfx::Context& ctx, Point c, double r, std::uint32_t color, bool lit);
// A slotted screw of radius r whose slot runs along `angle` radians.
void screw(zul::gfx::Context& ctx, Point c, double r, double angle);
// An 18 × 11 rack slot centred on c.
void rackSlot(zul::gfx::Context& ctx, Point c);
// A spun-aluminium disc of radius r.
void alumDisc(zul::gfx::Context& ctx, Point c, double r);

// A wedge from c to the arc of radius r between the arc angles a0 and a1 (degrees from +x towards +y).
Path wedge(Point c, double r, double a0, double a1);
// Key colours of a conic sheen at the angles 0, 45, 110, 185, 260, 320 and 360 degrees.
using SheenKeys = std::array<std::uint32_t, 7>;
// The look of a spun-metal disc.
struct SpunDisc {
    double shadowAlpha;  // drop shadow 2 below, blur 5
    SheenKeys keys;      // conic sheen of 180 two-degree wedges starting at 120 degrees (arc angle)
    double grooveFrom;   // first turning groove, a fraction of the radius
    double grooveStep;   // groove spacing, canvas units
    double rimAlpha;     // white rim
};
// A spun-metal disc of radius r at c: shadowed base, conic sheen, faint grooves and a rim.
void spunDisc(zul::gfx::Context& ctx, Point c, double r, const SpunDisc& look);

}  // namespace zul::ui::device
