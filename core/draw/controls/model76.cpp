/*
 * Draws a knob, a toggle, a jewel lamp and a small LED from plain shapes in y-up coordinates. Each
 * control derives its centre and R from the rect and then paints from the back layer to the front.
 * Shadows and clips sit in inner SaveState scopes, while an outer one restores what the fill and
 * stroke calls leave behind. Both lamps fill their lens first and lay InnerGlow over it when on.
 */
#include "core/draw/controls/model76.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/controls/photo_layers.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::model76 {

using namespace zul::gfx;

namespace {

constexpr double kPi = std::numbers::pi;

struct Frame {
    Point c;
    double R;
};

// R comes from the shorter side: a 60 × 40 rect gives R = 20. Shapes built from the rect itself
// still stretch to its full width and height.
Frame frameOf(const Rect& rect) { return {rect.center(), std::min(rect.w, rect.h) / 2}; }

// The point at distance rho and angle a (radians, counter-clockwise from +x) in y-up coordinates.
Point polar(Point c, double rho, double a) { return {c.x + rho * std::cos(a), c.y + rho * std::sin(a)}; }

using photo::layer::fillIn;
using photo::layer::strokeIn;

}  // namespace

void DrawBakeliteKnob(Context& ctx, const Rect& rect, float value, bool /*flag*/) {
    SaveState outer(ctx);
    const auto [c, R] = frameOf(rect);
    // K is the knurled skirt's radius and C the cap's: R = 50 gives 45 and 32.4.
    const double K = 0.9 * R, C = 0.72 * K;
    // Clockwise turn from straight up, −135° to 135°. A value of 0.25 gives a = −67.5° and so psi
    // = 157.5°, left and slightly up.
    const double a = kit::radians(kit::clamp01(value) * 270 - 135);
    const double psi = kPi / 2 - a;  // value 0 lower left, 0.5 up, 1 lower right

    {
        SaveState s(ctx);
        ctx.setShadow(0, -0.14 * R, 0.18 * R, grey(0, 0.75));
        fillIn(ctx, Path::ellipse(rect.inset(0.05 * R, 0.05 * R)), grey(0.08));
    }
    {
        SaveState s(ctx);
        ctx.clip(Path::circle(c, K));
        // Extend::None paints nothing beyond the end points, so they are set at the top and bottom
        // of the clip circle to fill it completely.
        ctx.drawLinearGradient(Gradient(grey(0.25), grey(0.07)), {c.x, c.y + K}, {c.x, c.y - K}, Extend::None);
        // 24 knurl dots that turn with the value, one under the pointer.
        for (int i = 0; i < 24; ++i) {
            // Subtracting a turns the dots clockwise with the pointer. Dot i = 6 lies at 90° − a,
            // which is psi.
            fillIn(ctx, Path::circle(polar(c, 0.92 * K, kit::radians(i * 15.0) - a), 0.045 * R), grey(0.03, 0.65));
        }
    }
    {
        SaveState s(ctx);
        ctx.clip(Path::circle(c, C));
        // The slanted axis reaches about 1.12 C either side of the centre, enough to cover the
        // whole cap despite Extend::None.
        ctx.drawLinearGradient({{0, grey(0.34)}, {0.55, grey(0.14)}, {1, grey(0.23)}}, {c.x - 0.5 * C, c.y + C},
                               {c.x + 0.5 * C, c.y - C}, Extend::None);
    }
    strokeIn(ctx, Path::circle(c, C), 1, grey(0.42, 0.6));
    ctx.setLineCap(LineCap::Round);
    // With R = 50 the line runs from 8.1 to 42.3, past the cap's edge at 32.4 and over the dot at
    // 41.4.
    strokeIn(ctx, Path::line(polar(c, 0.25 * C, psi), polar(c, 0.94 * K, psi)), std::max(0.055 * R, 2.0), grey(0.96));
}

