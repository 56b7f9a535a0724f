/*
 * Paints two worn plate bodies from a seed. Both go through agedBase, which lays the shadowed
 * fill, then clips to the plate and runs the caller's detail inside that clip; outlines and screws
 * follow once the clip is gone. Random values are drawn in a fixed order from a generator seeded
 * per call, so equal inputs repeat the same wear, and adding or removing one draw changes all the
 * wear that follows it.
 */
#include "core/draw/faceplates/aged_plates.h"

#include <algorithm>
#include <cmath>

#include "core/document/skins.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/photo_screws.h"
#include "core/draw/faceplates/random.h"
#include "core/draw/faceplates/wear.h"
#include "core/face/brick.h"

namespace zul::ui::hw {

using gfx::Color;
using gfx::Path;
using gfx::Point;
using gfx::Rect;
using kit::rgb;

namespace {

// Rounds down, and gives 0 for anything below 1 or not a number. The cap keeps the cast within
// int: a 400 × 200 plate over 5200 gives 15.
int count(double v) {
    return v >= 1 ? static_cast<int>(std::min(v, 1e7)) : 0;
}

// Shadowed fill, then inside the plate's clip a three-stop vertical base (light at the top),
// fine horizontal lines and the body's own detail.
template <class Detail>
void agedBase(gfx::Context& c, const Path& path, const Rect& plate, int colour, double lighten, double mid,
              double darken, double lineAlpha, Detail&& detail) {
    // Comes before the clip, which would cut off the shadow outside the plate.
    kit::shadowed(c, 4, 12, 0.85, [&] { kit::fillPath(c, path, rgb(colour, 1)); });
    gfx::SaveState saved(c);
    c.clip(path);
    const gfx::Gradient base{
        {0, rgb(mix(colour, 0xFFFFFF, lighten), 1)}, {mid, rgb(colour, 1)}, {1, rgb(mix(colour, 0x000000, darken), 1)}};
    c.fillLinearGradient(base, Path::rect(plate), -90);
    c.setFillColor(rgb(0xFFFFFF, lineAlpha));
    for (double yy = plate.y; yy < plate.maxY(); yy += 2) c.fillRect({plate.x, yy, plate.w, 1});
    detail();
}

// Slotted screws 17 in from the corners, each turned its own way, when the skin shows screws.
void agedScrews(gfx::Context& c, const Rect& p, const ui::Skin& skin) {
    // Plate style 9 gets screws even when the skin's own flag is off.
    if (!skin.screws && skin.plateStyle != 9) return;
    const double kDeg = kit::radians(1);
    photo::slottedScrew(c, {p.x + 17, p.y + 17}, 14, -28 * kDeg);
    photo::slottedScrew(c, {p.maxX() - 17, p.y + 17}, 14, 42 * kDeg);
    photo::slottedScrew(c, {p.x + 17, p.maxY() - 17}, 14, 18 * kDeg);
    photo::slottedScrew(c, {p.maxX() - 17, p.maxY() - 17}, 14, -54 * kDeg);
}

}  // namespace

void drawDistressed(gfx::Context& c, const Rect& plate, double r, const ui::Brick& brick, const ui::Skin& skin,
                    std::uint32_t seed) {
    const double x = plate.x, y = plate.y, w = plate.w, h = plate.h;  // not a structured binding: clang 14 cannot capture one
    const Path path = Path::roundedRect(plate, r);
    agedBase(c, path, plate, brick.color, 0.08, 0.5, 0.32, 0.015, [&] {
        softBlotch(c, {x + 0.22 * w, y + 0.55 * h}, 0.45 * w, 0.45 * h, 0x000000, 0.32);
        softBlotch(c, {x + 0.78 * w, y + 0.58 * h}, 0.45 * w, 0.45 * h, 0x000000, 0.32);

        // The unsigned product wraps, which is well defined. The added constant differs from the
        // one in drawStudioAged, so one seed starts the two bodies differently.
        XorShift32 rng(seed * 0x9E3779B1u + 0x51EDu);
        auto u = [&rng] { return rng.uniform(10000); };
        const Point corners[] = {{x + 0.015 * w, y + 0.03 * h},
                                 {x + 0.985 * w, y + 0.04 * h},
                                 {x + 0.02 * w, y + 0.96 * h},
                                 {x + 0.98 * w, y + 0.95 * h},
                                 {x + 0.31 * w, y},
                                 {x + 0.69 * w, y + h}};
        // The positions scale with the plate but the radii do not. The last two points lie on the
        // top and bottom edges, where the clip removes the outer half.
        for (const Point& at : corners) {
            const double radius = 14 + 10 * u();
            softBlotch(c, at, radius, radius, 0xD7DCE6, 0.3);
        }

        const int n = count(w * h / 5200);
        for (int i = 0; i < n; ++i) {
            // Braces evaluate left to right, so x always takes its random value before y; plain
            // function arguments would not promise that.
            const Point p{x + u() * w, y + u() * h};
            const double kind = u();
            const double u4 = u();
            // With u4 from 0 to 1, the three groups lean -12° to -4°, 14° to 22° and 70° to 80°.
            // The same kind makes the first two light and the steep one dark.
            const double degrees = kind < 0.4 ? 8 * u4 - 12 : kind < 0.75 ? 8 * u4 + 14 : 10 * u4 + 70;
            const double length = 40 + 220 * u();
            // Only the light branch takes another random value, so a light scratch uses six and a
            // dark one five.
            const Color colour = kind < 0.75 ? rgb(0xDCE1EB, 0.07 + 0.06 * u()) : rgb(0x000000, 0.22);
            const double a = kit::radians(degrees);
            // Subtracting the sine makes positive angles rise, as y grows downwards.
            kit::line(c, p, {p.x + length * std::cos(a), p.y - length * std::sin(a)}, 0.6, colour);
        }
    });

    kit::strokePath(c, path, 1, rgb(0x444954, 1));
    // The radius shrinks with the inset to keep the corners parallel, but not below 1.
    kit::strokePath(c, Path::roundedRect(plate.inset(1, 1), std::max(1.0, r - 1)), 1, rgb(0xD2D7E1, 0.2));
    // Stops r short of both sides, where the rounded corners begin.
    kit::line(c, {x + r, y + 1}, {x + w - r, y + 1}, 1, rgb(0xDCE1EB, 0.34));
    agedScrews(c, plate, skin);
}

void drawStudioAged(gfx::Context& c, const Rect& plate, double r, const ui::Brick& brick, const ui::Skin& skin,
                    std::uint32_t seed) {
    const double x = plate.x, y = plate.y, w = plate.w, h = plate.h;  // not a structured binding: clang 14 cannot capture one
    const Path path = Path::roundedRect(plate, r);
    agedBase(c, path, plate, brick.color, 0.07, 0.52, 0.3, 0.016, [&] {
        XorShift32 rng(seed * 0x9E3779B1u + 0xA19CEu);
        auto u = [&rng] { return rng.uniform(100000); };
        const int grain = count(w * h / 300);
        for (int i = 0; i < grain; ++i) {
            c.setFillColor(u() > 0.5 ? rgb(0xFFFFFF, 0.025) : rgb(0x000000, 0.09));
            // Taken in its own statement, which fixes x before y in the random order.
            const double gx = x + u() * w;
            c.fillRect({gx, y + u() * h, 1.5, 1});
        }

        // Wear grows with the control: a radius of 20 gives a spot of 48.
        for (const ui::Ctl& ctl : brick.ctls) patinaSpot(c, ctl.c, 2.4 * ctl.r, 0.2);
        patinaSpot(c, brick.powerPt, 40, 0.18);

        edgeChips(c, rng, plate, count((w + h) / 30), {8, 1.6, 0.1, 0.16});

        const int n = count(w * h / 9000);
        for (int i = 0; i < n; ++i) {
            const Point p{x + u() * w, y + u() * h};
            const double length = 12 + 48 * u();
            // Stays within 0.4 radians, about 23°, either side of horizontal.
            const double a = 0.8 * (u() - 0.5);
            // Both are drawn whichever colour is chosen, so each scratch uses six values.
            const double kind = u(), u6 = u();
            const Color colour = kind > 0.35 ? rgb(0xDCE2EB, 0.06 + 0.11 * u6) : rgb(0x000000, 0.18 + 0.15 * u6);
            kit::line(c, p, {p.x + length * std::cos(a), p.y + length * std::sin(a)}, 0.75, colour);
        }
    });

    kit::strokePath(c, path, 1, rgb(0x3C414D, 1));
    kit::line(c, {x + r, y + 1}, {x + w - r, y + 1}, 1, rgb(0xFFFFFF, 0.22));
    kit::line(c, {x + r, y + h - 1}, {x + w - r, y + h - 1}, 1, rgb(0x000000, 0.85));
    agedScrews(c, plate, skin);
}

}  // namespace zul::ui::hw
