// The library knob bodies with constructions of their own: PREMIUM (4),
// MACHINED (5), CONSOLE CAP (6), FLUTED (7), SPUN (10) and RING (11).
// Lengths are fractions of r with a few floors in points; knurl, groove and
// flute lines are brightest towards the upper left.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/draw/controls/knob_internal.h"
#include "core/draw/controls/theme.h"

namespace zul::ui::kit::knob {

using namespace zul::gfx;

namespace {

constexpr double kPi = std::numbers::pi;
// Kit angle of "40 degrees left of up", where the highlights sit.
const double kHighlight = radians(-40);

// The shaded brightness of a line at kit angle phi: 1 at the upper left (−45°), 0 opposite.
double lit(double phi) {
    return 0.5 + 0.5 * std::cos(phi + kPi / 4);
}

// A shadow disc of radius r: the only layer that casts the knob's drop shadow.
void shadowDisc(zul::gfx::Context& ctx, Point c, double r, double drop, double blur, double alpha) {
    shadowed(ctx, drop, blur, alpha, [&] { fillCircle(ctx, c, r, rgb(0x050505, 1)); });
}

void radial(zul::gfx::Context& ctx, const Gradient& g, const Path& path, Point relativeCentre) {
    ctx.fillRadialGradient(g, path, relativeCentre);
}

// A white highlight disc of radius rho centred dist from c towards 40° left of
// up, clipped to the cap of radius capR.
void capHighlight(zul::gfx::Context& ctx, Point c, double capR, double rho, double dist, double alpha) {
    // The highlight can reach past the cap: in drawPremium 0.38r + 0.42r is 0.8r on a 0.72r cap.
    // The clip cuts it at the edge, and the saved state keeps that clip from later layers.
    SaveState s(ctx);
    ctx.clip(Path::circle(c, capR));
    radial(ctx, Gradient(rgb(0xFFFFFF, alpha), rgb(0xFFFFFF, 0)), Path::circle(pointAt(c, dist, kHighlight), rho),
           {0, 0});
}

// Wedges from c to radius rho of `count` equal steps, wedge k (1-based)
// filled in the colours color(a) for a = (k − 1)·step, clipped to the cap.
template <class Colors>
void spunWedges(Point c, double rho, int count, Colors&& colors) {
    // The callback gets each wedge's starting angle, not its middle. Outer edges are straight
    // chords, so callers pass a radius one point beyond their clip to leave no slivers at the rim.
    const double step = 2 * kPi / count;
    for (int k = 1; k <= count; ++k) {
        const double a = (k - 1) * step;
        Path wedge;
        wedge.moveTo(c).lineTo(pointAt(c, rho, a)).lineTo(pointAt(c, rho, k * step)).close();
        colors(wedge, a);
    }
}

// Lines at k·360°/count from r1 to r2, coloured by index and angle.
template <class ColorOf>
void radialLines(zul::gfx::Context& ctx, Point c, int count, double r1, double r2, double width, ColorOf&& color) {
    // The index lets a caller alternate colours. Alternation closes cleanly only for an even
    // count, as in the calls that use it.
    for (int k = 0; k < count; ++k) {
        const double phi = k * 2 * kPi / count;
        line(ctx, pointAt(c, r1, phi), pointAt(c, r2, phi), width, color(k, phi));
    }
}

// Strokes a polyline with round caps and joins.
void strokeRound(zul::gfx::Context& ctx, const Path& path, double width, zul::gfx::Color color) {
    // Confines cap, join, width and colour to this stroke, while a shadow set by the caller
    // beforehand still applies to it.
    SaveState s(ctx);
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.setLineCap(LineCap::Round);
    ctx.setLineJoin(LineJoin::Round);
    ctx.stroke(path);
}

}  // namespace

// Builds the knob from the rim inwards: knurled edge, bevel, cap, highlight. Of the geometry it
// reads only centre, radius and thetaV, so cap and arc colours have no effect on this style.
void drawPremium(zul::gfx::Context& ctx, const Geometry& g) {
    const Point c = g.c;
    const double r = g.r;
    shadowDisc(ctx, c, r, 0.16 * r, 0.45 * r, 0.85);
    radial(ctx, {{0, rgb(0x3A3A40, 1)}, {0.55, rgb(0x141416, 1)}, {1, rgb(0x050505, 1)}}, Path::circle(c, r),
           {-0.25, 0.4});
    // Fewer lines on small knobs keep the knurl from merging into a flat grey, since the width
    // stops shrinking at 0.8 points: 5° apart from r = 30 up, 9° below.
    radialLines(ctx, c, r >= 30 ? 72 : 40, 0.87 * r, 0.995 * r, std::max(0.025 * r, 0.8),
                [](int, double phi) { return rgb(0xFFFFFF, 0.04 + 0.13 * lit(phi)); });
    fillOval(ctx, c, 0.86 * r, 0x2E2E33, 0x070708, -90);
    radial(ctx, {{0, rgb(0x46464D, 1)}, {0.6, rgb(0x1E1E22, 1)}, {1, rgb(0x0E0E10, 1)}}, Path::circle(c, 0.72 * r),
           {-0.3, 0.45});
    strokeCircle(ctx, c, 0.72 * r, 0.8, rgb(0xFFFFFF, 0.12));
    capHighlight(ctx, c, 0.72 * r, 0.42 * r, 0.38 * r, 0.2);
    strokeCircle(ctx, c, r - 0.4, 1, rgb(0x000000, 0.9));
    // The pointer is split in two, on the cap and on the knurl, leaving the bevel between them
    // bare. At r = 20 the floor raises 1.4 to 2 points, and the outer part gets 1.8.
    const double p = std::max(0.07 * r, 2.0);
    const Color pointer = rgb(theme(ctx).pointer, 1);
    line(ctx, pointAt(c, 0.18 * r, g.thetaV), pointAt(c, 0.68 * r, g.thetaV), p, pointer);
    line(ctx, pointAt(c, 0.88 * r, g.thetaV), pointAt(c, 0.99 * r, g.thetaV), 0.9 * p, pointer);
}

// Layers a knurled skirt, a spun cap, an optional value arc and one of three pointers. The colours
// in the geometry take on different roles here depending on the theme, so check both branches
// before changing one.
void drawMachined(zul::gfx::Context& ctx, const Geometry& g) {
    const Theme& t = theme(ctx);
    const Point c = g.c;
    const double r = g.r, rc = 0.74 * r;
    shadowDisc(ctx, c, r, 0.18 * r, 0.5 * r, 0.9);
    const Path skirt = Path::circle(c, r);
    radial(ctx, {{0, rgb(0x2C2D31, 1)}, {0.6, rgb(0x121214, 1)}, {1, rgb(0x060607, 1)}}, skirt, {-0.25, 0.4});
    // The caller's arc colour tints the skirt unless the theme lets it colour the value arc
    // instead; it never does both.
    if (g.arcColor >= 0 && !t.arcFromCaller) {
        const Color a = rgb(g.arcColor, 1);
        radial(ctx, {{0, blend(a, kWhite, 0.22)}, {0.45, a}, {1, blend(a, kBlack, 0.55)}}, skirt, {-0.25, 0.4});
    }
    radialLines(ctx, c, r >= 30 ? 110 : 60, 0.8 * r, 0.995 * r, std::max(0.016 * r, 0.6),
                [](int k, double phi) { return k % 2 ? rgb(0xFFFFFF, 0.03) : rgb(0xFFFFFF, 0.05 + 0.16 * lit(phi)); });
    fillOval(ctx, c, 0.8 * r, 0x55565C, 0x0A0A0B, -90);
    // In this style arcEndColor paints the cap face; a negative value means the default dark grey.
    if (g.arcEndColor < 0) {
        fillCircle(ctx, c, rc, rgb(0x26272B, 1));
    } else {
        const Color e = rgb(g.arcEndColor, 1);
        radial(ctx, Gradient(blend(e, kWhite, 0.15), blend(e, kBlack, 0.45)), Path::circle(c, rc), {-0.3, 0.4});
    }
    {
        SaveState s(ctx);
        ctx.clip(Path::circle(c, rc));
        spunWedges(c, rc + 1, 144, [&ctx](const Path& wedge, double a) {
            // The sheen peaks at 135° and 315° with alpha 0.22 and falls to 0.02 a quarter turn
            // away. The sixth power narrows the streaks: 22.5° off the peak the alpha is already
            // about 0.14.
            fillPath(ctx, wedge, rgb(0xFFFFFF, 0.02 + 0.2 * std::pow(std::abs(std::cos(a + kPi / 4)), 6)));
        });
        if (rc > 2) {
            // Ring spacing is fixed in points, so larger caps get more rings rather than wider
            // gaps: at r = 50 the cap radius is 37 and holds 22.
            for (double rho = 2; rho < rc; rho += 1.6) {
                const bool odd = static_cast<long>(std::trunc(10 * rho)) % 2 != 0;
                strokeCircle(ctx, c, rho, 0.5, rgb(odd ? 0xFFFFFF : 0x000000, 0.035));
            }
        }
    }
    strokeCircle(ctx, c, rc, 1, rgb(0xFFFFFF, 0.16));
    // The cap colour shows as a band only where the theme allows cap colours; otherwise it can
    // still appear in the pointer below.
    if (g.capColor >= 0 && t.capColors) {
        strokeCircle(ctx, c, rc - std::max(0.035 * r, 1.2), std::max(0.045 * r, 1.2), rgb(g.capColor, 0.9));
    }
    strokeCircle(ctx, c, r - 0.4, 1, rgb(0x000000, 0.9));

    // The theme's arcColor switches the arc on, even when the caller's colour is then used for it.
    // A dark track over the whole sweep comes first, so the unlit part stays readable.
    if (t.arcColor >= 0) {
        const double w = std::max(0.11 * r, 2.6);
        const double sweep = radians(g.sweep);
        strokeRound(ctx, arcPolyline(c, 0.88 * r, -sweep, sweep, 0.05), w, rgb(0x000000, 0.45));
        // Below about 0.6° of travel the round caps would leave a glowing blob at the start, so
        // nothing is lit.
        if (std::abs(g.thetaV - g.theta0) > 0.01) {
            const int K = t.arcFromCaller && g.arcColor >= 0 ? g.arcColor : t.arcColor;
            SaveState s(ctx);
            // With no offset the shadow becomes an even glow round the arc. The saved state ends
            // it before the pointer is drawn.
            ctx.setShadow(0, 0, 2.2 * w, rgb(K, 0.85));
            strokeRound(ctx, arcPolyline(c, 0.88 * r, g.theta0, g.thetaV, 0.05), w, rgb(K, 1));
        }
    }

    // Three cases: a line in the cap colour where the theme allows it; else, on knobs of r = 30 or
    // more, a jewel in that colour; else a plain line in the theme's pointer colour. A small knob
    // whose cap colour the theme refuses therefore gets the plain line.
    if (g.capColor >= 0 && t.capColors) {
        line(ctx, pointAt(c, 0.22 * rc, g.thetaV), pointAt(c, 0.9 * rc, g.thetaV), std::max(0.06 * r, 2.0),
             rgb(g.capColor, 1));
    } else if (g.capColor >= 0 && r >= 30) {
        // A jewel dot with its glow.
        const double b = std::max(0.065 * r, 2.5);
        const Point at = pointAt(c, 0.8 * rc, g.thetaV);
        const Color cap = rgb(g.capColor, 1);
        // The halo goes down first, so the solid dot covers its middle.
        radial(ctx, Gradient(cap.withAlpha(0.45), cap.withAlpha(0)), Path::circle(at, 2.4 * b), {0, 0});
        radial(ctx, Gradient(blend(cap, kWhite, 0.55), cap), Path::circle(at, b), {-0.2, 0.3});
    } else {
        line(ctx, pointAt(c, 0.5 * rc, g.thetaV), pointAt(c, 0.93 * rc, g.thetaV), std::max(0.05 * r, 1.8),
             rgb(t.pointer, 1));
    }
}

// A metal skirt carries a separate coloured cap. The arc colours are not used, and the white
// pointer comes last because it crosses from the cap onto the skirt.
void drawConsoleCap(zul::gfx::Context& ctx, const Geometry& g) {
    const Point c = g.c;
    const double r = g.r, rc = 0.68 * r;
    shadowed(ctx, 0.16 * r, 0.45 * r, 0.8, [&] { fillCircle(ctx, c, r, rgb(0x101112, 1)); });
    radial(ctx, {{0, rgb(0xE6E9ED, 1)}, {0.45, rgb(0xA9ADB3, 1)}, {0.85, rgb(0x5E6268, 1)}, {1, rgb(0x3A3D42, 1)}},
           Path::circle(c, r), {-0.35, 0.45});
    strokeCircle(ctx, c, 0.9 * r, std::max(0.03 * r, 0.8), rgb(0x000000, 0.25));
    // Without a cap colour the theme's light cap colour is used; all shades of the cap derive from
    // K.
    const Color K = rgb(g.capColor >= 0 ? g.capColor : theme(ctx).capLight, 1);
    shadowed(ctx, 0.04 * r, 0.08 * r, 0.6, [&] {
        radial(ctx, Gradient(blend(K, kWhite, 0.3), blend(K, kBlack, 0.35)), Path::circle(c, rc), {-0.3, 0.4});
    });
    // The gloss spans −0.7rc to 0.25rc across and −0.85rc to −0.25rc down, which is the upper left
    // because y grows downwards. Its farthest point lies about 0.95rc from the centre, so it needs
    // no clip.
    ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, 0.45), rgb(0xFFFFFF, 0)),
                           Path::ellipse({c.x - 0.7 * rc, c.y - 0.85 * rc, 0.95 * rc, 0.6 * rc}), -90);
    strokeCircle(ctx, c, rc, 0.8, rgb(0x000000, 0.45));
    line(ctx, pointAt(c, 0.15 * rc, g.thetaV), pointAt(c, 0.94 * r, g.thetaV), std::max(0.065 * r, 1.6),
         rgb(0xFFFFFF, 1));
}

