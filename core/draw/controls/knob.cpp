/*
 * Draws a library knob in a fixed order: scale first, then either the image hook or one vector
 * body. drawKnob turns the value into angles once, in a Geometry that the body functions share.
 * Style, tick look and hook come from the context, so the same arguments can look different under
 * another theme.
 */
#include "core/draw/controls/knob.h"

#include <algorithm>
#include <cmath>

#include "core/draw/controls/knob_internal.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/controls/style.h"
#include "core/draw/controls/theme.h"

namespace zul::ui::kit {
namespace {

// Ticks (or dots), labels and minor ticks just outside the knob body.
void drawScale(zul::gfx::Context& ctx, Point c, double r, double sweep, const std::vector<std::string>* labels,
               int ticks) {
    // Labels win over ticks, so a non-null but empty list draws no scale at all.
    const int n = labels ? static_cast<int>(labels->size()) : ticks;
    // A single position would also divide by zero in the n − 1 below.
    if (n < 2) return;
    const Theme& t = theme(ctx);
    const Color color = tickColor(ctx);
    const bool large = r >= 30;
    const double L = std::max(0.16 * r, 3.0);
    const double inner = r + 3;
    for (int i = 0; i < n; ++i) {
        // Positions spread evenly from −sweep to +sweep: with sweep 135 and n = 11 they are 27°
        // apart and i = 5 is straight up.
        const double th = radians(2 * sweep * i / (n - 1) - sweep);
        if (t.dotTicks) {
            fillCircle(ctx, pointAt(c, inner + L / 2, th), large ? 1.5 : 1.15, color);
        } else {
            line(ctx, pointAt(c, inner, th), pointAt(c, inner + L, th), large ? 1.4 : 1.0, color);
        }
        if (labels) {
            const double s = large ? 9.5 : 7.5;
            text(ctx, std::string_view((*labels)[i]), pointAt(c, inner + L + 0.95 * s, th), s, color, false, 0.2);
        }
        // Minor ticks fill the gap after position i, so the last position has none. With four of
        // them in a 27° gap, the first sits 5.4° past its major tick.
        if (large && i < n - 1 && t.minorTicks > 0) {
            const int m = t.minorTicks;
            for (int j = 1; j <= m; ++j) {
                const double tj = radians((double(j) / (m + 1) + i) * 2 * sweep / (n - 1) - sweep);
                line(ctx, pointAt(c, inner, tj), pointAt(c, inner + L / 2, tj), 0.8, color.withAlpha(0.7));
            }
        }
    }
}

}  // namespace

namespace knob {

zul::gfx::Path arcPolyline(Point c, double rho, double a, double b, double step) {
    // Truncation makes segments equal to or slightly longer than step: a span of 0.52 at step 0.05
    // gives 10 segments of 0.052. Very short spans still get two, so the division by n is never by
    // zero. b may be below a; the arc then runs backwards.
    int n = static_cast<int>(std::trunc(std::abs(b - a) / step));
    if (n < 3) n = 2;
    zul::gfx::Path p;
    for (int i = 0; i <= n; ++i) p.lineTo(pointAt(c, rho, a + i * (b - a) / n));
    return p;
}

}  // namespace knob

KnobImageHook& knobImageHook(zul::gfx::Context& ctx) {
    return style(ctx).knobImage;
}

void drawKnob(zul::gfx::Context& ctx, Point c, double r, float v, const std::vector<std::string>* labels, double sweep,
              int capColor, int ticks, int arcEndColor, int arcColor, bool bipolar) {
    const double vc = clamp01(v);
    const knob::Geometry g{c,        r,        sweep,       radians(2 * sweep * vc - sweep),
                           bipolar ? 0.0 : radians(-sweep), capColor, arcColor, arcEndColor, bipolar};
    const int style = theme(ctx).knobStyle;
    // This style returns before the scale and the hook, so neither applies to it here.
    if (style == 9) {
        knob::drawLightArc(ctx, g);
        return;
    }
    drawScale(ctx, c, r, sweep, labels, ticks);
    // An empty hook tests false and is never called. With a sweep of 150 a full value gives
    // position 1.056, so a hook must accept values outside 0..1.
    if (const KnobImageHook& hook = knobImageHook(ctx)) {
        // The position on a dial of ±135 degrees; beyond 0..1 for wider sweeps.
        const auto position = static_cast<float>((sweep / 135) * (vc - 0.5) + 0.5);
        // A hook that returns false leaves the vector body to be drawn as usual.
        if (hook(c, r, position, capColor)) return;
    }
    switch (style) {
        case 4:
            knob::drawPremium(ctx, g);
            break;
        case 5:
            knob::drawMachined(ctx, g);
            break;
        case 6:
            knob::drawConsoleCap(ctx, g);
            break;
        case 7:
            knob::drawFluted(ctx, g);
            break;
        case 10:
            knob::drawSpun(ctx, g);
            break;
        case 11:
            knob::drawRing(ctx, g);
            break;
        default:
            knob::drawStandardBody(ctx, g, style);
            break;
    }
}

}  // namespace zul::ui::kit
