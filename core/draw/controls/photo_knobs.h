#pragma once
// The photo-real knobs: stacked layers (cast shadow, contact disc, gradient
// body, cuts that turn with the value, rims, cap, sheen, pointer) drawn at
// centre c and radius r into the given context, which is the flipped (y down)
// panel's. Every routine clamps the value to 0..1 itself; colours are
// 0xRRGGBB. Called by the knob style dispatch after the scale marks.
#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace zul::ui::photo {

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

}  // namespace zul::ui::photo

// Scallop outlines: the circle of radius R round (cx, cy) with `count`
// circular bites (radius ρ, centres at distance d) in one closed curve, the
// first bite half a step clockwise of `rotation` (kit angle, radians), so a
// pointer at that angle runs over the rim between two bites.

namespace zul::ui::photo::m76b {
void scallopedBrassKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v);  // 127
// ρ = 0.23R, d = 1.04R: the bites reach in to 0.81R.
zul::gfx::Path scallopPath(double cx, double cy, double radius, double rotation, int count);
}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {
void scallopedKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);      // 129
void dualScallopedKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);  // 130
// ρ = 0.28R, d = 1.12R: the bites reach in to 0.84R.
zul::gfx::Path scallopPath(double cx, double cy, double radius, double rotation, int count);

// Colours of the scalloped cap, 0xRRGGBB: gradient top, middle and bottom, and its shadow.
struct Pal {
    std::uint32_t light;
    std::uint32_t base;
    std::uint32_t shade;
    std::uint32_t deep;
};
// The palette of a scallop colour (low 24 bits): three colours have their own,
// every other gets channels × 1.75 (at most 255), itself, × 0.45 and × 0.3.
Pal palette(std::uint32_t color);

// The whole outer knob of radius R at value angle `angle`: skirt, six-cut
// scalloped cap, brushed centre cap and pointer; unit is the line unit.
void scallopBody(zul::gfx::Context& ctx, double cx, double cy, double radius, double angle, const Pal& palette,
                 double unit);
// A brushed metal centre cap of radius ρ with two glints and turning rings.
void brushedCap(zul::gfx::Context& ctx, double cx, double cy, double radius, double unit);
}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000 {
void busKnob(zul::gfx::Context& ctx, zul::gfx::Point c, double r, float v, std::uint32_t color);  // 131

// Cap gradient stops and pointer colour of the bus knob, 0xRRGGBB.
struct BusPalette {
    std::uint32_t top;
    std::uint32_t middle;
    std::uint32_t bottom;
    std::uint32_t pointer;
};
// Five colours have their own; any other gets itself, channels × 0.7 and
// × 0.38, and a dark pointer when its Rec.709 luminance exceeds 0.72.
BusPalette busPalette(std::uint32_t color);
}  // namespace zul::ui::photo::g4000