void drawFluted(zul::gfx::Context& ctx, const Geometry& g) {
    const Point c = g.c;
    const double r = g.r;
    // r + 3 and L repeat the tick geometry of drawScale, so the two rails run along the inner and
    // outer ends of the ticks: at r = 20, at 23 and 26.2. Change both places together.
    const double L = std::max(0.16 * r, 3.0), sweep = radians(g.sweep);
    for (double rho : {r + 3, r + 3 + L}) {
        // Kit angles start at the top while the arc's start on the x axis, hence the quarter turn
        // taken off both ends.
        strokePath(ctx, Path().addArc(c, rho, -sweep - kPi / 2, sweep - kPi / 2, false), 0.7,
                   tickColor(ctx).withAlpha(0.55));
    }

    // Eight lobes that turn with the value: r along θv and every 45° from it, 0.9r between.
    Path outline;
    for (int k = 0; k <= 240; ++k) {
        const double phi = radians(k * 1.5);
        // The exponent below 1 broadens the lobes and sharpens the grooves: 15° from a lobe's
        // centre the cosine is 0.5 and the radius 0.968r, where a plain cosine would give 0.95r.
        outline.lineTo(pointAt(c, r * (0.9 + 0.1 * std::pow(std::abs(std::cos(4 * (phi - g.thetaV))), 0.55)), phi));
    }
    outline.close();
    shadowed(ctx, 0.16 * r, 0.42 * r, 0.85, [&] { fillPath(ctx, outline, rgb(0x050505, 1)); });
    radial(ctx, {{0, rgb(0x3C3D42, 1)}, {0.5, rgb(0x16171A, 1)}, {1, rgb(0x050506, 1)}}, outline, {-0.3, 0.45});
    strokePath(ctx, outline, 1, rgb(0x000000, 0.9));

    for (int k = 0; k < 8; ++k) {
        // These lines ride on the lobe centres and turn with them, but lit takes the absolute
        // angle, so the bright side stays at the upper left while the knob turns.
        const double phi = g.thetaV + k * kPi / 4;
        line(ctx, pointAt(c, 0.8 * r, phi), pointAt(c, 0.97 * r, phi), std::max(0.05 * r, 1.0),
             rgb(0xFFFFFF, 0.04 + 0.12 * lit(phi)));
    }
    fillOval(ctx, c, 0.76 * r, 0x2A2B2F, 0x060607, -90);
    radial(ctx, {{0, rgb(0x4A4B52, 1)}, {0.55, rgb(0x1B1C1F, 1)}, {1, rgb(0x0A0A0B, 1)}}, Path::circle(c, 0.6 * r),
           {-0.3, 0.45});
    capHighlight(ctx, c, 0.6 * r, 0.34 * r, 0.3 * r, 0.28);
    strokeCircle(ctx, c, 0.6 * r, 0.8, rgb(0xFFFFFF, 0.1));

    Path pointer;
    // A triangle with its tip outwards and its base 0.13 radians to either side. It scales fully
    // with r and has no minimum size in points.
    pointer.moveTo(pointAt(c, 0.86 * r, g.thetaV))
        .lineTo(pointAt(c, 0.66 * r, g.thetaV - 0.13))
        .lineTo(pointAt(c, 0.66 * r, g.thetaV + 0.13))
        .close();
    fillPath(ctx, pointer, rgb(0xF4F2EC, 1));
}

