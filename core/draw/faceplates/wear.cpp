/*
 * These routines scatter marks over a plate from a seeded xorshift sequence, so the order and
 * number of random draws is part of the look: adding, dropping or swapping one changes the marks
 * that follow. drawWearLayers is the combined entry; it reads the design and skin, then paints the
 * flag effects and the general wear above them, each clipped to the rounded plate. The remaining
 * routines draw single effects and leave clipping to their caller.
 */
#include "core/draw/faceplates/wear.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "core/document/skins.h"
#include "core/draw/controls/primitives.h"
#include "core/face/ctl.h"
#include "core/face/wear.h"
#include "platform/gfx/context.h"

namespace zul::ui::hw {

using gfx::Color;
using gfx::Point;
using gfx::Rect;
using kit::rgb;

namespace {

// Radial fade of the finger-wear colour 0x0C0A08: alpha a at r0, a/2 at 60 %, none at r1; nothing outside.
void wearFade(gfx::Context& ctx, Point c, double r0, double r1, double a) {
    const gfx::Gradient g{{0, rgb(0x0C0A08, a)}, {0.6, rgb(0x0C0A08, a / 2)}, {1, rgb(0x0C0A08, 0)}};
    ctx.drawRadialGradient(g, c, r0, c, r1, gfx::Extend::None);
}

// NaN and negative values give 0, so the loops that use the count do not run; 28.8 gives 28.
int truncCount(double v) {
    return v > 0 ? static_cast<int>(v) : 0;
}

}  // namespace

void wear(gfx::Context& c, const Rect& rect, double amount, std::uint32_t seed) {
    if (!(amount > 0)) return;
    const auto [x, y, w, h] = rect;
    // An xorshift state of 0 would stay 0, so the lowest bit is forced on. Seeds 6 and 7 therefore
    // draw the same wear.
    XorShift32 rng(seed | 1u);
    auto u = [&rng] { return rng.uniform(10000); };

    // For 500 × 200 points at amount 0.5 this gives 20 hairlines, and the spot count below gives
    // 55. The spots continue the same generator, so a changed hairline count also moves them.
    const int hairlines = truncCount(w * h / 2500 * amount);
    for (int i = 0; i < hairlines; ++i) {
        // The braces fix the order of the two draws, x before y; as arguments in parentheses their
        // order would be unspecified.
        const Point p{x + u() * w, y + u() * h};
        const double length = 6 + 40 * u();
        const double a = 0.8 * (u() - 0.5);
        const int colour = u() > 0.5 ? 0xFFFFFF : 0x000000;
        const double alpha = 0.05 + 0.1 * amount * u();
        kit::line(c, p, {p.x + length * std::cos(a), p.y + length * std::sin(a)}, 0.5, rgb(colour, alpha));
    }

    gfx::SaveState saved(c);
    const int spots = truncCount(w * h / 900 * amount);
    const double spotAlpha = 0.06 + 0.12 * amount;
    for (int i = 0; i < spots; ++i) {
        const Point q{x + u() * w, y + u() * h};
        const double sw = 0.8 + 2.5 * u();
        const int colour = u() > 0.6 ? 0xD8D2C4 : 0x000000;
        const double sh = (0.4 + u()) * sw;
        c.setFillColor(rgb(colour, spotAlpha));
        // q is the corner of the ellipse's box, not its centre, so a spot can reach past the right
        // or bottom edge of rect.
        c.fillEllipse({q.x, q.y, sw, sh});
    }
    c.setStrokeColor(rgb(0xC8C2B4, 0.1 * amount));
    c.setLineWidth(2.5);
    // The inset keeps the 2.5-point stroke inside rect: it covers from 0.25 to 2.75 points in from
    // the edge.
    c.strokeRect(rect.inset(1.5, 1.5));
}

void speckle(gfx::Context& c, const Rect& rect, std::uint32_t seed, double areaPerDot, double alpha, double size) {
    const int n = truncCount(rect.w * rect.h / areaPerDot);
    if (n <= 0) return;
    gfx::SaveState saved(c);
    std::uint32_t s = seed | 1u;
    for (int i = 0; i < n; ++i) {
        // One step serves a whole dot: the lowest bit picks the colour, the remainder by 10000
        // gives x, and the bits from 14 up give y.
        xorshift32(s);
        c.setFillColor(rgb(s & 1u ? 0xFFFFFF : 0x000000, alpha));
        c.fillRect(
            {rect.x + (s % 10000) / 10000.0 * rect.w, rect.y + ((s >> 14) % 10000) / 10000.0 * rect.h, size, size});
    }
}

WearFlags wearFlags(const Json* design) {
    if (!design) return {};
    return {dbool(*design, "fxPatina", false), dbool(*design, "fxChips", false), dbool(*design, "fxScratches", false)};
}

double plateWearAmount(const Json* design, const ui::Skin& skin) {
    // string_view must not be built from a null pointer, hence the fallback. A design that sets
    // "plateWear" to 0 turns the wear off even on the two vintage skins.
    const std::string_view name = skin.name ? skin.name : "";
    const double byDefault = name == "VINTAGE NAVY" || name == "VINTAGE BROWN" ? 0.6 : 0.0;
    return design ? dnum(*design, "plateWear", byDefault) : byDefault;
}

void edgeChips(gfx::Context& c, XorShift32& rng, const Rect& rect, int n, const ChipStyle& style) {
    const auto [x, y, w, h] = rect;
    auto u = [&rng] { return rng.uniform(100000); };
    for (int i = 0; i < n; ++i) {
        // Sides 0 to 3 are top, bottom, left and right; a draw of 0.6 gives 2, the left edge. Of
        // the next two draws, one places the chip along the edge and the other up to 2 points in
        // from it, with their roles swapped on the vertical sides.
        const int side = static_cast<int>(4 * u());
        const double u2 = u(), u3 = u();
        Point at;
        switch (side) {
            case 0:
                at = {u2 * w, 2 * u3};
                break;
            case 1:
                at = {u2 * w, h - 2 * u3};
                break;
            case 2:
                at = {2 * u2, u3 * h};
                break;
            default:
                at = {w - 2 * u2, u3 * h};
                break;
        }
        const double rx = 2 + style.rxSpan * u(), ry = 0.8 + style.rySpan * u();
        // Chips tilt by up to 0.2 radians either way, and the quarter turn lays their long axis
        // along the left and right edges.
        const double turn = 0.4 * (u() - 0.5) + (side >= 2 ? std::numbers::pi / 2 : 0.0);
        // Saved for each chip, since the translation and rotation would otherwise add up from one
        // chip to the next.
        gfx::SaveState saved(c);
        c.translate(x + at.x, y + at.y);
        c.rotate(turn);
        c.setFillColor(rgb(0xD7DEE8, style.alphaBase + style.alphaSpan * u()));
        c.fillEllipse({-rx, -ry, 2 * rx, 2 * ry});
    }
}

void wearFlagsLayer(gfx::Context& c, const Rect& plate, std::span<const ui::Ctl> ctls, std::uint32_t seed,
                    WearFlags flags) {
    if (!flags.any()) return;
    const auto [x, y, w, h] = plate;
    gfx::SaveState saved(c);
    c.clip(gfx::Path::roundedRect(plate, 4));
    if (flags.patina) {
        // For a control of radius 10 the patina has alpha 0.22 at radius 4, 0.11 at 16 and none
        // from 24 outwards.
        for (const ui::Ctl& ctl : ctls) wearFade(c, ctl.c, 4, 2.4 * ctl.r, 0.22);
    }
    // Patina takes no random draws, so switching it leaves chips and scratches in place. Switching
    // chips does move the scratches, which carry on from wherever the generator stands.
    XorShift32 rng(seed * 0x85EBCA77u + 0xFA11u);
    if (flags.chips) edgeChips(c, rng, plate, truncCount((w + h) / 26), {9, 1.8, 0.14, 0.22});
    if (flags.scratches) {
        auto u = [&rng] { return rng.uniform(100000); };
        // A 600 × 200 plate gets 18 + 3 = 21 scratches, and even a tiny one gets 3.
        const int n = truncCount(w * h / 6500) + 3;
        for (int i = 0; i < n; ++i) {
            const Point p{x + u() * w, y + u() * h};
            const double kind = u();
            // About three in ten are long: up to 194 points, sloping 0 to 0.5 radians down to the
            // right. The others reach 74 points and tilt up to 0.4 radians either way.
            const bool longOne = !(kind < 0.7);
            const double length = 14 + (longOne ? 180 : 60) * u();
            const double a = longOne ? 0.5 * (u() - 0.5) + 0.25 : 0.8 * (u() - 0.5);
            const double tone = u(), u7 = u();
            const Color colour = tone > 0.35 ? rgb(0xDCE2EB, 0.07 + 0.1 * u7) : rgb(0x000000, 0.2 + 0.12 * u7);
            kit::line(c, p, {p.x + length * std::cos(a), p.y + length * std::sin(a)}, 0.7, colour);
        }
    }
}

void plateWearLayer(gfx::Context& c, const Rect& plate, double radius, double amount, std::uint32_t seed) {
    if (!(amount > 0)) return;
    gfx::SaveState saved(c);
    c.clip(gfx::Path::roundedRect(plate, radius));
    wear(c, plate, amount, seed ^ 0xBADA55u);
}

void drawWearLayers(gfx::Context& ctx, const Rect& plate, double radius, std::span<const ui::Ctl> ctls,
                    const ui::Skin& skin, std::uint32_t seed) {
    // Without a design the flags are all off, but the second layer can still draw, as its amount
    // then comes from the skin.
    wearFlagsLayer(ctx, plate, ctls, seed, wearFlags(ui::gDesignForWear));
    plateWearLayer(ctx, plate, radius, plateWearAmount(ui::gDesignForWear, skin), seed);
}

void patinaSpot(gfx::Context& ctx, Point centre, double R, double a) {
    wearFade(ctx, centre, 6, R, a);
}

void softBlotch(gfx::Context& c, Point centre, double rx, double ry, int colour, double a) {
    if (!(rx > 0) || !(ry > 0)) return;
    gfx::SaveState saved(c);
    c.translate(centre.x, centre.y);
    // The gradient is a circle of radius rx squashed vertically into the ellipse; rx 20 and ry 10
    // scale y by 0.5. The check above keeps this division from meeting zero.
    c.scale(1, ry / rx);
    c.drawRadialGradient(gfx::Gradient(rgb(colour, a), rgb(colour, 0)), {0, 0}, 0, {0, 0}, rx, gfx::Extend::None);
}

void twoColourFill(gfx::Context& ctx, const Rect& rect, int first, int second) {
    ctx.fillLinearGradient(gfx::Gradient(rgb(first, 1), rgb(second, 1)), gfx::Path::rect(rect), -90);
}

}  // namespace zul::ui::hw
