/*
 * Draws rack hardware as stacks of filled, shaded and stroked shapes, laid down from back to
 * front, so the order of calls within a painter decides what covers what. Knob painters turn a
 * 0..1 value into a dial angle through one clamping helper, while the meter passes decibels
 * through vuFrac, which may run slightly past either end. Dial angles count from straight up and
 * arc angles from +x, hence the recurring subtraction of 90. Clips, shadows and rotations are held
 * in SaveState scopes so they end before the next layer. Metal discs share one route: alumDisc
 * supplies a look to spunDisc, which adds the sheen and then the grooves.
 */
#include "core/draw/faceplates/device_parts.h"

#include <cmath>

namespace zul::ui::device {

using zul::gfx::Context;
using zul::gfx::LineCap;
using zul::gfx::SaveState;

namespace {

// Dial angle of a value v (clamped to 0..1) over a sweep S.
double valueAngle(double v, double S) {
    // The comparisons are arranged so that NaN lands on 0, the start of the sweep. With S = 300, v
    // = 0.75 gives 225 - 150 = 75 degrees.
    const double u = v > 0 ? (v < 1 ? v : 1.0) : 0.0;
    return u * S - S / 2;
}

// The system font gets its own size, so the substitute can differ from the named face: with R =
// 100 the dial numerals ask for 10 here but 9 there.
zul::gfx::Font boldOr(double size, double fallbackSize) {
    return zul::gfx::fontNamed("HelveticaNeue-Bold", size, zul::gfx::systemFont(fallbackSize, zul::gfx::Weight::Bold));
}

}  // namespace

double vuFrac(double x) {
    // NaN fails every comparison below and would otherwise fall through to 1.0, showing full
    // scale.
    if (std::isnan(x)) return -0.04;
    // The tails join the table at 0 and 1.0 and then flatten: the lower one stops at -24 dB, the
    // upper one at +5 dB.
    if (x <= -20) return std::max((x + 20) * 0.01, -0.04);
    if (x >= 3) return std::min(1 + (x - 3) * 0.02, 1.04);
    for (std::size_t i = 0; i + 1 < kVuDb.size(); ++i) {
        if (x <= kVuDb[i + 1]) {
            // x now lies strictly between -20 and 3, so the first mark not below it closes its
            // interval. For -4 dB that is -5 to -3: 0.38 + 1 * 0.11 / 2 = 0.435.
            return kVuFrac[i] + (x - kVuDb[i]) * (kVuFrac[i + 1] - kVuFrac[i]) / (kVuDb[i + 1] - kVuDb[i]);
        }
    }
    return 1.0;
}

void vuDial(Context& c, const Rect& rect, const Path& window, double valueDb, bool lit, std::string_view legend,
            Point pivot, double R, double S) {
    SaveState saved(c);
    // Everything from here on is confined to the window, including the needle and the glare.
    c.clip(window);

    const Point focus{rect.midX(), rect.minY() + 0.3 * rect.h};
    if (lit) {
        radial(c, &window, {{0, 0xFFF1C8, 1}, {0.6, 0xF2D48E, 1}, {1, 0xCFA458, 1}}, focus, 0.8 * rect.w);
    } else {
        radial(c, &window, {{0, 0x8A8473, 1}, {1, 0x4A463C, 1}}, focus, 0.8 * rect.w);
    }
    const double k = lit ? 1.0 : 0.55;
    // Unlike valueAngle this does not clamp, so the needle can overshoot the scale: with S = 90, a
    // fraction of 1.04 gives 48.6 degrees, past the end at 45.
    const auto angleOf = [&](double f) { return f * S - S / 2; };
    const auto arc = [&](double radius, double f0, double f1) {
        return Path().addArcDegrees(pivot, radius, angleOf(f0) - 90, angleOf(f1) - 90, false);
    };
    stroke(c, arc(R, 0, 1), 0x241C14, k, 1.5);
    // The red band starts at 0.71, the fraction of 0 dB, and must change along with that entry of
    // kVuFrac.
    stroke(c, arc(R + 3, 0.71, 1), 0xB8291E, k, 4);

    const auto tick = [&](double f, double len, double width, std::uint32_t color, double alpha) {
        const double t = angleOf(f);
        lineSeg(c, polarDeg(pivot, R, t), polarDeg(pivot, R + len, t), color, alpha, width, LineCap::Butt);
    };
    for (std::size_t i = 0; i < kVuDb.size(); ++i) {
        // Index 7 is the 0 dB mark, which gets a longer, heavier tick. The marks above it are red.
        const bool zero = i == 7;
        tick(vuFrac(kVuDb[i]), zero ? 12 : 9, zero ? 1.8 : 1.2, i >= 8 ? 0xB8291E : 0x241C14, k);
    }
    for (std::size_t i = 0; i + 1 < kVuDb.size(); ++i) {
        // Minor ticks sit halfway between fractions, not at the halfway decibel value: the one
        // between -20 and -10 is at 0.095. Gaps 7 to 9 are those above 0 dB.
        tick((vuFrac(kVuDb[i]) + vuFrac(kVuDb[i + 1])) / 2, 5, 0.8, (i >= 7 && i <= 9) ? 0xB8291E : 0x241C14, 0.8 * k);
    }

    // Runs parallel to kVuDb, so the two must keep the same order and length. A null leaves the
    // mark without a numeral, here -2 and +1, and signs are drawn separately below.
    static const char* const numerals[11] = {"20", "10", "7", "5", "3", nullptr, "1", "0", nullptr, "2", "3"};
    const zul::gfx::Font numeralFont = boldOr(std::max(0.1 * R, 8.0), 9);
    for (std::size_t i = 0; i < kVuDb.size(); ++i) {
        if (!numerals[i]) continue;
        const Point p = polarDeg(pivot, R + 21, angleOf(vuFrac(kVuDb[i])));
        textC(c, numerals[i], zul::gfx::TextStyle(numeralFont, col(i >= 9 ? 0xB8291E : 0x2A2016, k)), p.x, p.y);
    }
    const zul::gfx::Font signFont = zul::gfx::systemFont(11, zul::gfx::Weight::Bold);
    const Point minus = polarDeg(pivot, R + 21, angleOf(0.02));
    // The bytes are the UTF-8 en dash, used as the minus sign and pushed 14 units outward to clear
    // the first numeral.
    textC(c, "\xE2\x80\x93", zul::gfx::TextStyle(signFont, col(0x2A2016, k)), minus.x - 14, minus.y);
    const Point plus = polarDeg(pivot, R + 21, angleOf(0.98));
    textC(c, "+", zul::gfx::TextStyle(signFont, col(0xB8291E, k)), plus.x + 14, plus.y);
    if (!legend.empty()) {
        textC(c, legend, zul::gfx::TextStyle(boldOr(std::max(0.11 * R, 9.0), 10), col(0x2A2016, k), 1.5), pivot.x,
              pivot.y - 0.42 * R);
    }

    {
        // The scope keeps the needle's shadow setting from leaking into the inner shadow and
        // glare. The needle stays at full opacity on an unlit dial.
        SaveState s(c);
        c.setShadow(2, 3, 3, col(0x000000, 0.3));
        lineSeg(c, pivot, polarDeg(pivot, R + 14, angleOf(vuFrac(valueDb))), 0x16120E, 1, 1.6, LineCap::Round);
    }
    innerShadow(c, window, 0, 10, lit ? 0.45 : 0.7);

    Path glare;
    glare.moveTo({rect.minX(), rect.minY()})
        .lineTo({rect.minX() + 0.8 * rect.w, rect.minY()})
        .lineTo({rect.minX(), rect.minY() + 0.7 * rect.h})
        .close();
    linear(c, rect, &glare, {{0, 0xFFFFFF, 0.22}, {1, 0xFFFFFF, 0.02}}, {rect.minX(), rect.minY()},
           {rect.minX() + 0.4 * rect.w, rect.minY() + 0.35 * rect.h});
}

void ribKnob(Context& ctx, Point c, double r, double v, std::uint32_t ribColor, std::uint32_t bodyColor, bool cap,
             std::uint32_t pointerColor, bool bar, double S) {
    const double t = valueAngle(v, S);
    const Path body = Path::circle(c, r);
    shadowFill(ctx, body, bodyColor, 0, 0.22 * r, 0.4 * r, 0.8);
    {
        SaveState s(ctx);
        ctx.clip(body);
        for (int i = 0; i < 60; ++i) {
            // Starting at t - 90 makes the ribs turn with the pointer. The extra unit of radius is
            // cut by the clip, so no gap shows at the rim.
            fill(ctx, wedge(c, r + 1, t - 90 + 6 * i, t - 84 + 6 * i), (i & 1) ? ribColor : bodyColor, 1);
        }
        linear(ctx, body.bounds(), &body, {{0, 0xFFFFFF, 0.16}, {0.5, 0xFFFFFF, 0}, {1, 0x000000, 0.45}},
               {c.x, c.y - r}, {c.x, c.y + r});
    }
    innerShadow(ctx, body, -2, 5, 0.8);
    stroke(ctx, Path::circle(c, r - 0.6), 0xFFFFFF, 0.14, 1);

    const Path capDisc = Path::circle(c, 0.8 * r);
    shadowFill(ctx, capDisc, 0x141517, 0, 2, 4, 0.7);
    radial(ctx, &capDisc, {{0, 0x2C2E32, 1}, {1, 0x0E0F10, 1}}, {c.x - 0.24 * r, c.y - 0.32 * r}, 1.12 * r);

    const double q = 0.55 * r;
    if (cap) {
        alumDisc(ctx, c, q);
    } else {
        const Path centre = Path::circle(c, q);
        radial(ctx, &centre, {{0, 0x34363B, 1}, {0.7, 0x1A1B1E, 1}, {1, 0x0E0F10, 1}}, {c.x - 0.3 * q, c.y - 0.4 * q},
               1.5 * q);
        stroke(ctx, Path::circle(c, q - 0.5), 0xFFFFFF, 0.12, 1);
    }

    if (!bar) {
        // The line lies between 0.6r and 0.76r, inside the cap disc. Its width follows the radius
        // only above r = 44, where 0.05r passes the 2.2 minimum.
        lineSeg(ctx, polarDeg(c, 0.76 * r, t), polarDeg(c, 0.6 * r, t), pointerColor, 1, std::max(0.05 * r, 2.2),
                LineCap::Round);
        return;
    }
    {
        SaveState s(ctx);
        ctx.translate(c.x, c.y);
        ctx.rotate(t * kDegree);
        // The box points straight up in the rotated frame and reaches 1.08r, so the bar sticks out
        // past the body.
        const Rect box{-0.1 * r, -1.08 * r, 0.2 * r, 0.48 * r};
        const Path pointer = Path::roundedRect(box, 0.05 * r);
        shadowFill(ctx, pointer, pointerColor, 0, 2, 3, 0.6);
        linear(ctx, box, &pointer, {{0, lightened(pointerColor, 0.3), 1}, {1, scaled(pointerColor, 0.75), 1}},
               {box.minX(), box.minY()}, {box.maxX(), box.maxY()});
        stroke(ctx, pointer, 0xFFFFFF, 0.25, 0.6);
    }
    // The rotation has been undone here, so the highlight finds the bar again through polarDeg and
    // t.
    lineSeg(ctx, polarDeg(c, 1.02 * r, t), polarDeg(c, 0.66 * r, t), 0xFFFFFF, 0.9, 1.4, LineCap::Round);
}

void chickenHead(Context& ctx, Point c, double r, double v, double S) {
    // Rotation has to come before translation; the other way round the knob would swing about the
    // canvas origin.
    const zul::gfx::Transform T =
        zul::gfx::Transform::rotation(valueAngle(v, S) * kDegree).then(zul::gfx::Transform::translation(c.x, c.y));
    Path local;
    // The arc runs from 27 to 153 degrees, through straight down, forming the round tail. The
    // other segments taper up to the tip, and close joins it to the arc's right end.
    local.addArc({0, 0.25 * r}, 0.62 * r, 0.47123889803846897, 2.670353755551324, false)
        .lineTo({-0.14 * r, -1.05 * r})
        .quadTo({0, -1.15 * r}, {0.14 * r, -1.05 * r})
        .close();
    const Path outline = local.transformed(T);
    shadowFill(ctx, outline, 0x17181A, 0, 4, 7, 0.7);
    // The box is taken from the already rotated outline, so the light keeps coming from the top
    // left at any setting.
    const Rect box = outline.bounds().inset(-2, -2);
    linear(ctx, box, &outline, {{0, 0x45474C, 1}, {0.45, 0x222326, 1}, {1, 0x0C0D0E, 1}}, {box.minX(), box.minY()},
           {box.maxX(), box.maxY()});
    innerShadow(ctx, outline, -1.5, 3, 0.6);

    const Point h = T.map({0, 0.25 * r});
    const Path hub = Path::circle(h, 0.58 * r);
    radial(ctx, &hub, {{0, 0x4A4C52, 1}, {1, 0x121315, 1}}, {h.x - 0.2 * r, h.y - 0.25 * r}, 0.85 * r);
    lineSeg(ctx, T.map({0, -0.15 * r}), T.map({0, -0.98 * r}), 0xF0EEE6, 1, 2.4, LineCap::Round);
}

void knurlRing(Context& ctx, Point c, double q, double R) {
    const Path ring = Path::circle(c, R);
    shadowFill(ctx, ring, 0xC9CDD2, 0, 4, 8, 0.6);
    radial(ctx, &ring, {{0, 0xF2F4F6, 1}, {0.75, 0xC2C7CD, 1}, {1, 0x8F959C, 1}}, {c.x - 0.3 * R, c.y - 0.4 * R},
           1.5 * R);
    for (int i = 0; i < 72; ++i) {
        // Light and dark strokes alternate every 5 degrees. Their ends are fixed at 7 and 1 units
        // inside the rim, so R needs to be well above 7.
        const bool even = (i & 1) == 0;
        lineSeg(ctx, polarDeg(c, R - 7, 5.0 * i), polarDeg(c, R - 1, 5.0 * i), even ? 0xFFFFFF : 0x6A7078,
                even ? 0.9 : 0.7, 2.2, LineCap::Butt);
    }
    stroke(ctx, Path::circle(c, R - 0.5), 0x000000, 0.3, 1);
    // Drawn at partial opacity, so the ring's gradient still shows through the centre.
    fill(ctx, Path::circle(c, q), 0x2A2D31, 0.35);
}

void batToggle(Context& ctx, Point c, bool up, bool lightShadow) {
    const Path nut = Path::circle(c, 17);
    shadowFill(ctx, nut, 0x6C7178, 0, 3, 6, lightShadow ? 0.45 : 0.8);
    radial(ctx, &nut, {{0, 0xC4C9D0, 1}, {0.55, 0x737880, 1}, {1, 0x33363B, 1}}, {c.x - 5.1, c.y - 5.1}, 25.5);
    const Path hole = Path::circle(c, 8.5);
    fill(ctx, hole, 0x0B0C0E, 1);
    innerShadow(ctx, hole, 2, 4, 0.95);

    // y grows downwards, so -1 puts the tip above the nut.
    const double s = up ? -1 : 1;
    Path lever;
    lever.moveTo({c.x - 4, c.y})
        .lineTo({c.x + 4, c.y})
        .lineTo({c.x + 6, c.y + 26 * s})
        .lineTo({c.x - 6, c.y + 26 * s})
        .close();
    shadowFill(ctx, lever, 0x9AA0A8, 0, 4, 5, 0.7);
    linear(ctx, lever.bounds(), &lever, {{0, 0x7A7F88, 1}, {0.45, 0xF2F4F7, 1}, {1, 0x5E636C, 1}}, {c.x - 6, 0},
           {c.x + 6, 0});
    // The ball's radius of 6.2 just covers the lever's end, which is 12 wide.
    const Point ball{c.x, c.y + 26 * s};
    const Path knob = Path::circle(ball, 6.2);
    radial(ctx, &knob, {{0, 0xFFFFFF, 1}, {1, 0x7C818A, 1}}, {ball.x - 2, ball.y - 2}, 7);
}

void toggle(Context& ctx, Point c, bool on) {
    const Path nut = Path::circle(c, 17);
    shadowFill(ctx, nut, 0x686D78, 0, 4, 8, 0.85);
    radial(ctx, &nut, {{0, 0xB9BEC7, 1}, {0.55, 0x686D78, 1}, {1, 0x2B2E34, 1}}, {c.x - 5.1, c.y - 5.1}, 25.5);
    stroke(ctx, Path::circle(c, 16.4), 0xFFFFFF, 0.55, 0.9);
    const Path hole = Path::circle(c, 9);
    fill(ctx, hole, 0x0A0B0D, 1);
    innerShadow(ctx, hole, 2, 4, 0.95);

    SaveState s(ctx);
    ctx.translate(c.x, c.y);
    // The angle is 28 degrees in radians; a positive turn leans right because y points down.
    // Lever, ball and their shading are all drawn upright in this frame and turn together.
    ctx.rotate(on ? 0.4886921905584123 : -0.4886921905584123);
    const Rect box{-3.5, -24, 7, 24};
    const Path lever = Path::roundedRect(box, 3);
    shadowFill(ctx, lever, 0x777C87, 0, 4, 6, 0.8);
    linear(ctx, box, &lever, {{0, 0x777C87, 1}, {0.45, 0xEEF2F7, 1}, {1, 0x5B606B, 1}}, {-3.5, 0}, {3.5, 0});
    const Path ball = Path::circle({0, -23}, 4.2);
    fill(ctx, ball, 0xC9CED7, 1);
    radial(ctx, &ball, {{0, 0xFFFFFF, 0.9}, {1, 0x6A6F7A, 1}}, {-1.4, -24.5}, 5);
}

void jewel(Context& ctx, Point c, double r, std::uint32_t color, bool lit) {
    const Path bezel = Path::circle(c, r + 4);
    shadowFill(ctx, bezel, 0x6E737A, 0, 2, 4, 0.7);
    radial(ctx, &bezel, {{0, 0xC9CDD3, 1}, {1, 0x4A4E54, 1}}, {c.x - 0.4 * r, c.y - 0.5 * r}, 1.8 * r);
    const Path lens = Path::circle(c, r);
    fill(ctx, lens, 0x000000, 1);
    double glint;
    if (lit) {
        radial(ctx, &lens,
               {{0, lightened(color, 0.75), 1},
                {0.3, color & 0xFFFFFFu, 1},
                {0.85, scaled(color, 0.65), 1},
                {1, scaled(color, 0.2), 1}},
               {c.x - 0.15 * r, c.y - 0.2 * r}, r);
        glint = 0.85;
    } else {
        radial(ctx, &lens, {{0, scaled(color, 0.4), 1}, {1, scaled(color, 0.08), 1}}, {c.x - 0.2 * r, c.y - 0.3 * r},
               r);
        glint = 0.35;
    }
    const Point g{c.x - 0.35 * r, c.y - 0.4 * r};
    const Path spot = Path::circle(g, 0.35 * r);
    radial(ctx, &spot, {{0, 0xFFFFFF, glint}, {1, 0xFFFFFF, 0}}, g, 0.35 * r);
}

void screw(Context& ctx, Point c, double r, double angle) {
    const Path head = Path::circle(c, r);
    shadowFill(ctx, head, 0x16181C, 0, 2, 4, 0.8);
    radial(ctx, &head, {{0, 0x666B75, 1}, {0.6, 0x2C2F36, 1}, {1, 0x16181C, 1}}, {c.x - 0.3 * r, c.y - 0.3 * r},
           1.4 * r);
    stroke(ctx, Path::circle(c, r - 0.5), 0xFFFFFF, 0.18, 0.8);
    const Point u{0.7 * r * std::cos(angle), 0.7 * r * std::sin(angle)};
    // The light line goes first, one unit lower; the dark slot then covers its upper half, leaving
    // a lit lower edge. With r = 10 and angle 0 the slot runs from 7 left to 7 right of centre.
    lineSeg(ctx, c - u + Point{0, 1}, c + u + Point{0, 1}, 0xFFFFFF, 0.15, 2, LineCap::Butt);
    lineSeg(ctx, c - u, c + u, 0x121316, 1, 2, LineCap::Butt);
}

void rackSlot(Context& ctx, Point c) {
    const Rect r{c.x - 9, c.y - 5.5, 18, 11};
    // The light outline, one unit lower, is partly covered by the slot and leaves a lit lower lip.
    stroke(ctx, Path::roundedRect(r.offset(0, 1), 5.5), 0xFFFFFF, 0.12, 1);
    const Path slot = Path::roundedRect(r, 5.5);
    fill(ctx, slot, 0x070809, 1);
    innerShadow(ctx, slot, 2, 4, 0.95);
}

Path wedge(Point c, double r, double a0, double a1) {
    Path p;
    // The arc continues the path from the centre, giving one straight side, and close adds the
    // other. Callers holding a dial angle subtract 90 first.
    p.moveTo(c).addArcDegrees(c, r, a0, a1, false).close();
    return p;
}

namespace {

// Builds a conic gradient from flat wedges, each coloured by the keys at its middle angle. The
// first and last keys should be equal, or a seam shows where the circle closes. Wedges overrun r
// by one unit, so the caller has to clip.
void conicSheen(Context& ctx, Point c, double r, const SheenKeys& keys) {
    static constexpr double angles[7] = {0, 45, 110, 185, 260, 320, 360};
    for (int i = 0; i < 180; ++i) {
        const double a = 2.0 * i + 1;
        // Stopping at 5 keeps k + 1 inside the seven keys. For i = 30, a is 61, so k = 1 and f =
        // 16 / 65, about 0.25.
        int k = 0;
        while (k < 5 && a > angles[k + 1]) ++k;
        const double f = (a - angles[k]) / (angles[k + 1] - angles[k]);
        std::uint32_t rgb = 0;
        // Each colour channel is blended on its own, since blending the packed value would carry
        // between channels.
        for (int shift = 16; shift >= 0; shift -= 8) {
            const double lo = (keys[k] >> shift) & 0xFF, hi = (keys[k + 1] >> shift) & 0xFF;
            rgb |= static_cast<std::uint32_t>(std::lround(lo + (hi - lo) * f)) << shift;
        }
        // Each wedge spans 2.2 degrees for a 2 degree step, so neighbours overlap and no hairline
        // shows between them.
        fill(ctx, wedge(c, r + 1, 2.0 * i + 210 - 90, 2.0 * i + 212.2 - 90), rgb, 1);
    }
}

// Circles stroked at alpha 0.035 from radius `from` in steps of `step` while below `limit`,
// white where trunc(7 · radius) is odd, else black.
void grooves(Context& ctx, Point c, double from, double step, double limit) {
    // A zero, negative or NaN step would never reach the limit, so it draws nothing.
    if (!(step > 0)) return;
    for (int i = 0;; ++i) {
        const double rho = from + step * i;
        if (!(rho < limit)) break;
        // The parity gives an irregular mix of light and dark: radius 5.4 gives 37 and is white,
        // 6.6 gives 46 and is black.
        const bool odd = (static_cast<long>(7 * rho) & 1) != 0;
        stroke(ctx, Path::circle(c, rho), odd ? 0xFFFFFF : 0x000000, 0.035, 0.6);
    }
}

}  // namespace

void spunDisc(Context& ctx, Point c, double r, const SpunDisc& look) {
    const Path disc = Path::circle(c, r);
    // The base is painted before the clip, which would otherwise cut off its shadow.
    shadowFill(ctx, disc, look.keys[0], 0, 2, 5, look.shadowAlpha);
    {
        SaveState s(ctx);
        ctx.clip(disc);
        conicSheen(ctx, c, r, look.keys);
        // The start scales with the radius but the spacing does not, so larger discs get more
        // grooves: alumDisc at r = 20 starts at 3 and draws 15.
        grooves(ctx, c, look.grooveFrom * r, look.grooveStep, r);
    }
    stroke(ctx, Path::circle(c, r - 0.5), 0xFFFFFF, look.rimAlpha, 0.8);
}

void alumDisc(Context& ctx, Point c, double r) {
    spunDisc(ctx, c, r, {0.75, {0x8E939E, 0xE4E8EE, 0x767B85, 0xD2D6DE, 0x666B75, 0xDCE0E7, 0x8E939E}, 0.15, 1.2, 0.5});
}

}  // namespace zul::ui::device
