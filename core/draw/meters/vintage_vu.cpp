/*
 * Paints the vintage meter from the outside in: drawCase draws the housing and returns the face's
 * outline, box and size unit, and everything after it is placed from these. The level or reduction
 * becomes a position from 0 to 1 along the sweep, then an angle, and the printed dB marks go
 * through the same voltage law, so needle and scale agree. Needle, hub cover, stains and glass
 * follow the scale in that order because each has to lie over what came before. No state survives
 * a call.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/phillips.h"
#include "core/draw/faceplates/random.h"
#include "core/draw/meters/dial_layers.h"
#include "core/draw/meters/dial_scale.h"
#include "core/draw/meters/round_dials.h"
#include "platform/gfx/context.h"

namespace zul::ui::hw {

using gfx::Color;
using gfx::Gradient;
using gfx::Path;
using gfx::Point;
using gfx::Rect;
using gfx::SaveState;
using kit::rgb;
namespace dial = zul::ui::dial;

namespace {

constexpr int kInk = 0x1A140A;
constexpr int kRed = 0xC8281E;
// Splits the scale: the thin dark arc ends at this position and the thick red one begins there.
constexpr double kZeroVu = 0.6856946711255223;  // VU(0 dB)

// The divisor is 10^(3/20) − 0.1, so −20 dB gives 0 and +3 dB gives 1. The result is not limited
// here: far below −20 dB it tends to −0.076, which callers have to pin.
double vuLaw(double db) {
    return (std::pow(10.0, db / 20) - 0.1) / 1.3125375446227543;
}

// The arc of the circle (pivot, radius) from angle a to b (degrees from straight up, clockwise) through increasing
// angles.
Path arcBetween(Point pivot, double radius, double a, double b) {
    // Taking 90 off turns an angle from straight up into one from the positive x axis, as the
    // path's arcs expect.
    return Path().addArcDegrees(pivot, radius, a - 90, b - 90, false);
}

// Closed outline of the circle (c, r) from −span to +span degrees over the top, in 120 steps, closed by its chord.
Path cutCircle(Point c, double r, double span) {
    Path p;
    for (int i = 0; i <= 120; ++i) {
        const Point q = kit::pointAt(c, r, kit::radians(-span + 2 * span * i / 120));
        if (i == 0)
            p.moveTo(q);
        else
            p.lineTo(q);
    }
    return p.close();
}

// What the case leaves for the dial: the outline to fill and clip to, its box, and D, the height
// of that box, in which the sizes on the dial are measured.
struct Face {
    Path path;
    Rect box;
    double D;
};

Face drawCase(gfx::Context& ctx, const Rect& rect, bool round) {
    if (round) {
        const double r0 = std::min(rect.w, rect.h) / 2;
        const Point c = rect.center();
        // A span of 156° each way leaves 48° open at the bottom, and the chord across it forms the
        // flat foot of the housing.
        const Path outline = cutCircle(c, r0, 156);
        kit::shadowed(ctx, 0.06 * r0, 0.18 * r0, 0.8, [&] { fillRoundVintageHousing(ctx, outline); });
        kit::strokePath(ctx, outline, 1.2, rgb(0xFFFFFF, 0.12));
        drawPhillips(ctx, {c.x, c.y + 0.72 * r0}, std::max(0.06 * r0, 2.2));
        return {cutCircle(c, 0.8 * r0, 150), Rect::around(c, 0.8 * r0), 1.6 * r0};
    }
    const Path outline = Path::roundedRect(rect, 0.05 * rect.w);
    kit::shadowed(ctx, 0.04 * rect.h, 0.12 * rect.h, 0.8, [&] { fillRectVintageHousing(ctx, outline); });
    kit::strokePath(ctx, Path::roundedRect(rect.inset(1, 1), 0.045 * rect.w), 0.8, rgb(0xFFFFFF, 0.1));
    drawPhillips(ctx, {rect.x + 0.5 * rect.w, rect.y + 0.88 * rect.h}, std::max(0.045 * rect.h, 2.2));
    // The face ends at 0.08 + 0.66 = 0.74 of the height, above the screw at 0.88.
    const Rect box{rect.x + 0.07 * rect.w, rect.y + 0.08 * rect.h, 0.86 * rect.w, 0.66 * rect.h};
    return {Path::roundedRect(box, 2), box, 0.66 * rect.h};
}

void fillFace(gfx::Context& ctx, const Face& face, int variant) {
    // Indexed by variant without a check, so the caller has to limit it to 0..2 first.
    static constexpr dial::FaceStops kStops[3] = {{3, {0, 0.62, 1}, {0xFFF1C6, 0xF0C878, 0xB07A34}},
                                                  {3, {0, 0.62, 1}, {0xF4F6F2, 0xD8DCD6, 0x9AA09A}},
                                                  {3, {0, 0.62, 1}, {0xEFE6CC, 0xDCCDA6, 0x8A7A58}}};
    ctx.fillRadialGradient(kStops[variant].gradient(), face.path, {0, -0.15});
}

// Centred text in a named font.
void label(gfx::Context& ctx, std::string_view s, std::string_view font, Point at, double size, Color color,
           double kern) {
    kit::textFont(ctx, s, font, at, size, color, kern);
}

}  // namespace

double vintagePosition(float v, bool gr) {
    // Minus infinity takes the lowest branch of either mode, so NaN rests the needle instead of
    // reaching std::clamp.
    const double x = std::isnan(v) ? -INFINITY : v;
    double p;
    if (gr) {
        p = x < -20 ? 0.0 : vuLaw(std::min(x, 0.0));
    } else {
        // The constant is the law's own value at −22 dB, so the needle does not jump where the
        // branches meet. At the top, 3.5 dB gives 1.064, which the clamp below cuts to 1.02.
        p = x < -22 ? -0.015669781494504393 : vuLaw(std::min(x, 3.5));
    }
    return std::clamp(p, -0.02, 1.02);
}

double vintageHalfSweep(bool round) {
    return round ? 40 : 48;
}

void drawVintageVU(gfx::Context& ctx, const Rect& rect, float value, bool gr, bool round, int variant) {
    // Has to come before fillFace, which uses variant as an array index.
    if (variant < 0 || variant > 2) variant = 0;
    const Color ink = rgb(kInk, 1), red = rgb(kRed, 1);
    const Face face = drawCase(ctx, rect, round);
    fillFace(ctx, face, variant);

    const Rect& f = face.box;
    const double D = face.D, A = vintageHalfSweep(round);
    // The round case has its pivot inside the face; the rectangular one has it 0.32 D below the
    // box, which gives a flatter arc.
    const Point pivot{f.x + f.w / 2, round ? f.y + 0.8 * D : f.y + 1.32 * D};
    // The aged face has a smaller arc, with its top at 1.32 − 0.86 = 0.46 D instead of 0.34 D,
    // which leaves room for the caption along the upper edge.
    const double R = round ? 0.44 * D : (variant == 2 ? 0.86 : 0.98) * D;
    const auto angle = [A](double p) { return -A + 2 * A * p; };  // degrees
    const auto theta = [&](double p) { return kit::radians(angle(p)); };
    const double Z = angle(kZeroVu);
    const double numberSize = std::max((round ? 0.085 : 0.11) * D, 5.5);
    {
        SaveState s(ctx);
        // Keeps the needle off the housing; in the rectangular case its pivot lies outside the
        // face.
        ctx.clip(face.path);
        kit::strokePath(ctx, arcBetween(pivot, R, -A, Z), std::max(0.012 * D, 0.8), ink);
        kit::strokePath(ctx, arcBetween(pivot, R + 0.02 * D, Z, A), std::max(0.05 * D, 2.0), red);

        static constexpr int kMarks[] = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
        for (int db : kMarks) {
            const double th = theta(std::clamp(vuLaw(db), -0.02, 1.02));
            const Color c = db > 0 ? red : ink;
            dial::tick(ctx, pivot, th, R, R + 0.09 * D, std::max(0.012 * D, 0.8), c);
            if (db == -2 || db == 2) continue;
            label(ctx, std::to_string(std::abs(db)), "AvenirNextCondensed-DemiBold",
                  kit::pointAt(pivot, R + 0.19 * D, th), numberSize, c, 0);
        }
        if (!round) {
            static constexpr int kInner[] = {-20, -10, -5, 0, 4, 8};
            for (int k : kInner) {
                // The inner scale is linear over 28 units, unlike the VU law: its 0 sits at 20 /
                // 28 = 0.714, slightly to the right of the 0 VU mark at 0.686.
                const double th = theta((k + 20) / 28.0);
                dial::tick(ctx, pivot, th, R - 0.06 * D, R - 0.095 * D, 0.5, rgb(kInk, 0.6));
                label(ctx, k >= 0 ? "+" + std::to_string(k) : std::to_string(k), "AvenirNextCondensed-Medium",
                      kit::pointAt(pivot, R - 0.15 * D, th), std::max(0.06 * D, 4.0), rgb(kInk, 0.55), 0);
            }
            for (double x : {f.x + 0.07 * f.w, f.x + 0.93 * f.w}) {
                label(ctx, "VU", "AvenirNextCondensed-DemiBold", {x, f.y + 0.1 * D}, std::max(0.09 * D, 5.0),
                      rgb(kInk, 0.8), 0.4);
            }
        }
        for (int i = 0; i <= 23; ++i) {
            // Splits the dark arc into 23 equal angles, so these fine ticks do not stand for dB
            // values.
            const double th = kit::radians(-A + i / 23.0 * (Z + A));
            dial::tick(ctx, pivot, th, R, R + 0.045 * D, 0.5, rgb(kInk, 0.6));
        }
        // The signs sit 0.08 rad, about 4.6°, beyond the ends of the sweep, clear of the 20 and
        // the 3 at the same radius.
        label(ctx, "\u2212", "AvenirNext-DemiBold", kit::pointAt(pivot, R + 0.19 * D, kit::radians(-A) - 0.08),
              numberSize, ink, 0);
        label(ctx, "+", "AvenirNext-DemiBold", kit::pointAt(pivot, R + 0.19 * D, kit::radians(A) + 0.08),
              numberSize, red, 0);

        const double px = pivot.x, py = pivot.y;
        if (!round && gr && variant == 2) {
            label(ctx, "GAIN REDUCTION", "AvenirNextCondensed-DemiBold", {px, f.y + 0.1 * D}, std::max(0.085 * D, 5.0),
                  rgb(kInk, 0.85), 0.6);
            label(ctx, "dB", "AvenirNext-Bold", {px, py - 0.4 * R}, std::max(0.17 * D, 7.0), rgb(kInk, 0.9), 0.5);
        } else if (gr) {
            label(ctx, "GAIN REDUCTION", "AvenirNextCondensed-DemiBold", {px, py - (round ? 0.5 : 0.56) * R},
                  std::max((round ? 0.07 : 0.095) * D, 5.0), rgb(kInk, 0.85), 0.6);
            label(ctx, "dB", "AvenirNextCondensed-DemiBold", {px, py - (round ? 0.28 : 0.36) * R},
                  std::max((round ? 0.075 : 0.1) * D, 5.0), rgb(kInk, 0.85), 0.3);
        } else {
            label(ctx, "VU", "AvenirNext-DemiBold", {px, py - 0.4 * R}, std::max(0.17 * D, 7.0), rgb(kInk, 0.9), 1);
        }

        const double needle = theta(vintagePosition(value, gr));
        kit::shadowed(ctx, 0.02 * D, 0.03 * D, 0.35, [&] { drawVintageNeedle(ctx, pivot, R, needle, D); });

        const double k = round ? 0.14 : 0.22;
        // In the rectangular case the cover is centred just below the face and not on the pivot,
        // so the clip leaves its top showing at the lower edge.
        const Point hub{px, round ? py + 0.2 * k * D : f.y + D + 0.35 * k * D};
        const Path cover = Path().addArcDegrees(hub, k * D, 180, 360, false).close();
        const Gradient metal = variant == 0
                                   ? Gradient{{0, rgb(0xE8C878, 1)}, {0.6, rgb(0xA87A2A, 1)}, {1, rgb(0x5A3A10, 1)}}
                                   : Gradient(rgb(0x3A3A3C, 1), rgb(0x0E0E0F, 1));
        ctx.fillLinearGradient(metal, cover, -90);

        if (variant == 2) {
            // The fixed seed puts the stains in the same places at every draw; otherwise they
            // would flicker from frame to frame.
            std::uint32_t seed = 0x5EED;
            for (int i = 0; i < 40; ++i) {
                const std::uint32_t s = xorshift32(seed);
                const double d = s % 9 + 2;
                kit::fillPath(
                    ctx,
                    Path::ellipse({f.x + (s % 1000) / 1000.0 * f.w, f.y + ((s >> 10) % 1000) / 1000.0 * f.h, d, d}),
                    rgb(0x6A5430, 0.05));
            }
        }

        Path glass;
        glass.moveTo({f.x, f.y})
            .lineTo({f.maxX(), f.y})
            .lineTo({f.maxX(), f.y + 0.22 * D})
            .lineTo({f.x, f.y + 0.55 * D});
        ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, 0.22), rgb(0xFFFFFF, 0.03)), glass.close(), -90);
        ctx.fillLinearGradient(Gradient(rgb(0x000000, 0.35), rgb(0x000000, 0)), Path::rect({f.x, f.y, f.w, 0.12 * D}),
                               90);
    }
    // Drawn outside the clip, which would cut away the outer half of the line.
    kit::strokePath(ctx, face.path, 1.2, rgb(0x000000, 0.7));
}

}  // namespace zul::ui::hw
