/*
 * Paints the round VU dial in layers, back to front: shadowed bezel, inner ring, face, scale,
 * needle, hub, gloss and rim. The face number picks one fixed set of colours, and every size is a
 * multiple of the radius, so the dial scales as a whole. Scale marks and needle share one angle
 * function, roundVuAngle, so a reading of 0 dB falls exactly on the 0 mark. Nothing is kept
 * between calls, and the clips and the needle's shadow end with their SaveState blocks.
 */
#include <string>

#include "core/draw/controls/primitives.h"
#include "core/draw/meters/dial_layers.h"
#include "core/draw/meters/dial_scale.h"
#include "core/draw/meters/round_dials.h"
#include "core/draw/meters/vu_dial.h"
#include "platform/gfx/context.h"

namespace zul::ui::kit {

using zul::gfx::Context;
using zul::gfx::Gradient;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::SaveState;
namespace dial = zul::ui::dial;

namespace {

struct RoundFace {
    dial::FaceStops stops;
    int ink, red, needle;
    Point relativeCentre;
};

const RoundFace& roundFace(int face) {
    static constexpr RoundFace kBlack{
        {3, {0, 0.6, 1}, {0x2A2016, 0x15110C, 0x080706}}, 0xFFC46A, 0xFF5A3C, 0xFFE2B0, {0, 0.3}};
    static constexpr RoundFace kBlue{
        {4, {0, 0.4, 0.75, 1}, {0xD8F7FF, 0x8FE3FB, 0x3FC1EE, 0x1586C0}}, 0x06283A, 0xB02A20, 0x111111, {0, 0.3}};
    static constexpr RoundFace kCream{
        {3, {0, 0.6, 1}, {0xFBEFC9, 0xEBD39A, 0xC9A867}}, 0x1A1408, 0xB02A20, 0x111111, {0, 0.35}};
    return face == 5 ? kBlack : face == 4 ? kBlue : kCream;
}

}  // namespace

// From the sweep, −20 dB gives −40°, 0 dB gives 80 · 0.6857 − 40 = 14.9° and +3 dB gives +40°; the
// pins stop the needle at −42.4° and 43.2°.
double roundVuAngle(float v) {
    return 80.0 * vuPosition(v, false) - 40.0;  // the VU law and its −0.03..1.04 pins, over an 80° sweep
}

void drawRoundVU(zul::gfx::Context& ctx, Point c, double r, float value, int face, std::string_view label) {
    const double u = r / 60, rf = 0.86 * r;
    const RoundFace& look = roundFace(face);
    const zul::gfx::Color ink = rgb(look.ink, 1), red = rgb(look.red, 1);

    const Path caseOutline = Path::circle(c, r);
    shadowed(ctx, 3 * u, 8 * u, 0.6, [&] { fillRoundBezel(ctx, caseOutline); });
    strokePath(ctx, caseOutline, 0.8 * u, rgb(0x000000, 0.45));
    ctx.fillLinearGradient(Gradient(rgb(0x2A2B2E, 1), rgb(0x9FA1A6, 1)), Path::circle(c, 0.9 * r), -90);
    const Path faceOutline = Path::circle(c, rf);
    ctx.fillRadialGradient(look.stops.gradient(), faceOutline, look.relativeCentre);

    // The pivot lies below the centre but inside the face, and the arc's top comes out 1.04 − 0.66
    // = 0.38 of rf above the centre.
    const Point pivot{c.x, c.y + 0.66 * rf};
    const double R = 1.04 * rf;
    const auto theta = [](double db) { return radians(roundVuAngle(static_cast<float>(db))); };
    {
        SaveState s(ctx);
        ctx.clip(faceOutline);
        strokePath(ctx, dial::arcThrough(pivot, R, -20, 0, 60, theta), 1.1 * u, ink);
        strokePath(ctx, dial::arcThrough(pivot, R + 1.6 * u, 0, 3, 20, theta), 4 * u, red);
        static constexpr int kMarks[] = {-20, -10, -7, -5, -3, -1, 0, 1, 3};
        for (int db : kMarks) {
            const zul::gfx::Color col = db > 0 ? red : ink;
            dial::tick(ctx, pivot, theta(db), R, R + (db == 0 ? 8 : 6) * u, 1.1 * u, col);
            // These marks keep their tick but get no number, which leaves room for their
            // neighbours' numbers.
            if (db == -7 || db == -1 || db == 1) continue;
            text(ctx, dial::dbLabel(db > 0 ? db : -db, db > 0), pointAt(pivot, R + 11 * u, theta(db)), 8 * u, col,
                 db == 0, 0.1);
        }
        text(ctx, label, {c.x, c.y + 0.22 * rf}, 10 * u, ink, true, 1.4 * u);
        // The shadow stays set until the block ends, so the needle has to be the last thing drawn
        // in it.
        ctx.setShadow(1.5 * u, -2 * u, 2 * u, rgb(0x000000, 0.35));
        dial::tick(ctx, pivot, theta(value), 0.12 * R, R + 9 * u, 1.4 * u, rgb(look.needle, 1));
    }
    // Drawn after the needle so that the hub lies over its lower end.
    fillOval(ctx, pivot, 5.5 * u, 0x2C2D31, 0x0B0B0C, -90);
    {
        SaveState s(ctx);
        ctx.clip(faceOutline);
        ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, face == 5 ? 0.12 : 0.24), rgb(0xFFFFFF, 0)),
                               Path::ellipse({c.x - 1.1 * rf, c.y - 1.5 * rf, 2.2 * rf, 1.6 * rf}), 90);
    }
    strokePath(ctx, faceOutline, u, rgb(0x000000, 0.6));
}

}  // namespace zul::ui::kit
