#pragma once
// Layer operations of the photo-real knobs, drawn into the flipped (y-down)
// context at centre c. Directions are kit angles in radians (0 up,
// clockwise; zul::ui::kit::pointAt). Fill and stroke colours, line width and line
// cap are set on the context and left there; clips and shadows are bracketed
// by saving and restoring the graphics state.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace zul::ui::photo::layer {

// A gradient stop written with a 0xRRGGBB colour.
struct HexStop {
    double at;
    int rgb;
    double alpha = 1;
};
zul::gfx::Gradient grad(std::span<const HexStop> stops);
zul::gfx::Gradient grad(std::initializer_list<HexStop> stops);

// Fills the circle of radius rho round c in black at alpha, moved delta down.
void contactDisc(zul::gfx::Context& ctx, zul::gfx::Point c, double rho, double alpha, double delta);

// Fills the clip path with the gradient along start → end, both ends extended.
void gradientIn(zul::gfx::Context& ctx, const zul::gfx::Path& clip, const zul::gfx::Gradient& g, zul::gfx::Point start,
                zul::gfx::Point end);
// The axis of slant k over R: (c.x − k·R, c.y − R) → (c.x + k·R, c.y + R).
void gradientDisc(zul::gfx::Context& ctx, zul::gfx::Point c, double rho, const zul::gfx::Gradient& g, double slant,
                  double R);
inline void gradientDisc(zul::gfx::Context& ctx, zul::gfx::Point c, double rho, const zul::gfx::Gradient& g,
                         double slant) {
    gradientDisc(ctx, c, rho, g, slant, rho);
}

// Fills a path / strokes it width wide, leaving the colour and width set.
void fillIn(zul::gfx::Context& ctx, const zul::gfx::Path& path, zul::gfx::Color color);
void strokeIn(zul::gfx::Context& ctx, const zul::gfx::Path& path, double width, zul::gfx::Color color);
// Strokes the circle of radius rho, w wide.
void ring(zul::gfx::Context& ctx, zul::gfx::Point c, double rho, double w, zul::gfx::Color color);
// Fills the circle of radius rho.
void disc(zul::gfx::Context& ctx, zul::gfx::Point c, double rho, zul::gfx::Color color);

// n circles of radius rho at distance d in the directions first + k·2π/n,
// filled and, when strokeWidth > 0, stroked, all clipped to the circle of
// radius clipR: flutes, knurl holes, scallops and dimples.
struct Cuts {
    int n;
    double first;  // radians
    double d;
    double rho;
    zul::gfx::Color fill;
    zul::gfx::Color stroke;
    double strokeWidth;  // 0 = no stroke
};
void edgeCuts(zul::gfx::Context& ctx, zul::gfx::Point c, double clipR, const Cuts& cuts);

// The segment from r1 to r2 along theta, w wide, round (or butt) caps; the
// shadow form is the same segment moved delta down.
void pointer(zul::gfx::Context& ctx, zul::gfx::Point c, double theta, double r1, double r2, double w,
             zul::gfx::Color color, zul::gfx::LineCap cap = zul::gfx::LineCap::Round);
void pointerShadow(zul::gfx::Context& ctx, zul::gfx::Point c, double theta, double r1, double r2, double w,
                   zul::gfx::Color color, double delta);

// The finish of a spun metal cap of radius ρ, clipped to it: two white glints,
// the triangles (c, c + (−0.88ρ, −yFar·ρ), c + (−0.22ρ, −0.98ρ)) and their
// mirror through c, then turning rings from `from` outwards every `step`.
struct SpunFinish {
    double yFar;
    double glintAlpha;
    double from, step;
    double ringWidth;
    zul::gfx::Color ring;
};
void spunFinish(zul::gfx::Context& ctx, zul::gfx::Point c, double rho, const SpunFinish& finish);

// Per channel round(channel × factor) with halves upward, at most 255.
std::uint32_t scaleChannels(std::uint32_t rgb, double factor);

}  // namespace zul::ui::photo::layer
