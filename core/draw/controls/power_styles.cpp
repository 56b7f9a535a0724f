// The seven power styles drawn with the kit's own vector primitives: pilot
// lamp, bat toggle, rocker, square lit and lit-in buttons, round push button,
// slide switch and light ring. Bare numbers are points that do not scale.
#include <algorithm>
#include <cmath>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/power_internal.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::hw::detail {

using namespace gfx;
using kit::pointAt;
using kit::radians;
using kit::rgb;

namespace {

// The relative centre {0, 0} puts the middle of the gradient at the middle of the path's bounds,
// so an off-centre highlight would need another value.
void radialIn(gfx::Context& ctx, const Path& path, const Gradient& g) {
    ctx.fillRadialGradient(g, path, {0, 0});
}
void linearIn(gfx::Context& ctx, const Path& path, const Gradient& g, double angle) {
    ctx.fillLinearGradient(g, path, angle);
}
Gradient twoColours(int from, int to) {
    return Gradient(rgb(from, 1), rgb(to, 1));
}

// A word centred on p, in a font of that PostScript name.
void word(gfx::Context& ctx, std::string_view s, const char* font, Point p, double size, Color color, double kern) {
    kit::textFont(ctx, s, font, p, size, color, kern);
}

}  // namespace

int characterCount(std::string_view utf8) {
    // A code point has exactly one byte that isn't a continuation byte, so counting those counts
    // characters: the two bytes 0xC3 0xA9 of "é" give 1. The text isn't validated, and a letter
    // followed by a combining mark counts as 2.
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;  // every byte but a continuation byte
    }));
}

void pilotLamp(gfx::Context& ctx, Point c, double r, bool on) {
    disc(ctx, c, r, 0xE6E8EA, 0x6E7176, -90);
    for (int k = 0; k < 6; ++k) {
        const double th = radians(60.0 * k);
        // The notches run from 0.8r to 0.98r, between the lens edge at 0.72r and the rim at r, so
        // the lens drawn afterwards doesn't cover them.
        kit::line(ctx, pointAt(c, 0.8 * r, th), pointAt(c, 0.98 * r, th), 0.8, rgb(0x000000, 0.25));
    }
    if (on) {
        disc(ctx, c, 0.72 * r, 0xFF5A40, 0xB01A10, -90);
        // The hot spot fades to alpha 0 at the lens edge, leaving the red gradient beneath visible
        // there.
        radialIn(ctx, Path::circle(c, 0.72 * r), Gradient(rgb(0xFFE0C0, 0.9), rgb(0xFF3A20, 0)));
    } else {
        disc(ctx, c, 0.72 * r, 0x5A1810, 0x2A0806, -90);
    }
    radialShine(ctx, c, 0.72 * r, 0.5);
}

