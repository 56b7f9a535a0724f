// Photo-real knobs 127 and 129-131: the scalloped brass knob, the scalloped
// console knobs with their brushed centre caps, and the console bus knob.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/photo.h"
#include "core/draw/controls/photo_knobs.h"
#include "core/draw/controls/photo_layers.h"
#include "core/draw/controls/primitives.h"

namespace {

using namespace zul::gfx;
using zul::ui::kit::pointAt;
constexpr double kPi = std::numbers::pi;

// The circle of radius R with n bites of radius bite·R centred at reach·R:
// per cut, the bite arc about its centre (through its point nearest c), then
// the rim arc to the next bite. Path arcs take angles from +x towards +y,
// a kit direction θ being the angle θ − π/2.
Path scallops(Point c, double R, double rotation, int n, double bite, double reach) {
    Path p;
    // Without bites there is no step to compute, and the result is an empty path, not a plain
    // circle.
    if (n <= 0) return p;
    const double rho = bite * R, d = reach * R;
    // The clamp keeps the argument in acos's range, so a value just past ±1 gives 0 or π and not
    // NaN.
    const auto arccos = [](double x) { return std::acos(std::clamp(x, -1.0, 1.0)); };
    // Both angles come from the law of cosines on the triangle of the two centres and a crossing
    // point. alpha is half the rim angle a bite removes, seen from c; beta is half the bite's arc,
    // seen from the bite's centre. With bite 0.23 and reach 1.04 they are about 12.75° and 73.7°.
    // The rim arc needs a step larger than 2·alpha: eight bites give 45° against 25.5°, leaving
    // 19.5° of rim.
    const double alpha = arccos((R * R + d * d - rho * rho) / (2 * R * d));
    const double beta = arccos((rho * rho + d * d - R * R) / (2 * rho * d));
    const double step = 2 * kPi / n;
    for (int i = 0; i < n; ++i) {
        // The half step keeps the rotation angle itself on the rim. With eight bites the first
        // lies 22.5° past it.
        const double H = rotation + kPi / n + i * step;
        const Point pi = pointAt(c, d, H);
        // gamma points from the bite's centre back to c, so the arc from gamma + beta to gamma −
        // beta passes through the bite's innermost point.
        const double gamma = std::atan2(c.y - pi.y, c.x - pi.x);
        // The bite runs in the opposite sense to the rim arc, which makes it a dent and not a
        // bulge. It ends where the rim arc starts, and the last rim arc ends where the first bite
        // began.
        p.addArc(pi, rho, gamma + beta, gamma - beta, true);
        p.addArc(c, R, H - kPi / 2 + alpha, H + step - kPi / 2 - alpha, false);
    }
    return p.close();
}

using zul::ui::photo::layer::fillIn;
using zul::ui::photo::layer::strokeIn;

}  // namespace

