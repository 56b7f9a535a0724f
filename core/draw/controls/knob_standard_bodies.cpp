// The standard library knob bodies: BAKELITE (0), SILVER SKIRT (1), CONSOLE
// (2), CHROME RING (3), and the plain BAKELITE body of codes without one.
#include <algorithm>

#include "core/draw/controls/knob_internal.h"
#include "core/draw/controls/theme.h"

namespace zul::ui::kit::knob {

using namespace zul::gfx;

void drawStandardBody(zul::gfx::Context& ctx, const Geometry& g, int style) {
    const Theme& t = theme(ctx);
    const Point c = g.c;
    const double r = g.r;

    // This disc is there to cast the shadow; the skirt then covers it at the same radius.
    shadowed(ctx, 0.1 * r, 0.25 * r, 0.75, [&] { fillCircle(ctx, c, r, rgb(0x0A0A0A, 1)); });

    const Path skirt = Path::circle(c, r);
    // rc is the cap radius. Styles 1 and 2 replace it below, and the cap, its rim and the pointer
    // all follow it.
    double rc = 0.7 * r;
    if (style == 1) {
        ctx.fillLinearGradient(
            {{0, rgb(0xF2F2F4, 1)}, {0.5, rgb(0xA9AAB0, 1)}, {0.75, rgb(0xE6E6EA, 1)}, {1, rgb(0x7D7E84, 1)}}, skirt,
            -60);
        rc = 0.74 * r;
    } else if (style == 2) {
        ctx.fillLinearGradient(Gradient(rgb(t.bodyLight, 1), rgb(t.bodyDark, 1)), skirt, -90);
        rc = 0.62 * r;
    } else {
        ctx.fillRadialGradient(Gradient(rgb(t.bodyLight, 1), rgb(t.bodyDark, 1)), skirt, {-0.35, 0.45});
    }

    if (style == 0 || style == 3) {
        // Ridges stand 360 / 56 ≈ 6.4° apart from r = 30 up and twice that on smaller knobs, where
        // they would run together. They ignore the value angle.
        const int count = r >= 30 ? 56 : 28;
        for (int k = 0; k < count; ++k) {
            const double a = radians(k * 360.0 / count);
            line(ctx, pointAt(c, 0.84 * r, a), pointAt(c, 0.985 * r, a), 0.9, rgb(0xFFFFFF, 0.07));
        }
    }
    if (style == 3) {
        strokeCircle(ctx, c, 0.8 * r, std::max(0.07 * r, 1.5), rgb(0xD8DADD, 1));
        strokeCircle(ctx, c, 0.8 * r, 0.6, rgb(0xFFFFFF, 0.5));
    }

    // Any capColor from 0 up, black included, replaces the theme's cap pair with a lighter and a
    // darker blend of itself.
    if (g.capColor < 0) {
        fillOval(ctx, c, rc, t.capLight, t.capDark, -90);
    } else {
        const Color cap = rgb(g.capColor, 1);
        fillOvalColors(ctx, c, rc, blend(cap, kWhite, 0.25), blend(cap, kBlack, 0.45), -90);
    }
    strokeCircle(ctx, c, rc, 0.8, rgb(0xFFFFFF, 0.14));
    // Half the 0.8 line width is taken off the radius, so the stroke ends exactly at r.
    strokeCircle(ctx, c, r - 0.4, 0.8, rgb(0x000000, 0.8));

    const double w = std::max(0.075 * r, 1.6);
    // With r = 50, rc is 37: the skirt mark runs from 37.7 to 48.5 and the cap pointer from 10 to
    // 35.2, leaving a gap at the cap's edge.
    if (style == 1)
        line(ctx, pointAt(c, 1.02 * rc, g.thetaV), pointAt(c, 0.97 * r, g.thetaV), 0.8 * w, rgb(0x1A1A1A, 1));
    line(ctx, pointAt(c, 0.2 * r, g.thetaV), pointAt(c, 0.95 * rc, g.thetaV), w, rgb(t.pointer, 1));
}

}  // namespace zul::ui::kit::knob
