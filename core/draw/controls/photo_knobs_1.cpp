// Photo-real knobs 116-126. Until their layers are drawn here, each shows the
// plain stand-in body.
#include "core/draw/controls/photo_knob_placeholder.h"
#include "core/draw/controls/photo_knobs.h"

namespace ZULPhoto {

using zul::gfx::Context;
using zul::gfx::Point;

void britishKnob(Context& ctx, Point c, double r, float v, std::uint32_t color) {
    detail::placeholderKnob(ctx, c, r, v, color);
}
void modularKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }
void passiveKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }
void studioKnob(Context& ctx, Point c, double r, float v, std::uint32_t color) {
    detail::placeholderKnob(ctx, c, r, v, color);
}
void americanKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }
void tessivoPreampKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }
void tessivoConcentricKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }
void tessivoBrassInlayKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }
void tessivoCompactKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }
void chronoHeavyKnob(Context& ctx, Point c, double r, float v) { detail::placeholderKnob(ctx, c, r, v, -1); }

}  // namespace ZULPhoto
