#pragma once
// Helpers of the photo-real drawing (knobs, buttons, switches, lamps, and the
// faceplates and meters built on them). Photo-real controls are drawn in a
// fixed design canvas per control (origin top left, y down) that inBox fits
// into the control's rectangle. Colours are sRGB; nothing is kept between calls.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/text.h"

namespace zul::ui::photo {

// One gradient stop: location 0..1 and colour.
struct Stop {
    double location;
    zul::gfx::Color color;
};

// A gradient with the stops' colours at their locations, in list order (no
// stop added, sorted or clamped).
zul::gfx::Gradient makeGrad(std::span<const Stop> stops);
zul::gfx::Gradient makeGrad(std::initializer_list<Stop> stops);

// Fills the disc of radius r round (cx, cy) in fill, casting a black shadow of
// alpha that lies drop below it, blurred by blur (both in the context's base
// space, not scaled by the canvas). The state is unchanged afterwards.
void shadowCircle(zul::gfx::Context& ctx, double cx, double cy, double r, zul::gfx::Color fill, double drop,
                  double blur, double alpha);

// Spun-metal sheen on the disc of radius r: two white wedges of alpha a (upper
// left, lower right) and faint concentric rings every max(1.8u, 1) from 0.22r,
// u being the line unit. The state is unchanged afterwards.
void sheen(zul::gfx::Context& ctx, double cx, double cy, double r, double a, double u);

// One line of text in the system font of that size and weight, horizontally
// centred on x with its baseline on y, in the given context. Null draws nothing.
void text(zul::gfx::Context& ctx, const char* s, double x, double y, double size, zul::gfx::Weight weight,
          std::uint32_t color);
void text(zul::gfx::Context& ctx, std::string_view s, double x, double y, double size, zul::gfx::Weight weight,
          std::uint32_t color);

// Fits a canvas of dw × dh units into rect, keeping its aspect ratio and
// centring it, and runs routine(context, dw, dh) in canvas units. Nothing is
// clipped to the canvas. Canvas sizes must be positive (else nothing is drawn).
template <class Routine>
void inBox(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, double dw, double dh, Routine&& routine) {
    if (!(dw > 0) || !(dh > 0)) return;
    zul::gfx::SaveState saved(ctx);
    const double s = std::min(rect.h / dh, rect.w / dw);
    ctx.translate(rect.midX() - dw * s / 2, rect.midY() - dh * s / 2);
    ctx.scale(s, s);
    routine(ctx, dw, dh);
}

}  // namespace zul::ui::photo
