/*
 * Draws a push button in one of five body styles, or lets a hook held by the context paint the
 * body instead. drawLedButton gathers centre, scale, lamp colour and lit state into a Button,
 * tries the hook, then switches on the theme's buttonStyle. The style functions share Button's
 * helpers, which turn design units into context coordinates, and paint from back to front, so
 * their order of calls matters. Shadows and clips are confined to nested SaveState scopes so that
 * they don't reach the next layer.
 */
#include "core/draw/controls/led_button.h"

#include <algorithm>
#include <cmath>

#include "core/draw/controls/primitives.h"
#include "core/draw/controls/style.h"
#include "core/draw/controls/theme.h"

namespace zul::ui::kit {
namespace {

using namespace zul::gfx;

// Button styles of the theme's buttonStyle.
constexpr int kSquareLed = 0;
// Codes 4 and 5 have no constant here and reach the square LED through the switch's default.
constexpr int kRoundMetalRing = 1;
constexpr int kLitFromInside = 2;
constexpr int kSquareLedDot = 3;
constexpr int kSilverCap = 6;

// Helper arguments are in unscaled design units and get multiplied by s here, except where a
// method says otherwise. Multiplying by s before calling would scale twice.
struct Button {
    Point c;
    double s;
    bool lit;
    Color L;  // the lamp colour

    Point at(double dx, double dy) const { return {c.x + dx * s, c.y + dy * s}; }
    Path circle(double rho) const { return Path::circle(c, rho * s); }
    Rect square(double half) const { return Rect::around(c, half * s); }
    // The 32 × 20 key with corner radius 3 of the square styles.
    Path key() const { return Path::roundedRect({c.x - 16 * s, c.y - 10 * s, 32 * s, 20 * s}, 3 * s); }
    // A label below the button; its size shrinks with the scale only down to 0.9.
    void label(zul::gfx::Context& ctx, const char* text, double dy, double size, Color color, double kern) const {
        // Only the text size has the floor; the offset follows s. At s = 0.5 a size 8 label is
        // drawn at 7.2, while dy = 20 becomes 10.
        kit::text(ctx, text, at(0, dy), size * std::max(s, 0.9), color, true, kern);
    }
    // Wedges of a spun cap between θ = k·step and (k + 1)·step (degrees) out to rho, clipped to the cap.
    template <class Alpha>
    void spunSheen(zul::gfx::Context& ctx, double cap, double rho, int count, double step, Alpha&& alpha) const {
        // cap is in design units but rho is already scaled. Callers pass cap · s + 1, so the
        // straight outer edges of the wedges fall outside the clip circle and leave no gaps at the
        // rim. count · step must make 360 to cover the cap. alpha receives the starting angle of
        // each wedge in radians.
        SaveState saved(ctx);
        ctx.clip(circle(cap));
        for (int k = 0; k < count; ++k) {
            Path wedge;
            wedge.moveTo(c)
                .lineTo(pointAt(c, rho, radians(step * k)))
                .lineTo(pointAt(c, rho, radians(step * (k + 1))))
                .close();
            fillPath(ctx, wedge, rgb(0xFFFFFF, alpha(radians(step * k))));
        }
    }
};

void radial(zul::gfx::Context& ctx, const Gradient& g, const Path& path, Point centre = {0, 0}) {
    ctx.fillRadialGradient(g, path, centre);
}

Color inkAt(zul::gfx::Context& ctx, double alpha) {
    return rgb(theme(ctx).ink, alpha);
}

void squareLed(zul::gfx::Context& ctx, const Button& b, const char* label) {
    const Theme& t = theme(ctx);
    ctx.fillLinearGradient(Gradient(rgb(t.buttonLight, 1), rgb(t.buttonDark, 1)), b.key(), -90);
    strokePath(ctx, b.key(), 1, rgb(0x000000, 0.8));
    // The halo goes under the lens. Its radius of 12 exceeds the key's half height of 10, so it
    // spills 2 units above and below the key.
    if (b.lit && t.buttonGlow) radial(ctx, Gradient(b.L.withAlpha(0.55), b.L.withAlpha(0)), b.circle(12));
    radial(ctx,
           b.lit ? Gradient(blend(b.L, kWhite, 0.6), b.L) : Gradient(blend(b.L, kBlack, 0.7), blend(b.L, kBlack, 0.85)),
           b.circle(3.8), {-0.3, 0.3});
    b.label(ctx, label, 20, 8, b.lit ? silk(ctx) : silkDim(ctx), 0.6);
}

void squareLedDot(zul::gfx::Context& ctx, const Button& b, const char* label) {
    const Theme& t = theme(ctx);
    shadowed(ctx, b.s, 2.5 * b.s, 0.35,
             [&] { ctx.fillLinearGradient(Gradient(rgb(t.buttonLight, 1), rgb(t.buttonDark, 1)), b.key(), -90); });
    // Any value from 0 up is a colour, so black can be chosen; that border also scales with s,
    // while the default line stays 0.8 wide.
    const int border = ledBorderColor(ctx);
    if (border >= 0) {
        strokePath(ctx, b.key(), 1.6 * b.s, rgb(border, 1));
    } else {
        strokePath(ctx, b.key(), 0.8, rgb(0x000000, 0.55));
    }
    fillOval(ctx, b.c, 5.4 * b.s, 0x2A2C30, 0x8A8D92, -90);
    radial(ctx, b.lit ? Gradient(blend(b.L, kWhite, 0.55), b.L) : Gradient(rgb(0x3A3D40, 1), rgb(0x1A1C1E, 1)),
           b.circle(4.2), {-0.3, 0.3});
    // The gloss box is proportioned to the lens radius 4.2: 0.6 and 0.75 of it for the offsets,
    // 0.9 and 0.7 for the size. Change them together.
    ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, b.lit ? 0.7 : 0.18), rgb(0xFFFFFF, 0)),
                           Path::ellipse({b.c.x - 2.52 * b.s, b.c.y - 3.15 * b.s, 3.78 * b.s, 2.94 * b.s}), -90);
    b.label(ctx, label, 20, 8, b.lit ? silk(ctx) : silkDim(ctx), 0.6);
}