void DrawToggleSwitch(Context& ctx, const Rect& rect, bool on) {
    SaveState outer(ctx);
    const auto [c, R] = frameOf(rect);
    // Mirrors the lever about the centre; y points up here, so +1 puts the tip above.
    const double d = on ? 1 : -1;

    {
        // Fixed offset and blur: the plate's shadow does not grow with the switch.
        SaveState s(ctx);
        ctx.setShadow(0, -2, 4, grey(0, 0.75));
        fillIn(ctx, Path::circle(c, 0.72 * R), grey(0.48));
    }
    strokeIn(ctx, Path::circle(c, 0.72 * R), 1, grey(0.75, 0.8));

    Path nut;
    // Corners at multiples of 60° starting on the x axis give the nut flat top and bottom edges.
    for (int k = 0; k < 6; ++k) nut.lineTo(polar(c, 0.56 * R, k * kPi / 3));
    nut.close();
    fillIn(ctx, nut, grey(0.36));
    strokeIn(ctx, nut, 1, grey(0.65, 0.8));
    fillIn(ctx, Path::circle(c, 0.28 * R), grey(0.08));

    const double tipY = c.y + d * 0.88 * R;
    {
        SaveState s(ctx);
        ctx.setShadow(0.15 * R, -0.25 * R, 0.18 * R, grey(0, 0.85));
        Path lever;
        lever.moveTo({c.x - 0.16 * R, c.y})
            .lineTo({c.x + 0.16 * R, c.y})
            .lineTo({c.x + 0.26 * R, tipY})
            .lineTo({c.x - 0.26 * R, tipY})
            .close();
        ctx.clip(lever);
        // The gradient spans the tip, the lever's widest part (0.26 R each side), so Extend::None
        // leaves no bare strip.
        ctx.drawLinearGradient({{0, grey(0.35)}, {0.45, grey(0.88)}, {1, grey(0.28)}}, {c.x - 0.26 * R, c.y},
                               {c.x + 0.26 * R, c.y}, Extend::None);
    }
    // The end cap is 0.52 R wide, matching the lever's tip; change both together.
    fillIn(ctx, Path::ellipse(Rect::centeredOn({c.x, tipY}, 0.52 * R, 0.442 * R)), grey(0.72));
    fillIn(ctx, Path::ellipse({c.x - 0.117 * R, tipY - 0.091 * R, 0.182 * R, 0.13 * R}), grey(0.95, 0.8));
}

void DrawJewelLamp(Context& ctx, const Rect& rect, bool on) {
    SaveState outer(ctx);
    const auto [c, R] = frameOf(rect);
    fillIn(ctx, Path::ellipse(rect), grey(0.36));
    strokeIn(ctx, Path::ellipse(rect), 1, grey(0.65, 0.7));

    const Rect inner = rect.inset(0.18 * R, 0.18 * R);
    if (on) {
        fillIn(ctx, Path::ellipse(inner), rgbf(0.92, 0.12, 0.1));
        InnerGlow(ctx, inner, rgbf(1.0, 0.35, 0.25));
    } else {
        fillIn(ctx, Path::ellipse(inner), rgbf(0.3, 0.05, 0.05));
    }
    // The positive y offset places the reflection above the centre. It stays faintly visible when
    // the lamp is off.
    fillIn(ctx, Path::ellipse({c.x - 0.25 * R, c.y + 0.12 * R, 0.35 * R, 0.22 * R}), grey(1, on ? 0.65 : 0.2));
}

void InnerGlow(Context& ctx, const Rect& rect, Color color) {
    SaveState s(ctx);
    ctx.clip(Path::ellipse(rect));
    const Point c = rect.center();
    // The glow's radius is half the rect's width, whatever its height. On a square rect it reaches
    // zero alpha exactly at the rim, so the fill beneath shows there.
    ctx.drawRadialGradient({{0, grey(1, 0.75)}, {0.45, color.withAlpha(0.9)}, {1, color.withAlpha(0)}}, c, 0, c,
                           0.5 * rect.w, Extend::None);
}

void DrawSmallLED(Context& ctx, const Rect& rect, bool on, Color color) {
    SaveState outer(ctx);
    const double R = frameOf(rect).R;
    fillIn(ctx, Path::ellipse(rect), grey(0.08));
    // R scales the inset, leaving a dark rim of 0.22 R on every side.
    const Rect inner = rect.inset(0.22 * R, 0.22 * R);
    if (on) {
        fillIn(ctx, Path::ellipse(inner), color);
        InnerGlow(ctx, inner, color);
    } else {
        fillIn(ctx, Path::ellipse(inner), grey(0.22));
    }
}

}  // namespace zul::ui::model76
