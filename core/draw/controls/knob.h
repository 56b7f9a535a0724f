#pragma once
// The library knob: rotary knobs of the kit's own vector styles, codes 0-11,
// drawn with their scale under the current theme (primitives.h conventions).
// The style comes from theme().knobStyle: "BAKELITE" 0, "SILVER SKIRT" 1,
// "CONSOLE" 2, "CHROME RING" 3, "PREMIUM" 4, "MACHINED" 5, "CONSOLE CAP" 6,
// "FLUTED" 7, "LIGHT ARC" 9, "SPUN" 10, "RING" 11; any other code draws the
// BAKELITE body without its knurl.
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::kit {

// Replaces the knob body when it returns true: (centre, radius, position on a
// ±135° dial, cap colour). Empty unless someone sets it: the current
// context's (style.h).
using KnobImageHook = std::function<bool(zul::gfx::Point, double, float, int)>;
KnobImageHook& knobImageHook(zul::gfx::Context& ctx);

// Draws the knob of radius r round c at value v (0 fully left .. 1 fully
// right, clamped). labels (may be null) gives one text per scale position,
// else ticks positions are drawn; sweep is half the travel in degrees;
// capColor, arcEndColor and arcColor are 0xRRGGBB or -1; bipolar starts value
// arcs at the top.
void drawKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, const std::vector<std::string>* labels,
              double sweep, int capColor, int ticks, int arcEndColor, int arcColor, bool bipolar);

}  // namespace zul::ui::kit