void batToggle(gfx::Context& ctx, Point c, double r, bool on, const char* onWord, const char* offWord) {
    disc(ctx, c, 0.92 * r, 0x8A8D92, 0x3A3C40, -90);
    ring(ctx, c, 0.92 * r, 0.6, rgb(0x000000, 0.5));

    // Hex nut with vertices left and right, flat edges top and bottom.
    Path nut;
    // Angles start straight up and grow clockwise: k = 1 gives 90°, the right vertex, while k = 0
    // and k = 5 give 30° and 330°, the two ends of the flat top edge.
    for (int k = 0; k < 6; ++k) nut.lineTo(pointAt(c, 0.72 * r, radians(30 + 60.0 * k)));
    nut.close();
    kit::shadowed(ctx, 1, 2, 0.5, [&] { linearIn(ctx, nut, twoColours(0xEEF0F2, 0x5E6166), -90); });
    kit::strokePath(ctx, nut, 0.8, rgb(0x000000, 0.55));
    for (int k = 0; k < 6; ++k) {
        const double th = radians(30 + 60.0 * k);
        kit::line(ctx, pointAt(c, 0.45 * r, th), pointAt(c, 0.7 * r, th), 0.6, rgb(0x000000, 0.25));
    }
    disc(ctx, c, 0.4 * r, 0x6A6D72, 0x1E1F21, -90);

    // y grows downwards, so subtracting lifts the tip. At r = 12 it lies 15.6 points from the
    // centre, beyond the base disc.
    const double t = on ? c.y - 1.3 * r : c.y + 1.3 * r;  // lever up when on
    Path lever;
    // The lever widens from 0.32r at the pivot to 0.44r at the tip, where the ball, 0.52r wide, is
    // drawn over its square end.
    lever.moveTo({c.x - 0.16 * r, c.y})
        .lineTo({c.x + 0.16 * r, c.y})
        .lineTo({c.x + 0.22 * r, t})
        .lineTo({c.x - 0.22 * r, t})
        .close();
    // This shadow grows with r, unlike the nut's fixed one: at r = 12 it falls 3 points with a
    // blur of 3.6.
    kit::shadowed(ctx, 0.25 * r, 0.3 * r, 0.6, [&] {
        linearIn(ctx, lever, {{0, rgb(0x6A6D72, 1)}, {0.45, rgb(0xF6F7F8, 1)}, {1, rgb(0x8A8D92, 1)}}, 0);
    });
    disc(ctx, {c.x, t}, 0.26 * r, 0xF8F9FA, 0x7A7D82, -90);
    radialShine(ctx, {c.x, t}, 0.26 * r, 0.6);

    // Given words sit further right the longer they are; the defaults have fixed places.
    const auto place = [&](const char* given, std::string_view fallback, double k, double y, double alpha) {
        const std::string_view s = given ? std::string_view(given) : fallback;
        // x is the centre of the word, so each character moves it 0.13r further to keep the left
        // end off the lever. At r = 12 a given word of 4 characters sits 13.8 + 6.24 = 20.04
        // points right of c. A given "ON" lands at 1.41r, not at the default's 1.25r, because k
        // counts only for the fallback.
        const double x = given ? c.x + 1.15 * r + 0.13 * r * characterCount(s) : c.x + k * r;
        word(ctx, s, "AvenirNextCondensed-DemiBold", {x, y}, 0.55 * r, rgb(0xE8E4D8, alpha), 0.5);
    };
    // The words sit level with the two ends of the lever's travel, and the one for the current
    // state is the brighter.
    place(onWord, "ON", 1.25, c.y - r, on ? 0.95 : 0.45);
    place(offWord, "OFF", 1.35, c.y + r, on ? 0.45 : 0.95);
}

void rocker(gfx::Context& ctx, Point c, double r, bool on, int colour, const char* onWord, const char* offWord) {
    const Rect B{c.x - 0.7 * r, c.y - 1.1 * r, 1.4 * r, 2.2 * r};
    const Rect U{B.x, B.y, B.w, 1.1 * r}, D{B.x, c.y, B.w, 1.1 * r};
    // The negative inset enlarges the plate by 2 points on each side, which leaves a dark frame
    // round the two halves at any scale.
    kit::fillPath(ctx, Path::roundedRect(B.inset(-2, -2), 3), rgb(0x0A0A0A, 1));
    if (on) {
        linearIn(ctx, Path::rect(U), twoColours(mix(colour, 0xFFFFFF, 0.25), colour), -90);
        linearIn(ctx, Path::rect(D), twoColours(mix(colour, 0x000000, 0.5), mix(colour, 0x000000, 0.7)), -90);
    } else {
        linearIn(ctx, Path::rect(D), twoColours(0x2A2A2C, 0x161617), -90);
        linearIn(ctx, Path::rect(U), twoColours(0x3A3A3D, 0x1E1E20), -90);
    }
    const char* given = on ? onWord : offWord;
    // Only the word for the current state is drawn, so each word falls back to its default
    // separately.
    const std::string_view s = given ? std::string_view(given) : (on ? "I" : "O");
    const int n = characterCount(s);
    // A width of 1.75r is shared among the characters, capped at 0.8r: 2 characters still get
    // 0.8r, 4 get 0.4375r, or 5.25 points at r = 12. The first branch also takes an empty word, so
    // n is never 0 in the division.
    const double size = n < 2 ? 0.8 * r : std::min(1.75 * r / n, 0.8 * r);
    word(ctx, s, "AvenirNext-Bold", {c.x, on ? c.y - 0.55 * r : c.y + 0.55 * r}, size, rgb(on ? 0xFFFFFF : 0x8A8A8A, 1),
         0);
}

