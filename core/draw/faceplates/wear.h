#pragma once
// Procedural wear of the faceplates: speckle, the user's wear effects (finger
// patina, chipped edges, scratches), general plate wear, and the soft spots
// and blotches of the aged finishes. Everything draws into the current
// context (y down, panel points) from a seed, so a plate wears the same way on
// every call; the caller sets any clip the routine does not name.
#include <cstdint>
#include <span>

#include "core/document/design.h"
#include "core/draw/faceplates/random.h"
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {
struct Ctl;
struct Skin;
}  // namespace zul::ui

namespace zul::ui::hw {

// Plate wear of amount (nothing at 0 or less) over rect: hairlines, spots and a
// worn frame, from the xorshift32 state seed | 1.
void wear(gfx::Context& ctx, const gfx::Rect& rect, double amount, std::uint32_t seed);

// Square dots of size points over rect, one per areaPerDot square points, white
// or black at alpha, from the state seed | 1. A dot may reach past the right or
// bottom edge by its size.
void speckle(gfx::Context& ctx, const gfx::Rect& rect, std::uint32_t seed, double areaPerDot, double alpha,
             double size);

// The user's wear effects of a design: "fxPatina", "fxChips", "fxScratches",
// each on when it is a number that is not 0. A null design has none.
struct WearFlags {
    bool patina = false;
    bool chips = false;
    bool scratches = false;
    bool any() const { return patina || chips || scratches; }
};
WearFlags wearFlags(const Json* design);

// The plate wear amount: the design's "plateWear" when it is a number, else
// 0.6 on the "VINTAGE NAVY" and "VINTAGE BROWN" skins and 0 on the others.
double plateWearAmount(const Json* design, const ui::Skin& skin);

// The wear-effects layer over a plate: patina round every control, then chips,
// then scratches continuing the chips' generator, clipped to the plate rounded by 4.
void wearFlagsLayer(gfx::Context& ctx, const gfx::Rect& plate, std::span<const ui::Ctl> ctls, std::uint32_t seed,
                    WearFlags flags);
// Plate wear of amount over the plate, clipped to the plate rounded by radius.
void plateWearLayer(gfx::Context& ctx, const gfx::Rect& plate, double radius, double amount, std::uint32_t seed);
// Both layers, in that order, for the design in ui::gDesignForWear and the skin.
void drawWearLayers(gfx::Context& ctx, const gfx::Rect& plate, double radius, std::span<const ui::Ctl> ctls,
                    const ui::Skin& skin, std::uint32_t seed);

// A dark finger-wear spot fading from alpha a at radius 6 to nothing at radius R.
void patinaSpot(gfx::Context& ctx, gfx::Point centre, double R, double a);
// An elliptical blotch of colour, alpha a at the centre fading to 0 at the half-axes rx, ry.
void softBlotch(gfx::Context& ctx, gfx::Point centre, double rx, double ry, int colour, double a);

// n chipped-paint flecks along the edges of rect, 7 uniforms of 100000 each in
// this order: side, two position draws, the two radii, rotation, alpha. The
// radii are 2 + rxSpan·u and 0.8 + rySpan·u; the alpha alphaBase + alphaSpan·u.
struct ChipStyle {
    double rxSpan, rySpan, alphaBase, alphaSpan;
};
void edgeChips(gfx::Context& ctx, XorShift32& rng, const gfx::Rect& rect, int n, const ChipStyle& style);

// The panel background's two-colour fill: first colour on the bottom edge, second on the top.
void twoColourFill(gfx::Context& ctx, const gfx::Rect& rect, int first, int second);

}  // namespace zul::ui::hw
