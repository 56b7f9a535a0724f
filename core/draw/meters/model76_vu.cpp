/*
 * Draws the dial in two passes that both take their measures from vuMeterGeometry, so scale and
 * needle share one pivot and stay aligned at any size. The static pass layers body, recess, lit
 * window, scale, lettering and screw from back to front. The needle pass must come after it,
 * because the window's glow would otherwise paint over the needle.
 */
#include "core/draw/meters/model76_vu.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

namespace zul::ui::model76 {

using namespace zul::gfx;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr const char* kLabels[10] = {"-20", "-11", "10", "8", "7", "4", "0", "-2", "-1", "0"};

// The point at distance rho and angle a (counter-clockwise from +x, y up) from c.
Point polar(Point c, double rho, double a) {
    return {c.x + rho * std::cos(a), c.y + rho * std::sin(a)};
}

Path windowPath(const Rect& window) {
    // The radius is capped at half the smaller side, so a tiny window never gets corners larger
    // than itself.
    return Path::roundedRect(window, std::min(3.5, std::min(window.w, window.h) / 2));
}

void strokeWith(Context& ctx, const Path& path, double width, Color color) {
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.stroke(path);
}

// Text whose measured box has its lower edge at y (y up), centred on x.
void textAbove(Context& ctx, std::string_view s, double x, double y, const TextStyle& style) {
    const TextMetrics m = measureText(s, style);
    ctx.drawText(s, {x - m.width / 2, y}, style);
}

}  // namespace

VUMeterGeometry vuMeterGeometry(const Rect& r) {
    const double fh = 0.68 * r.h;
    // For a 200 by 100 rect at the origin, fh is 68, the window starts at (17, 23.5) and is 166
    // wide, and the pivot sits at y 7.18, below the window.
    const Rect window{r.x + 0.085 * r.w, r.maxY() - 0.085 * r.h - fh, r.w - 2 * 0.085 * r.w, fh};
    return {window,    {window.midX(), window.y - 0.24 * fh}, 0.86 * fh,
            1.03 * fh, {r.midX(), r.y + 0.12 * r.h},          0.045 * r.w};
}

double vuNeedleAngle(float v) {
    // NaN fails the first comparison and becomes 0. A v of 0.25 gives 0.62π, or 111.6°.
    const double t = v > 0 ? (v < 1 ? static_cast<double>(v) : 1.0) : 0.0;
    return 0.74 * kPi - 0.48 * kPi * t;
}

void DrawVUMeterStatic(Context& ctx, const Rect& rect) {
    SaveState outer(ctx);
    const VUMeterGeometry g = vuMeterGeometry(rect);
    const Rect& win = g.window;
    const double fh = win.h, R = g.scaleRadius;
    const Color ink = rgbf(0.14, 0.11, 0.08, 0.9);

    const Path body = Path::roundedRect(rect, std::min(7.0, std::min(rect.w, rect.h) / 2));
    {
        // The inner save confines the shadow to the body fill; without it every later stroke and
        // fill would cast one too.
        SaveState s(ctx);
        ctx.setShadow(0, -3, 6, rgb(0x000000, 0.8));
        ctx.setFillColor(rgbf(0.08, 0.09, 0.10));
        ctx.fill(body);
    }
    strokeWith(ctx, body, 1, grey(0.28, 0.65));
    ctx.setFillColor(grey(0.03));
    // Negative insets grow the rect, leaving a dark rim 2 wide around the window.
    ctx.fillRect(win.inset(-2, -2));

    {
        SaveState clip(ctx);
        ctx.clip(windowPath(win));
        const Gradient glow{
            {0.0, rgbf(0.99, 0.88, 0.52)}, {0.55, rgbf(0.91, 0.74, 0.37)}, {1.0, rgbf(0.66, 0.52, 0.25)}};
        // Extended before the start circle too: left unpainted, its 4-point disc would show the dark recess
        // as a black dot under "DB".
        ctx.drawRadialGradient(glow, {win.midX(), win.y + 0.22 * fh}, 4, win.center(), 0.75 * win.w, Extend::Both);

        // The arc spans the needle's full sweep, from v = 1 at 0.26π to v = 0 at 0.74π.
        strokeWith(ctx, Path().addArc(g.pivot, R, 0.26 * kPi, 0.74 * kPi, false), 1.4, ink);
        const TextStyle labelStyle{systemFont(std::max(0.085 * fh, 8.0), Weight::Semibold), ink};
        for (int i = 0; i <= 18; ++i) {
            // Same formula as vuNeedleAngle with i/18 for v, so ticks are 4.8° apart and the
            // needle meets tick 9 at v = 0.5. Change both together.
            const double a = 0.74 * kPi - 0.48 * kPi * i / 18;
            const bool major = i % 2 == 0;
            strokeWith(ctx,
                       Path::line(polar(g.pivot, major ? R - 4 : R - 2, a), polar(g.pivot, major ? R + 7.5 : R + 4, a)),
                       1.4, ink);
            // Even ticks carry the ten labels, i = 0 to 18 giving indices 0 to 9.
            if (major && i / 2 < 10) {
                const Point at = polar(g.pivot, R + 13, a);
                const TextMetrics m = measureText(kLabels[i / 2], labelStyle);
                ctx.drawText(kLabels[i / 2], {at.x - m.width / 2, at.y - m.height / 2}, labelStyle);
            }
        }
        textAbove(ctx, "GAIN REDUCTION", win.midX(), win.maxY() - 0.22 * fh,
                  {systemFont(std::max(0.075 * fh, 8.0), Weight::Bold), rgbf(0.16, 0.13, 0.09, 0.85)});
        textAbove(ctx, "DB", win.midX(), win.y + 0.18 * fh,
                  {systemFont(std::max(0.13 * fh, 11.0), Weight::Heavy), ink});
        // The clip hides the outer half of this stroke, so it darkens a band 2 wide inside the
        // edge.
        strokeWith(ctx, Path::rect(win), 4, rgb(0x000000, 0.42));
    }

    const double r = g.screwRadius;
    ctx.setFillColor(grey(0.17));
    ctx.fill(Path::circle(g.screw, r));
    strokeWith(ctx, Path::circle(g.screw, r), 1, grey(0.32, 0.7));
    strokeWith(ctx, Path::line({g.screw.x, g.screw.y - 0.72 * r}, {g.screw.x, g.screw.y + 0.72 * r}), 1.6, grey(0.04));
}

void DrawVUMeterNeedle(Context& ctx, const Rect& rect, float v) {
    SaveState s(ctx);
    const VUMeterGeometry g = vuMeterGeometry(rect);
    // The pivot lies below the window, so the clip cuts off the needle's lower end.
    ctx.clip(windowPath(g.window));
    const Point tip = polar(g.pivot, g.needleLength, vuNeedleAngle(v));
    const Point shift{3, -2};  // right and down in the y-up space
    strokeWith(ctx, Path::line(g.pivot + shift, tip + shift), 2, rgb(0x000000, 0.22));
    strokeWith(ctx, Path::line(g.pivot, tip), 1.5, rgbf(0.12, 0.10, 0.08, 0.95));
}

}  // namespace zul::ui::model76
