#pragma once
// The hardware knob bodies: "ALUMINUM SKIRT" 108, "FLUTED BAKELITE" 109 (also
// every code without a body of its own), "CHROME SILVER" 110, "FLUTED +
// ALUMINUM" 111, "BLACK KNURLED" 112 and "SCALLOPED + ALUMINUM" 120. Reached
// through the knob style dispatch after the scale marks; caps are tinted there.
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw {

// Draws the body of radius r round c at value (clamped to 0..1); color is not used.
void drawHardwareKnob(gfx::Context& ctx, int style, gfx::Point c, double r, float value, int color);

}  // namespace zul::ui::hw