void litButton(gfx::Context& ctx, Point c, double r, bool on, int colour, bool litIn, const char* label) {
    const Rect F = litIn ? Rect{c.x - 1.25 * r, c.y - 0.62 * r, 2.5 * r, 1.24 * r}
                         : Rect{c.x - 0.85 * r, c.y - 0.85 * r, 1.7 * r, 1.7 * r};
    kit::shadowed(ctx, 1.5, 3, 0.6,
                      [&] { kit::fillPath(ctx, Path::roundedRect(F.inset(-2, -2), 3), rgb(0x0A0A0A, 1)); });
    const Path face = Path::roundedRect(F, 2.5);
    if (on) {
        radialIn(ctx, face,
                 {{0, rgb(mix(colour, 0xFFFFFF, 0.6), 1)},
                  {0.55, rgb(colour, 1)},
                  {1, rgb(mix(colour, 0x000000, 0.25), 1)}});
    } else {
        linearIn(ctx, face, twoColours(0x4A4B4F, 0x1E1F21), -90);
    }
    // The gloss comes after the face in both states, because the opaque face would hide it.
    linearIn(ctx, Path::rect({F.x, F.y, F.w, 0.45 * F.h}), Gradient(rgb(0xFFFFFF, 0.22), rgb(0xFFFFFF, 0)), -90);
    if (!litIn) return;
    const std::string_view s = label ? std::string_view(label) : "IN";
    const int n = characterCount(s);
    // Up to 3 characters keep the full size. Longer labels shrink, 4 to 0.565r and 6 to 0.41r, and
    // the constant 0.1r keeps the size from falling in full proportion to the length.
    const double size = n < 4 ? 0.62 * r : 0.1 * r + 1.86 * r / n;
    word(ctx, s, "AvenirNext-Bold", c, size, on ? rgb(0x1A1A1A, 0.85) : rgb(0x8A8A8A, 1), 1.2);
}

void roundPush(gfx::Context& ctx, Point c, double r, bool on, int colour) {
    // Only the rim is drawn inside the shadow; the cap comes after it and so casts none.
    kit::shadowed(ctx, 1.5, 3, 0.7, [&] { disc(ctx, c, r, 0xE8EAEC, 0x6E7176, -90); });
    if (on) {
        disc(ctx, c, 0.78 * r, mix(colour, 0xFFFFFF, 0.45), colour, -90);
        radialIn(ctx, Path::circle(c, 0.78 * r), Gradient(rgb(0xFFFFFF, 0.7), rgb(colour, 0)));
    } else {
        disc(ctx, c, 0.78 * r, 0x3A3B3E, 0x16171A, -90);
    }
    radialShine(ctx, c, 0.78 * r, 0.3);
}

void slideSwitch(gfx::Context& ctx, Point c, double r, bool on, int colour) {
    const Path slot = Path::roundedRect({c.x - 1.1 * r, c.y - 0.45 * r, 2.2 * r, 0.9 * r}, 0.45 * r);
    kit::fillPath(ctx, slot, rgb(on ? mix(colour, 0x000000, 0.3) : 0x0E0E10, 1));
    kit::strokePath(ctx, slot, 1, rgb(0x000000, 0.6));
    // The knob moves right when on. Its radius of 0.52r exceeds the slot's half height of 0.45r,
    // and it reaches 1.17r from the centre against the slot's 1.1r, so it overhangs by 0.07r both
    // ways.
    const Point knob{on ? c.x + 0.65 * r : c.x - 0.65 * r, c.y};
    kit::shadowed(ctx, 1, 2, 0.6, [&] { disc(ctx, knob, 0.52 * r, 0xF2F3F4, 0x8A8D92, -90); });
}

void lightRing(gfx::Context& ctx, Point c, double r, bool on, int colour) {
    disc(ctx, c, r, 0x2C2D30, 0x0C0C0D, -90);
    ring(ctx, c, 0.72 * r, 0.22 * r, on ? rgb(colour, 1) : rgb(0x3A3A3D, 0.8));
    disc(ctx, c, 0.5 * r, 0x232426, 0x111113, -90);
    // Drawn last and out to 0.6r, past the central disc of 0.5r, so the glow tints that disc;
    // painted earlier, the disc would cover most of it.
    if (on) radialIn(ctx, Path::circle(c, 0.6 * r), Gradient(rgb(colour, 0.35), rgb(colour, 0)));
}

}  // namespace zul::ui::hw::detail
