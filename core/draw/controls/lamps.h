#pragma once
// The kit's round indicator lamps, drawn into the given context: a bezel
// with a coloured lens whose brightness follows level, 0 dark .. 1 lit
// (clamped). color is the lit colour 0xRRGGBB; label (may be null) is drawn
// under the lamp in the theme's ink.
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::kit {

// A small LED in a two-ring metal bezel; r is the lens radius (the bezel
// reaches r + 3.2).
void drawLed(zul::gfx::Context& ctx, zul::gfx::Point c, double level, int color, const char* label, double r);

// A jewel lamp: a domed lens with a glint in a light metal bezel of radius r.
void drawJewel(zul::gfx::Context& ctx, zul::gfx::Point c, double level, int color, const char* label, double r);

}  // namespace zul::ui::kit
