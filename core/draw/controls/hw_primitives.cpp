/*
 * Draws the shared figures of the hardware bodies by computing angles and colours here and leaving
 * the painting to the kit and the graphics context. Angles are in radians except the gradient
 * angle of disc.
 */
#include "core/draw/controls/hw_primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/controls/primitives.h"

namespace zul::ui::hw {

using namespace gfx;
using kit::pointAt;

void disc(gfx::Context& ctx, Point c, double r, int from, int to, double angle) {
    kit::fillOval(ctx, c, r, from, to, angle);
}

void ring(gfx::Context& ctx, Point c, double r, double width, Color color) {
    kit::strokeCircle(ctx, c, r, width, color);
}

void knurl(gfx::Context& ctx, Point c, double r, int n, double depth, Color first, Color second) {
    const double step = 2 * std::numbers::pi / n;
    for (int k = 0; k < n; ++k) {
        // The second line sits half a step on: with n = 44 the step is about 8.2°, so light and
        // dark alternate every 4.1°.
        const double a = k * step, b = a + step / 2;
        kit::line(ctx, pointAt(c, r - depth, a), pointAt(c, r - 0.3, a), 0.9, first);
        kit::line(ctx, pointAt(c, r - depth, b), pointAt(c, r - 0.3, b), 0.6, second);
    }
}

int mix(int a, int b, double t) {
    int out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        const long v = std::lround(ca * (1 - t) + cb * t);
        // The clamp stops a t outside 0..1 from spilling into a neighbouring channel. Mixing
        // 0x000000 and 0xFFFFFF at 0.5 gives 127.5 per channel, rounded to 0x808080.
        out |= static_cast<int>(std::clamp(v, 0L, 255L)) << shift;
    }
    return out;
}

void radialShine(gfx::Context& ctx, Point c, double r, double alpha) {
    ctx.fillRadialGradient(Gradient(rgb(0xFFFFFF, alpha), rgb(0xFFFFFF, 0)), Path::circle(c, r), {-0.25, 0.55});
}

void brushedDisc(gfx::Context& ctx, Point c, double r, int a, int b) {
    constexpr int kWedges = 72;
    constexpr double kPi = std::numbers::pi;
    for (int i = 1; i <= kWedges; ++i) {
        const double p0 = (i - 1) * 2 * kPi / kWedges, p1 = i * 2 * kPi / kWedges, pm = (p0 + p1) / 2;
        // Doubling the angle gives two bright and two dark sectors per turn: t is 1 at 45° and
        // 225°, 0 at 135° and 315°.
        const double t = 0.5 + 0.5 * std::cos(2 * (pm - kPi / 4));
        const Color color = rgb(mix(a, b, t));
        Path wedge;
        wedge.moveTo(c).lineTo(pointAt(c, r, p0)).lineTo(pointAt(c, r, p1)).close();
        kit::fillPath(ctx, wedge, color);
        kit::strokePath(ctx, wedge, 0.6, color);  // closes the seams between neighbours
    }
    // Rings lie at sevenths of r, so none falls on the rim.
    for (int k = 1; k <= 6; ++k) ring(ctx, c, k * r / 7, 0.4, k % 2 ? rgb(0xFFFFFF, 0.06) : rgb(0x000000, 0.06));
}

// Clamping first keeps the angle within ±135°: 0.5 gives 0, straight up.
double valueAngle(double value) { return kit::radians(kit::clamp01(value) * 270 - 135); }

}  // namespace zul::ui::hw
