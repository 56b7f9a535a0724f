// The LIGHT ARC knob (style 9): a glowing value arc on a ring round a dark
// body, and a pointer line, or a glowing dot on large knobs.
#include <algorithm>
#include <cmath>

#include "core/draw/controls/knob_internal.h"
#include "core/draw/controls/theme.h"

namespace zul::ui::kit::knob {

using namespace zul::gfx;

// Only sweep arrives in degrees and needs converting; 135 makes the track run from −135° to 135°.
void drawLightArc(zul::gfx::Context& ctx, const Geometry& g) {
    const Theme& t = theme(ctx);
    const Point c = g.c;
    const double r = g.r;
    // A negative colour means unset, so 0 (black) is a real choice. Without an end colour B equals
    // A and the arc has one hue.
    const int A = g.arcColor >= 0 ? g.arcColor : t.accent;
    const int B = g.arcEndColor >= 0 ? g.arcEndColor : A;
    // The ring sits at least 6 outside the body: r = 10 gives R = 16, r = 40 gives 52.
    const double R = r + std::max(0.3 * r, 6.0);
    const double w = std::max(0.17 * r, 3.0);
    constexpr double kArcStep = 0.03;  // radians per polyline segment

    strokePath(ctx, arcPolyline(c, R, radians(-g.sweep), radians(g.sweep), kArcStep), w, rgb(0x000000, 0.38),
               LineCap::Round);

    const double delta = g.thetaV - g.theta0;
    // Close to the start angle the arc is skipped, since its round caps would still show as a
    // blob.
    if (std::abs(delta) > 0.01) {
        // A delta of 1.0 gives trunc(16.67) = 16 pieces; the last is blended 15/16 of the way to
        // B. The sign stays in delta, so a negative one runs backwards.
        int n = static_cast<int>(std::trunc(std::abs(delta) / 0.06));
        if (n < 3) n = 2;
        for (int i = 0; i < n; ++i) {
            const Color color = blend(rgb(A, 1), rgb(B, 1), double(i) / n);
            const bool end = i == 0 || i == n - 1;
            SaveState s(ctx);
            ctx.setShadow(0, 0, 1.6 * w, color.withAlpha(0.55));
            // The 1.05 carries each piece 5% into the next, hiding seams between butt ends.
            strokePath(ctx, arcPolyline(c, R, g.theta0 + delta * i / n, g.theta0 + delta * (i + 1.05) / n, kArcStep), w,
                       color, end ? LineCap::Round : LineCap::Butt);
        }
    }

    shadowed(ctx, 0.12 * r, 0.45 * r, 0.85, [&] { fillOval(ctx, c, r, t.capLight, t.capDark, -90); });
    fillOvalColors(ctx, c, r, rgb(0xFFFFFF, 0.1), rgb(0xFFFFFF, 0), -90);
    strokeCircle(ctx, c, r - 0.5, 1, rgb(0xFFFFFF, 0.08));

    if (r >= 40) {
        SaveState s(ctx);
        ctx.setShadow(0, 0, 8, rgb(A, 0.9));
        fillOval(ctx, pointAt(c, 0.8 * r, g.thetaV), std::max(0.07 * r, 3.5), t.pointer, A, -90);
    } else {
        line(ctx, pointAt(c, 0.36 * r, g.thetaV), pointAt(c, 0.78 * r, g.thetaV), std::max(0.1 * r, 2.0),
             rgb(t.pointer, 1));
    }
}

}  // namespace zul::ui::kit::knob