void litFromInside(zul::gfx::Context& ctx, const Button& b, const char* label) {
    const double s = b.s;
    shadowed(ctx, 2 * s, 4 * s, 0.7, [&] {
        ctx.fillLinearGradient(Gradient(rgb(0x2A2C30, 1), rgb(0x08090A, 1)), Path::roundedRect(b.square(18), 3 * s),
                               -90);
    });
    const Path face = Path::roundedRect(b.square(15), 2 * s);
    {
        // The glow is a shadow of the face fill alone; the scope ends before the hot spot and
        // outline, which would otherwise glow too.
        SaveState saved(ctx);
        if (b.lit && theme(ctx).buttonGlow) ctx.setShadow(0, 0, 16 * s, b.L.withAlpha(0.95));
        ctx.fillLinearGradient(b.lit ? Gradient(blend(b.L, kWhite, 0.75), blend(b.L, kWhite, 0.25))
                                     : Gradient(rgb(0xBFC0BE, 1), rgb(0x8E908E, 1)),
                               face, -90);
    }
    // The hot spot's radius is three quarters of the face's half side, 0.75 · 15 = 11.25, so it
    // fades out before the edge.
    if (b.lit) radial(ctx, Gradient(rgb(0xFFFFFF, 0.85), rgb(0xFFFFFF, 0)), b.circle(11.25));
    strokePath(ctx, face, 0.8, rgb(0x000000, 0.5));
    b.label(ctx, label, 28, 8.5, inkAt(ctx, 1), 0.5);
}

void roundMetalRing(zul::gfx::Context& ctx, const Button& b, const char* label) {
    const double s = b.s, R = 17;
    shadowed(ctx, 3 * s, 7 * s, 0.7, [&] { fillOval(ctx, b.c, (R + 3) * s, 0x3A3B40, 0x0E0F11, -90); });
    fillOval(ctx, b.c, (R + 1.5) * s, 0x0A0A0B, 0x2A2B2E, -90);
    {
        SaveState saved(ctx);
        if (b.lit && theme(ctx).buttonGlow) ctx.setShadow(0, 0, 12 * s, b.L.withAlpha(0.95));
        // Centred on 15.8 with width 3.2, the ring covers radii 14.2 to 17.4, inside the 18.5 disc
        // and clear of the 12.58 cap.
        strokePath(ctx, b.circle(R - 1.2), 3.2 * s, b.lit ? blend(b.L, kWhite, 0.25) : blend(b.L, kBlack, 0.8));
    }
    const double cap = 0.74 * R;
    fillOval(ctx, b.c, cap * s, 0x5A5C62, 0x1A1B1E, -90);
    // 72 wedges of 5° close the circle. The sixth power narrows the sheen to two opposite streaks,
    // at 135° and 315°, peaking at 0.25 over a floor of 0.03.
    b.spunSheen(ctx, cap, cap * s + 1, 72, 5,
                [](double a) { return 0.03 + 0.22 * std::pow(std::abs(std::cos(a + radians(45))), 6); });
    strokePath(ctx, b.circle(cap), 1, rgb(0x000000, 0.7));
    b.label(ctx, label, R + 14, 9, inkAt(ctx, b.lit ? 1 : 0.5), 0.8);
}

