/*
 * Draws one vertical ear strip in a named style, as layers laid over one another in a fixed order.
 * The style name is matched twice, first for a body finish with its colours and then for the
 * hardware on top, so a new style may need an entry in both places as well as in the list of
 * names. The body goes down as a fill that casts the shadow, then come the clipped finish, the
 * outline and highlight, and last the slots, screws, handle or photo texture. Nothing is kept
 * between calls.
 */
#include "core/draw/faceplates/rack_ears.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/draw/controls/photo.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/phillips.h"
#include "core/draw/faceplates/photo_ears.h"
#include "core/draw/faceplates/plate_finishes.h"
#include "core/draw/faceplates/wear.h"

namespace zul::ui::hw {

using gfx::Path;
using gfx::Rect;
using kit::rgb;

namespace {

enum class Finish { Brushed, Chrome, Wood, Carbon, Hammertone };

// The body finish of a style and its first / middle / last colours.
struct EarBody {
    Finish finish;
    // Brushed reads these as bottom, middle and top; chrome runs left to right and uses first
    // twice; hammertone passes on only first and last. The middle is also the flat fill that casts
    // the shadow, so wood and carbon need it although their finishes ignore all three.
    int first, middle, last;
};

EarBody earBody(std::string_view style, int colour) {
    // A channel of 128 gives light 141 (115.2 + 25.5, rounded), base 115 and dark 90.
    const int light = scaleChannels(colour, 0.9, 25.5), base = scaleChannels(colour, 0.9),
              dark = scaleChannels(colour, 0.7);
    if (style == "BLACK ANODIZED") return {Finish::Brushed, 0x2A2B2E, 0x18191B, 0x0C0C0D};
    if (style == "CHROME") return {Finish::Chrome, 0xF4F5F6, 0x9A9DA2, 0x5A5D62};
    if (style == "SILVER") return {Finish::Brushed, 0xE2E3E5, 0xB8BABE, 0x8A8D92};
    if (style == "GOLD") return {Finish::Brushed, 0xF2D88A, 0xC9A44A, 0x7A5A1E};
    if (style == "WOOD") return {Finish::Wood, base, base, base};
    if (style == "CARBON") return {Finish::Carbon, base, base, base};
    if (style == "HAMMERTONE") return {Finish::Hammertone, 0x5A6068, base, 0x3A3F46};
    // Styles that differ only in their hardware, such as ONE SCREW or HANDLES, also end here and
    // take their tone from colour.
    return {Finish::Brushed, light, base, dark};
}

// Carbon weave: 4 × 2 cells on a 4-point grid anchored to the panel, alternating by column and row.
void carbonWeave(gfx::Context& c, const Rect& rect) {
    c.setFillColor(rgb(0x141414, 1));
    c.fillRect(rect);
    forRows(rect.y, rect.maxY(), 4, [&](double y) {
        forRows(rect.x, rect.maxX(), 4, [&](double x) {
            // fmod keeps the sign of its first argument, so an odd negative sum gives -1; the test
            // against 0 catches that where a test for 1 would not.
            const bool odd = std::fmod(std::trunc(y / 4) + std::trunc(x / 4), 2) != 0;
            c.setFillColor(rgb(odd ? 0x2C2C2C : 0x060606, 0.8));
            // Each cell fills the upper 2 of its 4 points, leaving the base tone below; cells that
            // run past the rect are cut by the clip set in paintFinish.
            c.fillRect({x, y, 4, 2});
        });
    });
}

void paintFinish(gfx::Context& c, const Path& body, const Rect& rect, const EarBody& k, std::uint32_t seed, int side) {
    gfx::SaveState saved(c);
    c.clip(body);
    switch (k.finish) {
        case Finish::Brushed:
            kit::rack::brushedPlate(c, body, rect, k.first, k.middle, k.last, seed ^ 0x55u, 0.6);
            break;
        case Finish::Chrome:
            c.fillLinearGradient(
                {{0, rgb(k.first, 1)}, {0.45, rgb(k.middle, 1)}, {0.55, rgb(k.first, 1)}, {1, rgb(k.last, 1)}},
                Path::rect(rect), 0);
            break;
        case Finish::Wood:
            // Adding side gives the two ears of one brick different grain from the same seed.
            woodFinish(c, rect, seed * 13u + static_cast<std::uint32_t>(side));
            break;
        case Finish::Carbon:
            carbonWeave(c, rect);
            break;
        case Finish::Hammertone:
            twoColourFill(c, rect, k.first, k.last);
            speckle(c, rect, seed ^ 0x77u, 12, 0.1, 1.8);
            break;
    }
}

// Dark slotted plate with fine lines, two glows on the edge facing the panel and two oblong slots.
void heavySlotted(gfx::Context& c, const Path& body, const Rect& r, int side) {
    {
        gfx::SaveState saved(c);
        c.clip(body);
        c.fillLinearGradient({{0, rgb(0x272B33, 1)}, {0.52, rgb(0x181B20, 1)}, {1, rgb(0x101216, 1)}}, Path::rect(r),
                             -90);
        c.setFillColor(rgb(0xFFFFFF, 0.015));
        forRows(r.y, r.maxY(), 2, [&](double y) { c.fillRect({r.x, y, r.w, 1}); });
        const gfx::Gradient glow = photo::makeGrad({{0, rgb(0xC8CDD7, 0.22)}, {1, rgb(0xC8CDD7, 0)}});
        // The edge facing the panel is the right one on a left ear; the clip to the body cuts off
        // the half of each glow beyond it.
        const double gx = side == 0 ? r.maxX() : r.x;
        for (const double gy : {r.y + 0.22 * r.h, r.y + 0.8 * r.h}) {
            c.drawRadialGradient(glow, {gx, gy}, 0, {gx, gy}, 12, gfx::Extend::None);
        }
    }
    // Drawn after the clip has been restored, which would otherwise cut away the part of the
    // stroke outside the body.
    kit::strokePath(c, body, 1, rgb(0x07080A, 1));
    kit::line(c, {r.x + 2, r.y + 0.8}, {r.maxX() - 2, r.y + 0.8}, 1, rgb(0xFFFFFF, 0.16));

    // The inset stops growing at 22, from a height of about 122 on. At height 100 it is 18, so the
    // slots centre 18 and 82 below the top.
    const double inset = std::min(0.18 * r.h, 22.0);
    const double sx = r.midX() - 8.5;
    for (const double top : {r.y + inset - 5, r.maxY() - inset - 5}) {
        const Path slot = Path::roundedRect({sx, top, 17, 10}, 5);
        kit::fillPath(c, slot, rgb(0x050608, 1));
        kit::strokePath(c, slot, 1, rgb(0xD2D7E1, 0.22));
        kit::line(c, {sx + 3, top + 1.5}, {sx + 14, top + 1.5}, 1, rgb(0x000000, 0.9));
    }
}

// A chrome handle bar between two Phillips screws 8 points inside the ends.
void handles(gfx::Context& ctx, const Rect& r) {
    // The bar is 28 shorter than the ear, so at 28 or less nothing would be left of it and only
    // the screws are drawn.
    if (r.h > 28) {
        const Path bar = Path::roundedRect({r.midX() - 7, r.y + 14, 14, r.h - 28}, 7);
        kit::shadowed(ctx, 3, 5, 0.7, [&] {
            ctx.fillLinearGradient({{0, rgb(0xF2F3F4, 1)}, {0.5, rgb(0x9A9DA2, 1)}, {1, rgb(0xD8DADD, 1)}}, bar, 0);
        });
        kit::strokePath(ctx, bar, 0.8, rgb(0x000000, 0.45));
    }
    drawPhillips(ctx, {r.midX(), r.y + 8}, 3);
    drawPhillips(ctx, {r.midX(), r.maxY() - 8}, 3);
}

// A Phillips screw in an oblong slot, the screw 1.5 right of the slot's centre.
void slotScrew(gfx::Context& ctx, const Rect& r, double slotTop) {
    const Path slot = Path::roundedRect({r.midX() - 6, slotTop, 12, 7}, 3.5);
    kit::fillPath(ctx, slot, rgb(0x050505, 0.9));
    kit::strokePath(ctx, slot, 0.6, rgb(0xFFFFFF, 0.15));
    drawPhillips(ctx, {r.midX() + 1.5, slotTop + 3.5}, 3);
}

// Screw pairs 60 apart at the middle of each of n rows; one screw (30 above the
// middle) on an ear under 120 high; "ONE SCREW" one at the middle of the first row.
void slotScrews(gfx::Context& ctx, const Rect& r, bool oneScrew) {
    const int n = earScrewRows(r.h);
    for (int i = 0; i < n; ++i) {
        // A height of 200 gives two rows with middles at 50 and 150, hence screws at 20, 80, 120
        // and 180.
        const double t = r.y + (i + 0.5) * r.h / n;
        slotScrew(ctx, r, (oneScrew ? t : t - 30) - 3.5);
        // Leaves the whole function, not just this row: ONE SCREW stays at one screw however many
        // rows the ear has.
        if (r.h < 120 || oneScrew) return;
        slotScrew(ctx, r, t + 30 - 3.5);
    }
}

}  // namespace

std::span<const char* const> rackEarStyles() {
    static const std::array<const char*, 15> kStyles{
        "BRUSHED",         "BLACK ANODIZED",    "WOOD",      "CHROME",  "SILVER",        "GOLD",
        "CARBON",          "HAMMERTONE",        "ONE SCREW", "HANDLES", "HEAVY SLOTTED", "STUDIO RACK EAR",
        "ENAMEL RACK EAR", "GUNMETAL RACK EAR", "NONE"};
    return kStyles;
}

int earScrewRows(double height) {
    const double n = std::round(height / 100);
    // A NaN height fails the comparison and gives 1. The cap comes before the cast because
    // converting a double beyond the range of int is undefined.
    return n > 1 ? static_cast<int>(std::min(n, 1e5)) : 1;
}

void drawSideEar(gfx::Context& c, const Rect& rect, std::string_view style, int colour, std::uint32_t seed, int side) {
    const Path body = Path::roundedRect(rect, 2);
    const EarBody k = earBody(style, colour);

    // Only this flat fill casts the shadow; the finish then covers it, so its many strokes cast
    // none of their own.
    kit::shadowed(c, 2, 6, 0.6, [&] { kit::fillPath(c, body, rgb(k.middle, 1)); });
    paintFinish(c, body, rect, k, seed, side);
    kit::strokePath(c, body, 1, rgb(0x000000, 0.5));
    kit::strokePath(c, Path::roundedRect(rect.inset(1, 1), 1.5), 0.6, rgb(0xFFFFFF, 0.12));

    // The photo ears get fixed colours, so colour and seed affect only the body already painted
    // beneath them.
    if (style == "STUDIO RACK EAR") {
        photo::m76b::rackEar(c, rect, side, 0x242931, 761976);
    } else if (style == "ENAMEL RACK EAR") {
        photo::brit73::rackEar(c, rect, side, 0x374A5E, 10731970);
    } else if (style == "GUNMETAL RACK EAR") {
        photo::g4000::rackEar(c, rect, side, 0x5C6169);
    } else if (style == "HEAVY SLOTTED") {
        heavySlotted(c, body, rect, side);
    } else if (style == "HANDLES") {
        handles(c, rect);
    } else {
        slotScrews(c, rect, style == "ONE SCREW");
    }
}

}  // namespace zul::ui::hw
