/*
 * Paints the cases of the dials, builds the shield outline and draws the vintage needle. The fills
 * differ only in their colour stops: each ends in fillUpward, which turns the stops into a
 * gradient and fills the outline it was given. No state is kept between calls.
 */
#include "core/draw/meters/dial_layers.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "core/draw/controls/primitives.h"
#include "platform/gfx/context.h"

namespace {

using namespace zul::gfx;

// Fills outline with the stops (0xRRGGBB, opaque) at −90°: first stop at the bottom edge.
void fillUpward(zul::gfx::Context& ctx, const Path& outline, std::initializer_list<std::pair<double, int>> stops) {
    Gradient g;
    for (const auto& [at, color] : stops) g.stops.push_back({at, rgb(color)});
    ctx.fillLinearGradient(g, outline, -90);
}

void fillChrome(zul::gfx::Context& ctx, const Path& outline) {
    fillUpward(ctx, outline, {{0, 0xF4F4F6}, {0.45, 0x9A9BA0}, {0.70, 0xE1E2E5}, {1, 0x6E6F74}});
}

}  // namespace

namespace zul::ui::kit {

Path shieldPath(const Rect& rect, double a, double d, double g) {
    const double x0 = rect.x, y0 = rect.y, w = rect.w, B = rect.maxY(), bend = 0.45 * a;
    Path p;
    p.moveTo({x0 + a, y0});
    // Each call names a corner and a point on the edge that leaves it. For a 100 by 100 rect at
    // the origin, d = 16 and g = 34 cut the right lower corner from (100, 66) to (84, 100).
    p.addArcTo({x0 + w, y0}, {x0 + w, y0 + a}, a);
    p.addArcTo({x0 + w, B - g}, {x0 + w - d, B}, bend);
    p.addArcTo({x0 + w - d, B}, {x0 + d, B}, bend);
    p.addArcTo({x0 + d, B}, {x0, B - g}, bend);
    p.addArcTo({x0, B - g}, {x0, y0}, bend);
    // The radius equals the distance from this corner to the start point, so the arc ends where
    // the path began.
    p.addArcTo({x0, y0}, {x0 + a, y0}, a);
    return p.close();
}

void fillRoundBezel(zul::gfx::Context& ctx, const Path& outline) {
    fillChrome(ctx, outline);
}

void fillShieldHousing(zul::gfx::Context& ctx, const Path& outline) {
    fillUpward(ctx, outline, {{0, 0x5C5F65}, {0.35, 0x2A2C30}, {0.80, 0x141518}, {1, 0x2E3034}});
}

void fillRoundedHousing(zul::gfx::Context& ctx, const Path& outline, int housingKind) {
    if (housingKind == 1) {
        fillChrome(ctx, outline);
    } else if (housingKind == 2) {
        fillUpward(ctx, outline, {{0, 0x2A2B2E}, {1, 0x0B0B0D}});
    } else {
        fillUpward(ctx, outline, {{0, 0x1C1D20}, {1, 0x0B0B0D}});
    }
}

}  // namespace zul::ui::kit

namespace zul::ui::hw {

void fillRoundVintageHousing(zul::gfx::Context& ctx, const gfx::Path& outline) {
    fillUpward(ctx, outline, {{0, 0x2C2C2E}, {1, 0x050505}});
}

void fillRectVintageHousing(zul::gfx::Context& ctx, const gfx::Path& outline) {
    fillUpward(ctx, outline, {{0, 0x2E2E30}, {1, 0x0A0A0B}});
}

void drawVintageNeedle(zul::gfx::Context& ctx, gfx::Point pivot, double L, double theta, double o) {
    // y grows downward, so theta = 0 gives (0, −1), straight up, and a small positive theta leans
    // right.
    const gfx::Point dir{std::sin(theta), -std::cos(theta)};
    // At o = 100 the needle is 1.4 wide; below about o = 64 the minimum of 0.9 takes over.
    kit::line(ctx, pivot + dir * (0.25 * L), pivot + dir * (L + 0.07 * o), std::max(0.014 * o, 0.9),
                  gfx::rgb(0x111111));
}

}  // namespace zul::ui::hw
