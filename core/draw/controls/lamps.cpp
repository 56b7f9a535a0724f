/*
 * Paints two round indicator lamps as stacked layers: metal bezel, lens, highlight, then label.
 * The level is clamped first and only mixes the lens colours; bezel, highlight and label look the
 * same at any level. Neither function keeps state between calls.
 */
#include "core/draw/controls/lamps.h"

#include "core/draw/controls/primitives.h"
#include "core/draw/controls/theme.h"

namespace zul::ui::kit {

using namespace zul::gfx;

void drawLed(zul::gfx::Context& ctx, Point c, double level, int color, const char* label, double r) {
    const double L = clamp01(level);
    const Color B = rgb(color, 1);
    fillOval(ctx, c, r + 3.2, 0x2A2B2E, 0xD8DADD, -90);
    fillOval(ctx, c, r + 1.6, 0x0B0B0C, 0x3A3B3F, -90);

    // D and H are the dark and hot ends of the lens centre. Level 0 gives D throughout, level 1
    // runs from H at the centre to B at the edge.
    const Color D = blend(B, kBlack, 0.78);
    const Color H = blend(B, kWhite, 0.6);
    ctx.fillRadialGradient(Gradient(blend(D, H, L), blend(D, B, L)), Path::circle(c, r), {0, 0});

    const Rect gloss{c.x - 0.6 * r, c.y - 0.75 * r, 0.8 * r, 0.55 * r};
    ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, 0.75), rgb(0xFFFFFF, 0)), Path::ellipse(gloss), -90);

    text(ctx, label, {c.x, c.y + r + 13}, 8, rgb(theme(ctx).ink, 1), true, 1.6);
}

void drawJewel(zul::gfx::Context& ctx, Point c, double level, int color, const char* label, double r) {
    const double L = clamp01(level);
    const Color B = rgb(color, 1);
    fillOval(ctx, c, r, 0xD0D0D4, 0x505056, -90);

    // Centre and edge have separate dark colours, so the lens keeps its domed look even at level
    // 0.
    const Color centre = blend(blend(B, kBlack, 0.75), blend(B, kWhite, 0.35), L);
    const Color edge = blend(blend(B, kBlack, 0.88), B, L);
    ctx.fillRadialGradient(Gradient(centre, edge), Path::circle(c, 0.72 * r), {-0.3, 0.35});

    const Rect glint{c.x - 0.42 * r, c.y - 0.55 * r, 0.55 * r, 0.38 * r};
    ctx.fillLinearGradient(Gradient(rgb(0xFFFFFF, 0.55), rgb(0xFFFFFF, 0)), Path::ellipse(glint), -90);

    text(ctx, label, {c.x, c.y + r + 8}, 7, rgb(theme(ctx).ink, 0.5), false, 1.2);
}

}  // namespace zul::ui::kit
