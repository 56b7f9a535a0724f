#pragma once
// Controls drawn in y-up coordinates (x right, y up on screen, angles
// counter-clockwise from +x): the knurled bakelite knob (knob style 114), the
// chrome toggle, the red jewel lamp and the small LED. They run inside
// zul::ui::hw::withYUp. Each takes a rect with centre c and R = min(w, h) / 2,
// lengths being multiples of R; each saves and restores the graphics state.
// Shadows take offsets in the context's base space: (0, −d) falls d below.
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::hw {

// Runs routine(context) with the given context mirrored about the
// horizontal centre line of rect, so rect covers the same screen area in y-up
// coordinates, and marked unflipped; everything is put back afterwards.
template <class Routine>
void withYUp(zul::gfx::Context& ctx, const gfx::Rect& rect, Routine&& routine) {
    gfx::SaveState saved(ctx);
    ctx.translate(0, 2 * rect.y + rect.h);
    ctx.scale(1, -1);
    ctx.setFlipped(false);
    routine(ctx);
}

}  // namespace zul::ui::hw

namespace zul::ui::model76 {

// The knurled bakelite knob at value 0..1 (clamped); 0.5 points straight up.
// Every caller passes flag = false.
void DrawBakeliteKnob(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float value, bool flag);
// A toggle lever on a hexagonal nut: up when on, down when off.
void DrawToggleSwitch(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on);
// A red jewel lamp in a grey bezel.
void DrawJewelLamp(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on);
// A small round LED lit in color; a dark grey dot when off.
void DrawSmallLED(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool on, zul::gfx::Color color);
// A radial glow filling the ellipse of rect: white-hot centre through color to transparent.
void InnerGlow(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, zul::gfx::Color color);

}  // namespace zul::ui::model76
