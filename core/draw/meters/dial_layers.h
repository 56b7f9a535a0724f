#pragma once
// Housing fills, the vintage needle and the shield outline of the vector VU
// dials (zul::ui::kit::drawVU, zul::ui::kit::drawRoundVU, zul::ui::hw::drawVintageVU). They
// draw into the given context in the panel's y-down space at the meter's own
// size; there is no design canvas. The dial builds its outline, then runs the
// piece inside zul::ui::kit::shadowed(drop, blur, alpha) (controls/primitives.h)
// so that the fill casts a soft shadow:
//
//   piece                      caller, outline                          shadowed(drop, blur, alpha)
//   fillRoundVintageHousing    drawVintageVU round: the bezel outline   0.06·r, 0.18·r, 0.8 (r = half the smaller side)
//   fillRectVintageHousing     drawVintageVU: rect rounded 0.05·width   0.04·H, 0.12·H, 0.8 (H = meter height)
//   drawVintageNeedle          drawVintageVU, every style               0.02·o, 0.03·o, 0.35
//   fillRoundBezel             drawRoundVU: the outer circle            3·k, 8·k, 0.6 (k = radius / 60)
//   fillShieldHousing          drawVU kind 4: shieldPath(rect, 16k, 0.16·w, 0.34·h)   5·k, 12·k, 0.75 (k = height /
//   156) fillRoundedHousing         drawVU kinds 0–2: rect rounded 3·k (kind 2) or 8·k      3·k, 7·k, 0.6
//
// Every fill is a linear gradient at −90° (view-kit style): its first stop on the
// bottom edge of the outline's bounds, its last on the top edge; nothing is
// drawn outside the outline.
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::kit {

// The rectangle with its top corners rounded by a and its two lower corners cut
// by chamfers d wide and g high, every chamfer bend rounded by 0.45·a. Closed;
// starts at (x + a, y) and runs clockwise on screen.
zul::gfx::Path shieldPath(const zul::gfx::Rect& rect, double a, double d, double g);

// Chrome bezel of the round dial: 0xF4F4F6, 0x9A9BA0 at 0.45, 0xE1E2E5 at 0.70, 0x6E6F74.
void fillRoundBezel(zul::gfx::Context& ctx, const zul::gfx::Path& outline);
// Shield housing (housing kind 4).
void fillShieldHousing(zul::gfx::Context& ctx, const zul::gfx::Path& outline);
// Rounded housing of housing kind 1 (chrome, as the round bezel), 2 (graphite) or
// any other value (black). The caller reads the kind from its style record when it runs the fill.
void fillRoundedHousing(zul::gfx::Context& ctx, const zul::gfx::Path& outline, int housingKind);

}  // namespace zul::ui::kit

namespace zul::ui::hw {

// Dark case of the round vintage dial.
void fillRoundVintageHousing(zul::gfx::Context& ctx, const gfx::Path& outline);
// Dark case of the rectangular vintage dials.
void fillRectVintageHousing(zul::gfx::Context& ctx, const gfx::Path& outline);

// The vintage needle: from 0.25·L to L + 0.07·o along the direction (sin θ, −cos θ)
// from the pivot (θ in radians from straight up, clockwise on screen), 0x111111,
// max(0.014·o, 0.9) wide, round caps. o is the dial's face size.
void drawVintageNeedle(zul::gfx::Context& ctx, gfx::Point pivot, double L, double theta, double o);

}  // namespace zul::ui::hw