// A bright cap sits in a dark body, and the channel left between rc and r holds the value arc. The
// arc must be painted before the cap, which trims whatever overhangs the channel's inner edge.
void drawSpun(zul::gfx::Context& ctx, const Geometry& g) {
    const Point c = g.c;
    const double r = g.r, rc = r >= 30 ? 0.78 * r : 0.82 * r;
    shadowed(ctx, 0.14 * r, 0.45 * r, 0.85, [&] { fillOval(ctx, c, r, 0x2E2F33, 0x050506, -90); });
    strokeCircle(ctx, c, r - 0.5, 1, rgb(0xFFFFFF, 0.14));
    if (g.arcColor >= 0 && std::abs(g.thetaV - g.theta0) > 0.01) {
        const Path arc = arcPolyline(c, (r + rc) / 2, g.theta0, g.thetaV, 0.04);
        // At r = 40 the channel is 8.8 wide and the arc 7.04. At r = 10 the channel is only 1.8,
        // and the floor makes the arc 2.4, wider than its channel.
        const double W = std::max(0.8 * (r - rc), 2.4);
        const Color a = rgb(g.arcColor, 1);
        strokePath(ctx, arc, W, a, LineCap::Round);
        // A thinner, paler stroke on the same path gives the arc a bright core.
        strokePath(ctx, arc, 0.35 * W, blend(a, kWhite, 0.6), LineCap::Round);
    }
    shadowed(ctx, 0.04 * r, 0.12 * r, 0.9, [&] { fillOval(ctx, c, rc, 0xDCDDE0, 0x7E8086, -70); });
    {
        SaveState s(ctx);
        ctx.clip(Path::circle(c, rc));
        spunWedges(c, rc + 1, 180, [&ctx](const Path& wedge, double a) {
            // White streaks peak at 140° and 320°, in line with the highlight; the dark ones below
            // peak at 50° and 230°, a quarter turn away. The higher power makes the white streaks
            // the narrower pair.
            fillPath(ctx, wedge, rgb(0xFFFFFF, 0.62 * std::pow(std::abs(std::cos(a + radians(40))), 9)));
            fillPath(ctx, wedge, rgb(0x000000, 0.34 * std::pow(std::abs(std::cos(a - radians(50))), 3)));
        });
        // Dividing by 9.5 puts the ninth ring at about 0.95rc, clear of the edge strokes.
        for (int i = 1; i <= 9; ++i) strokeCircle(ctx, c, i * rc / 9.5, 0.5, rgb(i % 2 ? 0xFFFFFF : 0x000000, 0.05));
        radial(ctx, Gradient(rgb(0xFFFFFF, 0.45), rgb(0xFFFFFF, 0)),
               Path::circle(pointAt(c, 0.45 * rc, kHighlight), 0.5 * rc), {0, 0});
    }
    strokeCircle(ctx, c, rc, std::max(0.03 * r, 1.0), rgb(0x000000, 0.55));
    strokeCircle(ctx, c, rc - 1, 0.7, rgb(0xFFFFFF, 0.35));
    const double p = std::max(0.06 * r, 1.4);
    // Dark on the bright cap and light in the dark channel, so each part contrasts with what lies
    // under it.
    line(ctx, pointAt(c, 0.3 * rc, g.thetaV), pointAt(c, 0.93 * rc, g.thetaV), p, rgb(0x1A1B1E, 0.85));
    line(ctx, pointAt(c, 1.05 * rc, g.thetaV), pointAt(c, 0.95 * r, g.thetaV), p, rgb(0xF2F2F2, 1));
}

