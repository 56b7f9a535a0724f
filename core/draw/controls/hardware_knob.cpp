/*
 * Paints one hardware knob body per call. drawHardwareKnob bundles centre, radius and value angle
 * into a Body, lays down a shadowed black disc and hands over to the function of the chosen style.
 * Each style function paints from back to front over that disc, so the order of its calls decides
 * what stays visible. Only the parts placed by the value angle turn with the knob; gradients and
 * shines stay put, as if lit from a fixed place.
 */
#include "core/draw/controls/hardware_knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/controls/hw_body.h"
#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::hw {
namespace {

using namespace gfx;
using kit::rgb;

constexpr double kTau = 2 * std::numbers::pi;

struct Body : KnobBody {
    // A raised brushed-aluminium cap: a shadowed rim disc, the brushed face and its edge ring.
    void brushedCap(gfx::Context& ctx, double dy, double blur, double alpha, double rim, int rimFrom, int rimTo,
                    double face, int dark, int light, double edgeWidth, double edgeAlpha) const {
        // Only the rim disc is painted inside the shadow, so the face and edge ring laid over it
        // cast none. dy, blur, rim and face scale with r, but edgeWidth is in points and stays
        // equally thin on every size.
        kit::shadowed(ctx, dy * r, blur * r, alpha, [&] { disc(ctx, c, rim * r, rimFrom, rimTo, -90); });
        brushedDisc(ctx, c, face * r, dark, light);
        ring(ctx, c, face * r, edgeWidth, black(edgeAlpha));
    }
};

void aluminumSkirt(gfx::Context& ctx, const Body& b) {
    disc(ctx, b.c, b.r, 0x2E2F32, 0x060607, -90);
    knurl(ctx, b.c, b.r, 44, 0.2 * b.r, black(0.7), white(0.12));
    b.brushedCap(ctx, 0.05, 0.15, 0.6, 0.74, 0xD8DADD, 0x7A7D82, 0.72, 0x8C8F94, 0xF4F5F6, 0.8, 0.45);
    // Two strokes at one angle read as a single pointer: dark on the bright cap, then light on the
    // dark skirt beyond the 0.74r rim. The floors keep them visible on small knobs: at r = 10 the
    // first would be 0.6 wide and is drawn 1.2 wide.
    b.pointer(ctx, 0.1, 0.66, std::max(0.06 * b.r, 1.2), rgb(0x1A1A1A, 0.85));
    b.pointer(ctx, 0.76, 0.97, std::max(0.07 * b.r, 1.4), rgb(0xF2F2EE, 1));
}

void flutedBakelite(gfx::Context& ctx, const Body& b) {
    // The radius swings between 0.86r and r with crests every 20°, starting straight up. The angle
    // does not include thetaV, so the flutes stand still and only the pointer turns.
    const Path flutes = b.outline(180, [](double phi) { return 0.93 + 0.07 * std::cos(18 * phi); });
    ctx.fillLinearGradient(Gradient(rgb(0x4A3A30, 1), rgb(0x0E0A08, 1)), flutes, -90);
    // Phase 0.5 puts these lines at 10°, 30° and so on, in the valleys of the 18 flutes. Their
    // count must match the outline's.
    b.lines(ctx, 18, 0.7, 0.95, 1.0, black(0.45), 0.5);
    disc(ctx, b.c, 0.68 * b.r, 0x3A2C24, 0x120C09, -90);
    radialShine(ctx, b.c, 0.68 * b.r, 0.3);
    radialShine(ctx, b.c, 0.95 * b.r, 0.1);
    b.pointer(ctx, 0.2, 0.92, std::max(0.08 * b.r, 1.6), rgb(0xF4EEDC, 1));
}

void chromeSilver(gfx::Context& ctx, const Body& b) {
    disc(ctx, b.c, b.r, 0xE8EAEC, 0x5E6166, -90);
    knurl(ctx, b.c, b.r, 56, 0.13 * b.r, black(0.35), white(0.5));
    brushedDisc(ctx, b.c, 0.84 * b.r, 0x9A9DA2, 0xFAFBFC);
    ring(ctx, b.c, 0.84 * b.r, 0.8, black(0.35));
    b.pointer(ctx, 0.12, 0.8, std::max(0.07 * b.r, 1.4), rgb(0x141414, 1));
}

void flutedAluminum(gfx::Context& ctx, const Body& b) {
    const Path flutes = b.outline(200, [](double phi) { return 0.95 + 0.05 * std::cos(24 * phi); });
    ctx.fillLinearGradient(Gradient(rgb(0x3A3B3E, 1), rgb(0x050506, 1)), flutes, -90);
    b.lines(ctx, 24, 0.66, 0.96, 1.1, black(0.5), 0.5);
    radialShine(ctx, b.c, 0.95 * b.r, 0.12);
    // Drawn before the cap so that the cap's shadow can fall on the pointer's inner end.
    b.pointer(ctx, 0.68, 0.97, std::max(0.07 * b.r, 1.6), rgb(0xF2F2EE, 1));
    b.brushedCap(ctx, 0.04, 0.12, 0.7, 0.58, 0xD8DADD, 0x6A6D72, 0.56, 0x7E8186, 0xF6F7F8, 0.8, 0.5);
}

void blackKnurled(gfx::Context& ctx, const Body& b) {
    disc(ctx, b.c, b.r, 0x2C2D30, 0x040405, -90);
    // The ridges run inwards to 0.74r; the dark ring and the 0.72r cap that follow cover their
    // inner ends.
    knurl(ctx, b.c, b.r, 64, 0.26 * b.r, black(0.75), white(0.1));
    ring(ctx, b.c, 0.73 * b.r, 1.0, black(0.8));
    kit::shadowed(ctx, 0.03 * b.r, 0.1 * b.r, 0.6, [&] { disc(ctx, b.c, 0.72 * b.r, 0x3A3B3E, 0x0C0C0D, -90); });
    ctx.fillRadialGradient(Gradient(white(0.22), white(0)), Path::circle(b.c, 0.7 * b.r), {-0.35, 0.45});
    ring(ctx, b.c, 0.71 * b.r, 0.6, white(0.1));
    b.pointer(ctx, 0.3, 0.7, std::max(0.075 * b.r, 1.6), rgb(0xF4F2EC, 1));
}

// Seven scallops that turn with the value: full-radius lobes at θv + k·P, each
// spanning 0.28 of the period P, parabolic dips to 0.8r halfway between.
void scallopedAluminum(gfx::Context& ctx, const Body& b) {
    constexpr double P = kTau / 7, H = P / 2, w = 0.72 * H;
    const Path outline = b.outline(280, [&](double phi) {
        // thetaV can exceed phi, and fmod keeps the sign of a negative argument. Adding ten full
        // turns, which is 70 whole periods, makes the argument positive without moving the lobes.
        const double d = std::fmod(phi - b.thetaV + 10 * kTau, P);
        // a is the angular distance from the middle of the nearest dip. At phi = thetaV, d is 0
        // and a is H, giving radius 1; half a period further d is H and a is 0, giving 0.8.
        const double a = std::abs(std::min(d, P - d) - H);
        return a < w ? 1 - 0.2 * (1 - (a / w) * (a / w)) : 1.0;
    });
    ctx.fillLinearGradient({{0, rgb(0x3A3B3F, 1)}, {0.55, rgb(0x16171A, 1)}, {1, rgb(0x050506, 1)}}, outline, -90);
    kit::strokePath(ctx, outline, 1.0, black(0.7));
    {
        SaveState s(ctx);
        ctx.clip(outline);
        ctx.fillRadialGradient(Gradient(white(0.16), white(0)), outline, {-0.3, 0.55});
    }
    // A lobe is always centred on thetaV, so the pointer has full-radius metal under it at every
    // value.
    b.pointer(ctx, 0.64, 0.95, std::max(0.07 * b.r, 1.6), rgb(0xF4F2EC, 1));
    b.brushedCap(ctx, 0.05, 0.14, 0.7, 0.58, 0xDADCDF, 0x6A6D72, 0.56, 0x7E8186, 0xF7F8F9, 0.9, 0.55);
    ring(ctx, b.c, 0.52 * b.r, 0.6, white(0.35));
}

}  // namespace

void drawHardwareKnob(gfx::Context& ctx, int style, Point c, double r, float value, int /*color*/) {
    const Body b{{c, r, valueAngle(value)}};
    // The black disc stays visible where an outline dips inside r (flutes, scallops).
    kit::shadowed(ctx, 0.14 * r, 0.5 * r, 0.8, [&] { kit::fillCircle(ctx, c, r, black(1)); });
    switch (style) {
        case 108:
            aluminumSkirt(ctx, b);
            break;
        case 110:
            chromeSilver(ctx, b);
            break;
        case 111:
            flutedAluminum(ctx, b);
            break;
        case 112:
            blackKnurled(ctx, b);
            break;
        case 120:
            scallopedAluminum(ctx, b);
            break;
        default:
            flutedBakelite(ctx, b);
            break;
    }
}

}  // namespace zul::ui::hw
