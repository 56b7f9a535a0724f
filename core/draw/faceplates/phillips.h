#pragma once
// The small cross-slotted screw head of the vector faceplates, rack ears and
// handles, drawn into the given context (y down, panel points).
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw {

// A Phillips head of radius r at centre: shaded rim, dished head, upright cross
// slot and a highlight, with a soft drop shadow. The state is left as found.
void drawPhillips(gfx::Context& ctx, gfx::Point centre, double r);

// Four Phillips heads of radius r, 9 points in from the corners of rect:
// top left, top right, bottom left, bottom right. A rect narrower than 18
// puts the right screws left of the left ones.
void screws4(gfx::Context& ctx, const gfx::Rect& rect, double r);

}  // namespace zul::ui::hw