namespace zul::ui::photo::m76b {

Path scallopPath(double cx, double cy, double radius, double rotation, int count) {
    return scallops({cx, cy}, radius, rotation, count, 0.23, 1.04);
}

void scallopedBrassKnob(Context& ctx, Point c, double r, float v) {
    const double th = hw::valueAngle(v), u = r / 58, S = 0.95 * r;
    // All layers take their shape from here, so their eight bites share one angle and differ just
    // in size and downward shift.
    const auto outline = [&](double down, double R) { return scallopPath(c.x, c.y + down, R, th, 8); };
    {
        SaveState s(ctx);
        // The shape casting the shadow is 0.9405r, 1% smaller than the face, which later hides it.
        // The scope keeps the shadow off the other layers.
        ctx.setShadow(1.5 * u, -9 * u, 16 * u, rgb(0x000000, 0.88));
        fillIn(ctx, outline(0, 0.9405 * r), rgb(0x050608));
    }
    fillIn(ctx, outline(2.6 * u, 0.96425 * r), rgb(0x000000, 0.86));
    // Side wall, showing as a band under the face's lower edge.
    layer::gradientIn(ctx, outline(2.2 * u, S),
                                layer::grad({{0, 0x2A2826}, {0.5, 0x0C0B0B}, {1, 0x22201E}}), {c.x - S, c.y},
                                {c.x + S, c.y});
    layer::gradientIn(
        ctx, outline(0, S), layer::grad({{0, 0x44423F}, {0.38, 0x1A1918}, {0.82, 0x0A0A0B}, {1, 0x181716}}),
        {c.x - 0.35 * S, c.y - S}, {c.x + 0.35 * S, c.y + S});
    {
        // Bevel: a light edge inside the upper rim, a dark one inside the lower.
        SaveState s(ctx);
        ctx.clip(outline(0, S));
        // The shifted outline runs 1.2u inside the face at the top, and at the bottom 1.2u outside
        // it, where the clip removes it. The dark stroke shifts the other way and survives at the
        // bottom.
        strokeIn(ctx, outline(1.2 * u, S), 2 * u, rgb(0xFFF8E8, 0.34));
        strokeIn(ctx, outline(-1.2 * u, S), 2.2 * u, rgb(0x000000, 0.85));
    }
    {
        SaveState s(ctx);
        // Set before the clip is taken, this width makes a band from 0.9u inside the face's edge
        // to 0.1u outside it.
        ctx.setLineWidth(1 * u);
        ctx.clipToStroke(outline(0, S - 0.4 * u));
        ctx.drawLinearGradient(layer::grad({{0, 0xFFFFFF, 0.36}, {0.5, 0xB4A58C, 0.14}, {1, 0xF5B441, 0.28}}),
                               {c.x - S, c.y - S}, {c.x + S, c.y + S}, Extend::Both);
    }
    const double rho = 0.51 * r;
    layer::disc(ctx, c, rho + 1.6 * u, rgb(0x040507));
    layer::gradientIn(
        ctx, Path::circle(c, rho),
        layer::grad({{0, 0xF5DE96}, {0.45, 0x9E7C32}, {0.78, 0x5C4416}, {1, 0xD8B256}}),
        {c.x - 0.65 * rho, c.y - 0.85 * rho}, {c.x + 0.65 * rho, c.y + 0.85 * rho});
    // The floor of 1 takes over once 1.9u falls below it, for r under about 30.5.
    layer::spunFinish(ctx, c, rho,
                                {0.62, 0.3, 0.18 * rho, std::max(1.9 * u, 1.0), 0.6 * u, rgb(0x1C1408, 0.12)});
    layer::ring(ctx, c, rho - 0.5 * u, 1.0 * u, rgb(0xFCE8A8, 0.78));
    // At r = 58 the tip is at 52.1 while the bites reach in to about 44.6. The pointer stays on
    // metal because the outline is turned by the same angle, which puts it midway between two
    // bites.
    layer::pointerShadow(ctx, c, th, 0.1326 * r, S - 3 * u, 4.2 * u, rgb(0x000000, 0.75), 1.0 * u);
    layer::pointer(ctx, c, th, 0.1326 * r, S - 3 * u, 2.8 * u, rgb(0xF8F2E4));
}

}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {

Path scallopPath(double cx, double cy, double radius, double rotation, int count) {
    return scallops({cx, cy}, radius, rotation, count, 0.28, 1.12);
}

Pal palette(std::uint32_t color) {
    // Masking first lets a colour with higher bits set still match its case, and keeps base within
    // 24 bits.
    const std::uint32_t C = color & 0xFFFFFF;
    switch (C) {
        case 0x7C1D22:
            return {0xB9383E, 0x7C1D22, 0x3B0A0D, 0x2B0709};
        case 0x4B5563:
            return {0x8894A6, 0x4B5563, 0x1F2937, 0x111827};
        case 0x264970:
            return {0x5382B5, 0x264970, 0x10233A, 0x0C192B};
        default:
            break;
    }
    using layer::scaleChannels;
    return {scaleChannels(C, 1.75), C, scaleChannels(C, 0.45), scaleChannels(C, 0.3)};
}

void brushedCap(Context& ctx, double cx, double cy, double rho, double u) {
    const Point c{cx, cy};
    layer::gradientIn(
        ctx, Path::circle(c, rho),
        layer::grad({{0, 0xF8FAFC}, {0.42, 0x94A3B8}, {0.75, 0x475569}, {1, 0xE2E8F0}}),
        {cx - 0.55 * rho, cy - 0.85 * rho}, {cx + 0.55 * rho, cy + 0.85 * rho});
    // The floor of 0.8 applies when u is below 0.5, which means r under 23 in scallopedKnob and
    // under 22 in dualScallopedKnob.
    layer::spunFinish(ctx, c, rho,
                                {0.6, 0.34, 0.22 * rho, std::max(1.6 * u, 0.8), 0.55 * u, rgb(0x0F172A, 0.11)});
    layer::ring(ctx, c, rho - 0.4 * u, 0.9 * u, rgb(0xFFFFFF, 0.85));
}

// Layers go from the widest to the narrowest: skirt to 0.96R, coloured cap to 0.8R, brushed cap to
// 0.38R, then the pointer across them all. The angle turns cap and pointer together, so both must
// come from this one argument.
void scallopBody(Context& ctx, double cx, double cy, double R, double angle, const Pal& pal, double u) {
    const Point c{cx, cy};
    const auto outline = [&](double down, double radius) { return scallopPath(cx, cy + down, radius, angle, 6); };
    photo::shadowCircle(ctx, cx, cy, 0.96 * R, rgb(0x07090D), 6 * u, 12 * u, 0.82);
    layer::contactDisc(ctx, c, 0.9792 * R, 0.88, 2.2 * u);
    layer::gradientDisc(ctx, c, 0.96 * R,
                                  layer::grad({{0, 0xE2E8F0}, {0.5, 0x788496}, {1, 0x334155}}), 0.5);
    layer::ring(ctx, c, 0.96 * R, 0.9 * u, rgb(0xFFFFFF, 0.65));
    // The same outline in the deepest colour, 2.2u lower, stays visible below the cap as its side.
    fillIn(ctx, outline(2.2 * u, 0.8 * R), rgb(pal.deep));
    {
        SaveState s(ctx);
        // The clip gives the extended gradient the cap's shape and trims the shifted highlight to
        // its upper edges.
        ctx.clip(outline(0, 0.8 * R));
        ctx.drawLinearGradient(photo::makeGrad({{0, rgb(pal.light)}, {0.48, rgb(pal.base)}, {1, rgb(pal.shade)}}),
                               {cx - 0.35 * 0.8 * R, cy - 0.8 * R}, {cx + 0.35 * 0.8 * R, cy + 0.8 * R}, Extend::Both);
        strokeIn(ctx, outline(1.1 * u, 0.8 * R), 1.6 * u, rgb(0xFFFFFF, 0.42));
    }
    strokeIn(ctx, outline(0, 0.8 * R - 0.3 * u), 0.85 * u, rgb(0xFFFFFF, 0.35));
    layer::disc(ctx, c, 0.38 * R + 1.0 * u, rgb(0x000000, 0.85));
    brushedCap(ctx, cx, cy, 0.38 * R, u);
    layer::pointerShadow(ctx, c, angle, 0.133 * R, 0.96 * R - 2 * u, 3.2 * u, rgb(0x000000, 0.68), 0.8 * u);
    // The pointer runs past the coloured cap onto the skirt: at R = 46 with u = 1 it ends at
    // 42.16, and the cap at 36.8.
    layer::pointer(ctx, c, angle, 0.133 * R, 0.96 * R - 2 * u, 2.1 * u, rgb(0xF8FAFC));
}

void scallopedKnob(Context& ctx, Point c, double r, float v, std::uint32_t color) {
    scallopBody(ctx, c.x, c.y, r, hw::valueAngle(v), palette(color), r / 46);
}

void dualScallopedKnob(Context& ctx, Point c, double r, float v, std::uint32_t color) {
    const double th = hw::valueAngle(v), u = r / 44, inner = 0.56 * r;
    // This draws a complete single knob, centre cap and pointer included. The inner knob then
    // hides its middle, leaving the outer part of the pointer in view.
    scallopBody(ctx, c.x, c.y, r, th, palette(color), u);
    // The filled disc is needed as well as its shadow: at r = 44 its radius of 24.64 covers the
    // outer knob's centre cap and gap, which reach 17.72, and its dark fill shows through the
    // inner knob's bites.
    photo::shadowCircle(ctx, c.x, c.y, inner, rgb(0x07090D), 3 * u, 7 * u, 0.9);
    {
        SaveState s(ctx);
        ctx.clip(scallopPath(c.x, c.y, inner, th, 6));
        ctx.drawLinearGradient(layer::grad({{0, 0xE2E8F0}, {0.5, 0x8B96A6}, {1, 0x334155}}),
                               {c.x - 0.4 * inner, c.y - inner}, {c.x + 0.4 * inner, c.y + inner}, Extend::Both);
        strokeIn(ctx, scallopPath(c.x, c.y + 1.0 * u, inner, th, 6), 1.4 * u, rgb(0xFFFFFF, 0.65));
    }
    brushedCap(ctx, c.x, c.y, 0.2352 * r, u);
    layer::pointer(ctx, c, th, 0.07056 * r, inner - 2 * u, 2.2 * u, rgb(0xB91C1C));
}

}  // namespace zul::ui::photo::brit73

