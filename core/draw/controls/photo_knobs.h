#pragma once
// The photo-real knobs: stacked layers (cast shadow, contact disc, gradient
// body, cuts that turn with the value, rims, cap, sheen, pointer) drawn at
// centre c and radius r into the given context, which is the flipped (y down)
// panel's. Every routine clamps the value to 0..1 itself; colours are
// 0xRRGGBB. Called by the knob style dispatch after the scale marks.
#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace ZULPhoto {

void britishKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);  // 116
void modularKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);                       // 117
void passiveKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);                       // 118
void studioKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);   // 119
void americanKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);                      // 121
void tessivoPreampKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);                 // 122
void tessivoConcentricKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);             // 123
void tessivoBrassInlayKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);             // 124
void tessivoCompactKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);                // 125
void chronoHeavyKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);                   // 126

}  // namespace ZULPhoto

namespace ZULPhotoM76B {
void scallopedBrassKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);  // 127
}  // namespace ZULPhotoM76B

namespace ZULPhotoBrit73 {
void scallopedKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);      // 129
void dualScallopedKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);  // 130
}  // namespace ZULPhotoBrit73

namespace ZULPhotoG4000 {
void busKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);  // 131
}  // namespace ZULPhotoG4000