void silverCap(zul::gfx::Context& ctx, const Button& b, const char* label) {
    const double s = b.s, R = 17;
    shadowed(ctx, 3 * s, 7 * s, 0.75, [&] { fillOval(ctx, b.c, (R + 3) * s, 0xE4E5E8, 0x55575C, -60); });
    fillOval(ctx, b.c, (R + 0.8) * s, 0x0A0A0B, 0x1E1F22, -90);
    strokePath(ctx, b.circle(R - 2.4), 3.4 * s, b.lit ? b.L : blend(b.L, kBlack, 0.78));
    if (b.lit) {
        {
            SaveState saved(ctx);
            ctx.clip(b.circle(R + 0.5));
            // The glow peaks at 0.8 · 17.5 = 14 units, close to the ring's centre line at 14.6,
            // and the clip stops it at the rim. It depends on lit alone, not on buttonGlow.
            radial(ctx, {{0.45, b.L.withAlpha(0)}, {0.8, b.L.withAlpha(0.85)}, {1, b.L.withAlpha(0.25)}},
                   b.circle(R + 0.5));
        }
        strokePath(ctx, b.circle(R - 2.4), s, blend(b.L, kWhite, 0.6));
    }
    const double cap = 0.66 * R;
    shadowed(ctx, s, 2.5 * s, 0.8, [&] { fillOval(ctx, b.c, cap * s, 0xE6E7EA, 0x85878C, -60); });
    // 90 wedges of 4° close the circle; the streaks lie at 140° and 320° and fade to nothing
    // between them, having no floor.
    b.spunSheen(ctx, cap, cap * s + 1, 90, 4,
                [](double a) { return 0.5 * std::pow(std::abs(std::cos(a + radians(40))), 8); });
    strokePath(ctx, b.circle(cap), 1, rgb(0x000000, 0.6));
    b.label(ctx, label, R + 14, 9, inkAt(ctx, b.lit ? 1 : 0.5), 0.8);
}

}  // namespace

// Returns a reference into the context's style, so assigning through it changes what later
// drawLedButton calls on that context do.
ButtonImageHook& buttonImageHook(zul::gfx::Context& ctx) {
    return style(ctx).buttonImage;
}

int& ledBorderColor(zul::gfx::Context& ctx) {
    return style(ctx).ledBorder;
}

void drawLedButton(zul::gfx::Context& ctx, Point c, bool lit, const char* label, double s) {
    const Theme& t = theme(ctx);
    const Button b{c, s, lit, rgb(t.lamp, 1)};
    if (const ButtonImageHook& hook = buttonImageHook(ctx)) {
        // The hook gets the scaled key rect: centre (100, 100) at s = 1.5 gives {76, 85, 48, 30}.
        // If it returns false the normal body is painted over whatever it drew. The label is added
        // here, which is why null is passed for it.
        if (hook({c.x - 16 * s, c.y - 10 * s, 32 * s, 20 * s}, lit, nullptr, s)) {
            b.label(ctx, label, 20, 8, inkAt(ctx, lit ? 1 : 0.5), 0.6);
            return;
        }
    }
    switch (t.buttonStyle) {
        case kLitFromInside:
            litFromInside(ctx, b, label);
            break;
        case kSilverCap:
            silverCap(ctx, b, label);
            break;
        case kRoundMetalRing:
            roundMetalRing(ctx, b, label);
            break;
        case kSquareLedDot:
            squareLedDot(ctx, b, label);
            break;
        case kSquareLed:
        default:
            squareLed(ctx, b, label);
            break;
    }
}

}  // namespace zul::ui::kit