namespace zul::ui::photo::g4000 {

BusPalette busPalette(std::uint32_t color) {
    const std::uint32_t C = color & 0xFFFFFF;
    switch (C) {
        case 0xEF4444:
            return {0xEF4444, 0xB91C1C, 0x7F1D1D, 0xF8FAFC};
        case 0xF59E0B:
            return {0xF59E0B, 0xB45309, 0x78350F, 0xF8FAFC};
        case 0xF1F5F9:
            return {0xF1F5F9, 0xCBD5E1, 0x64748B, 0x0F172A};
        case 0x22C55E:
            return {0x22C55E, 0x15803D, 0x14532D, 0xF8FAFC};
        case 0x3B82F6:
            return {0x3B82F6, 0x1D4ED8, 0x1E3A8A, 0xF8FAFC};
        default:
            break;
    }
    // The weights are applied to the stored channel values without linearising them. Pure green
    // gives 0.7152 and keeps the light pointer; yellow 0xFFFF00 gives 0.9278 and gets the dark
    // one.
    const double luminance = (0.2126 * ((C >> 16) & 0xFF) + 0.7152 * ((C >> 8) & 0xFF) + 0.0722 * (C & 0xFF)) / 255;
    using layer::scaleChannels;
    return {C, scaleChannels(C, 0.7), scaleChannels(C, 0.38), luminance > 0.72 ? 0x0F172Au : 0xF8FAFCu};
}

void busKnob(Context& ctx, Point c, double r, float v, std::uint32_t color) {
    const BusPalette pal = busPalette(color);
    const double th = hw::valueAngle(v), u = r / 40, body = 0.94 * r, rho = 0.68 * r;
    photo::shadowCircle(ctx, c.x, c.y, body, rgb(0x090B0E), 5 * u, 11 * u, 0.78);
    layer::contactDisc(ctx, c, 0.9588 * r, 0.86, 2 * u);
    layer::gradientDisc(ctx, c, body, layer::grad({{0, 0x474D59}, {0.5, 0x1F232A}, {1, 0x0D0F13}}),
                                  0);
    // The 32 cuts lie between 0.861r and 0.925r, inside the body's edge at 0.94r; the empty colour
    // and zero width give them no stroke.
    layer::edgeCuts(ctx, c, body, {32, th, 0.893 * r, 0.032 * r, rgb(0x000000, 0.72), {}, 0});
    layer::disc(ctx, c, rho + 1.3 * u, rgb(0x000000, 0.92));
    layer::gradientDisc(
        ctx, c, rho, photo::makeGrad({{0, rgb(pal.top)}, {0.52, rgb(pal.middle)}, {1, rgb(pal.bottom)}}), 0.4);
    {
        SaveState s(ctx);
        // Two corners of the glint lie just outside the cap, about 1.07 and 1.01 times rho from
        // the centre, so the clip gives its outer side the cap's curve.
        ctx.clip(Path::circle(c, rho));
        Path glint;
        glint.moveTo(c)
            .lineTo({c.x - 0.85 * rho, c.y - 0.65 * rho})
            .lineTo({c.x - 0.25 * rho, c.y - 0.98 * rho})
            .close();
        fillIn(ctx, glint, rgb(0xFFFFFF, 0.16));
    }
    layer::ring(ctx, c, rho - 0.5 * u, 0.9 * u, rgb(0xFFFFFF, 0.42));
    // Drawn last, the pointer crosses the cap's edge and ends 1.5u inside the body's: 36.1 at r =
    // 40.
    layer::pointer(ctx, c, th, 0.0952 * r, body - 1.5 * u, 2.4 * u, rgb(pal.pointer));
}

}  // namespace zul::ui::photo::g4000
