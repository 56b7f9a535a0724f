// Photo-real knobs 127 and 129-131: the scalloped brass knob, the scalloped
// console knobs and the console bus knob. Until their layers are drawn here,
// each shows the plain stand-in body.
#include "core/draw/controls/photo_knob_placeholder.h"
#include "core/draw/controls/photo_knobs.h"

namespace ZULPhotoM76B {
void scallopedBrassKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v) {
    ZULPhoto::detail::placeholderKnob(ctx, c, r, v, -1);
}
}  // namespace ZULPhotoM76B

namespace ZULPhotoBrit73 {
void scallopedKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color) {
    ZULPhoto::detail::placeholderKnob(ctx, c, r, v, color);
}
void dualScallopedKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color) {
    ZULPhoto::detail::placeholderKnob(ctx, c, r, v, color);
}
}  // namespace ZULPhotoBrit73

namespace ZULPhotoG4000 {
void busKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color) {
    ZULPhoto::detail::placeholderKnob(ctx, c, r, v, color);
}
}  // namespace ZULPhotoG4000