// Draws only an annulus and leaves the middle open, so whatever was painted there before shows
// through. Cap and arc colours are not used.
void drawRing(zul::gfx::Context& ctx, const Geometry& g) {
    const Point c = g.c;
    const double r = g.r, inner = 0.74 * r;
    Path ringPath = Path::circle(c, r);
    ringPath.addCircle(c, inner);
    shadowed(ctx, 0.08 * r, 0.25 * r, 0.8, [&] {
        ctx.setFillColor(rgb(0x6E7075, 1));
        // With the even-odd rule the inner circle counts as a hole. The default rule might fill
        // it, depending on the direction of the two circles.
        ctx.fill(ringPath, FillRule::EvenOdd);
    });
    {
        SaveState s(ctx);
        // The same rule in the clip lets the full disc below be painted plainly and still land on
        // the ring alone.
        ctx.clip(ringPath, FillRule::EvenOdd);
        fillOval(ctx, c, r, 0xC9CBCF, 0x5E6065, -70);
        // Every 5° a dark line alternates with a lighter one whose brightness follows the fixed
        // light.
        radialLines(ctx, c, 72, inner, r, std::max(0.03 * r, 0.7), [](int k, double phi) {
            return k % 2 ? rgb(0x000000, 0.22) : rgb(0xFFFFFF, 0.1 + 0.3 * lit(phi));
        });
    }
    strokePath(ctx, ringPath, 0.8, rgb(0x000000, 0.6));
    // A dark bar with a narrower white core, inset half a point at both ends, keeps a dark border
    // all round. At r = 40 the widths are 2.8 and 1.2.
    line(ctx, pointAt(c, inner + 1, g.thetaV), pointAt(c, r - 1, g.thetaV), std::max(0.07 * r, 1.6), rgb(0x1A1B1E, 1));
    line(ctx, pointAt(c, inner + 1.5, g.thetaV), pointAt(c, r - 1.5, g.thetaV), std::max(0.03 * r, 0.8),
         rgb(0xFFFFFF, 0.85));
}

}  // namespace zul::ui::kit::knob
