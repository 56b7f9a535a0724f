// Valve views: TUBE 12AX7, 12AT7, E88CC GOLD, EL34, KT88, TUBE TRIO and TUBE GLOW.
#include "core/draw/meters/viz_tubes.h"

#include <algorithm>
#include <cmath>

#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"
#include "platform/gfx/color.h"

namespace zul::ui::viz {

using zul::gfx::Extend;
using zul::gfx::Gradient;
using zul::gfx::LineCap;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::rgb;
using zul::gfx::SaveState;

const TubeShape& tubeShape(int model) {
    // Rows stand in model order. The table is static, so the returned reference outlives the call.
    static const TubeShape kShapes[] = {
        {20, 46, false, 2, 5, 16, false, "12AX7"}, {20, 46, false, 2, 6, 12, false, "12AT7"},
        {21, 44, false, 1, 9, 14, true, "E88CC"},  {30, 72, false, 1, 14, 30, false, "EL34"},
        {34, 76, true, 1, 15, 30, false, "KT88"},
    };
    return kShapes[std::clamp(model, 0, 4)];
}

// Each call moves the stored glow one step, so it must run once per draw and the settling speed
// follows the frame rate. With loudness 0, the module active and no drive published, the target is
// 0 + 0.35 + 0.25·0.4 = 0.45; a glow of 0 then becomes 0.0675 on the first draw.
double updateGlow(const In& in, VizState& state) {
    struct Source {
        const char* name;
        double full;  // value that drives the glow fully
    };
    // Order is priority: the first name with a finite value wins and the later ones are not asked.
    // A DRIVE of 15 gives 15 / 30 = 0.5 whatever GAIN says.
    static constexpr Source kSources[] = {{"DRIVE", 30},    {"GAIN", 40},       {"REC LEVEL", 10},
                                          {"LEVEL IN", 24}, {"HIGH DRIVE", 10}, {"PROCESS", 10}};
    // Stands when no source answers with a finite number.
    double d = 0.4;
    for (const Source& s : kSources) {
        const float v = in.value(s.name);
        if (std::isfinite(v)) {
            d = std::clamp(v / s.full, 0.0, 1.0);
            break;
        }
    }
    const double a = loudness(in, 5), b = in.active ? 0.35 : 0.05;
    const double target = 0.5 * a + b + 0.25 * d;
    state.glow += static_cast<float>(0.15 * (target - state.glow));
    // The flicker scales only the returned value, between 0.9 and 1 times the glow. Storing it
    // would feed the ripple back into the smoothing.
    return state.glow * (0.95 + 0.05 * std::sin(23 * in.time));
}

int heaterColor(double g) {
    // Only the green byte moves: g = 0.5 gives 160, hence 0xFFA028. The clamp keeps a g outside
    // 0..1 from spilling into the red byte.
    return 0xFF0028 | (std::clamp(roundInt(120 * (1 - g) + 200 * g), 0, 255) << 8);
}

// Paints back to front: halo, glass with its reflection, plates and heaters, then base and pins.
// T, the top of the glass, is y0 − H because y grows downwards.
void drawOneTube(Context& ctx, double c, double y0, double ch, const TubeShape& shape, double g) {
    const double W = shape.w, H = shape.h, L = c - W / 2, T = y0 - H, R = L + W;
    {
        SaveState halo(ctx);
        // The halo's radius of 0.8·H round y0 − 0.4·H would reach 0.4·H below the base line; the
        // clip ends it at 0.2·H below.
        ctx.clipToRect({c - H, y0 - 1.4 * H, 2 * H, 1.6 * H});
        const Point at{c, y0 - 0.4 * H};
        ctx.drawRadialGradient(Gradient(rgb(0xFF8228, 0.55 * g), rgb(0xFF6414, 0)), at, 2, at, 0.8 * H, Extend::Both);
    }
    Path glass;
    if (shape.bottle) {
        // Runs up the left side to the waist at 0.62·H, over the dome to the top centre, then down
        // the right side as the mirror image.
        glass.moveTo({L + 4, y0})
            .curveTo({L - 3, y0 - 0.35 * H}, {L + 2, y0 - 0.55 * H}, {L + 6, y0 - 0.62 * H})
            .curveTo({L + 2, y0 - 0.75 * H}, {L + 4, T + 6}, {c, T})
            .curveTo({R - 4, T + 6}, {R - 2, y0 - 0.75 * H}, {R - 6, y0 - 0.62 * H})
            .curveTo({R - 2, y0 - 0.55 * H}, {R + 3, y0 - 0.35 * H}, {R - 4, y0})
            .close();
    } else {
        // Straight sides end 0.45·W below the top, where two quadratic curves meet at the top
        // centre to form the dome.
        glass.moveTo({L, y0})
            .lineTo({L, T + 0.45 * W})
            .quadTo({L, T}, {c, T})
            .quadTo({R, T}, {R, T + 0.45 * W})
            .lineTo({R, y0})
            .close();
    }
    fillPath(ctx, glass, 0x1E1610, 0.55);
    {
        // The clip lives only in this block: the reflection stays within the glass, while the
        // outline and the base drawn later are not cut.
        SaveState inside(ctx);
        ctx.clip(glass);
        const Gradient reflection{
            {0, rgb(0xFFFFFF, 0.18)}, {0.3, rgb(0xFFFFFF, 0.04)}, {0.8, rgb(0xFFFFFF, 0.1)}, {1, rgb(0xFFFFFF, 0.22)}};
        ctx.drawLinearGradient(reflection, {L, y0}, {R, y0}, Extend::Both);
    }
    strokePath(ctx, glass, 0xFFFFFF, 0.28, 0.8);
    fillRect(ctx, {c - 0.32 * W, T + 2, 0.64 * W, 3}, 0xC8CDD7, 0.75);

    const double y1 = y0 - 6 - shape.plateH;
    // Two plates stand with a gap of 2 between them: at width 5 their centres lie 3.5 either side
    // of c, so each covers 1 to 6 from the middle. A single plate stays on c.
    const double offset = shape.units == 2 ? (shape.plateW + 2) / 2 : 0;
    const int heater = heaterColor(g);
    for (int u = 0; u < shape.units; ++u) {
        const double pc = shape.units == 2 ? c + (u == 0 ? -offset : offset) : c;
        fillRect(ctx, {pc - shape.plateW / 2, y1, shape.plateW, shape.plateH}, shape.gold ? 0x8A7440 : 0x3C3F44, 1);
        // An unlit heater still shows at a quarter opacity and reaches full opacity at g = 1.
        fillRect(ctx, {pc - 0.8, y1 + 2, 1.6, shape.plateH - 4}, heater, 0.25 + 0.75 * g);
    }
    fillRect(ctx, {L - 1, y0, W + 2, 6}, 0x1D1A17, 1);
    ctx.setLineCap(LineCap::Butt);
    for (int j = 0; j < 5; ++j) {
        // Five pins spread evenly from 3 inside the left edge to 3 inside the right one; a 20 wide
        // valve puts them 3.5 apart.
        const double x = L + 3 + j * (W - 6) / 4;
        strokeLine(ctx, {x, y0 + 6}, {x, ch}, 0xC8C8CD, 0.5, 0.8);
    }
}

void tubeType(Context& ctx, const Rect& rect, const In& in, VizState& state, int model, int count) {
    // Updated once, outside the loop over the valves, so several valves share one glow and do not
    // speed up its smoothing.
    const double g = updateGlow(in, state);
    const TubeShape& shape = tubeShape(model);
    framed(
        ctx, rect, count >= 2 ? 114 : 64, 96, 0x0B0806,
        [&](Context& ctx, double w, double h) {
            for (int i = 0; i < count; ++i) {
                // Several valves flicker out of phase, one radian apart.
                const double k = count == 1 ? 1 : 0.9 + 0.1 * std::sin(3 * in.time + i);
                // Each valve gets an equal column and stands in its middle: three on a width of
                // 114 stand at 19, 57 and 95. The base line at h − 8 leaves 6 for the base and 2
                // for the pins. The clamp keeps the glow within the 0..1 that drawOneTube expects.
                drawOneTube(ctx, (i + 0.5) * w / count, h - 8, h, shape, std::clamp(g * k, 0.0, 1.0));
            }
            small(ctx, shape.name, 4, 10, 0xF1D89A, 0.75, kAlignLeft, 7);
        },
        &state);
}

namespace {

// A heater of strength s round (c, y): a hot radial core and its zig-zag filament from (c − 2.5, top).
void heater(Context& ctx, double c, double y, double top, double s) {
    const Gradient core{
        {0, rgb(0xFFECBE, s)}, {0.18, rgb(0xFFA03C, s)}, {0.5, rgb(0xFF6419, 0.45 * s)}, {1, rgb(0xFF500F, 0)}};
    // Without extension nothing is painted beyond radius 13, so this needs no clip of its own.
    ctx.drawRadialGradient(core, {c, y}, 0, {c, y}, 13, Extend::None);
    const Point zig[] = {{c - 2.5, top}, {c - 0.8, top + 5.5}, {c + 0.8, top + 0.5}, {c + 2.5, top + 6}};
    strokePath(ctx, polyline(zig), 0xFFC878, 0.9 * s, 0.9);
}

}  // namespace

void tube(Context& ctx, const Rect& rect, const In& in, VizState& state) {
    const double g = updateGlow(in, state);
    framed(
        ctx, rect, 56, 100, 0x0C0A09,
        [&](Context& ctx, double w, double h) {
            // The glass is 26 wide round the centre, and its foot stays 14 above the bottom edge
            // to leave room for the pins.
            const double c = w / 2, x0 = c - 13, yb = h - 14;
            {
                SaveState canvas(ctx);
                ctx.clipToRect({0, 0, w, h});
                // Covers the whole canvas, so it has to come before the orange glow and everything
                // else.
                ctx.drawLinearGradient(Gradient(rgb(0x0C0A09), rgb(0x1A1410)), {0, 0}, {0, h}, Extend::Both);
                const Point at{c, 0.62 * h};
                ctx.drawRadialGradient(Gradient(rgb(0xFF781E, 0.5 * g), rgb(0xFF5A14, 0)), at, 2, at, 0.55 * h,
                                       Extend::Both);
            }
            Path glass;
            glass.moveTo({x0, yb}).lineTo({x0, 22}).quadTo({x0, 12}, {c, 10}).quadTo({x0 + 26, 12}, {x0 + 26, 22});
            glass.lineTo({x0 + 26, yb}).close();
            {
                SaveState inside(ctx);
                ctx.clip(glass);
                const Gradient reflection{{0, rgb(0xFFFFFF, 0.16)},
                                          {0.25, rgb(0xFFFFFF, 0.03)},
                                          {0.7, rgb(0xFFFFFF, 0.02)},
                                          {1, rgb(0xFFFFFF, 0.12)}};
                ctx.drawLinearGradient(reflection, {x0, yb}, {x0 + 26, yb}, Extend::Both);
            }
            strokePath(ctx, glass, 0xDCDCE6, 0.28, 0.8);
            fillRect(ctx, {c - 1, 5, 2, 6}, 0xC8CDD7, 0.55);
            {
                SaveState getter(ctx);
                // The shading fades out at y = 21, so the last unit of this clip, which ends at
                // 22, stays clear.
                ctx.clipToRect({x0 + 2, 13, 22, 9});
                ctx.drawLinearGradient(Gradient(rgb(0xBEC3CD, 0.55), rgb(0xBEC3CD, 0)), {0, 12}, {0, 21}, Extend::Both);
            }
            fillRect(ctx, {c - 8, 32, 5, 44}, 0x46484E, 0.95);
            fillRect(ctx, {c + 3, 32, 5, 44}, 0x46484E, 0.95);
            ctx.setLineCap(LineCap::Butt);
            // Fourteen grid wires: the last, k = 13, lies at 75.6, just above the plates' lower
            // end at 76.
            for (int k = 0; 34 + 3.2 * k < 76; ++k) {
                const double y = 34 + 3.2 * k;
                strokeLine(ctx, {c - 3, y}, {c + 3, y}, 0x96969B, 0.6, 0.6);
            }
            fillRect(ctx, {x0 + 3, 30, 20, 1.2}, 0xA0A0A5, 0.7);
            fillRect(ctx, {x0 + 3, 77, 20, 1.2}, 0xA0A0A5, 0.7);
            // The upper heater gets only 0.55 of the glow, so the lower one is the brighter of the
            // two.
            heater(ctx, c, 36, 33, std::min(0.55 * g, 1.0));
            heater(ctx, c, 72, 69, std::min(g, 1.0));
            fillRect(ctx, {x0, yb - 4, 26, 4}, 0x28282C, 0.95);
            for (int j = 0; j < 6; ++j) {
                // Six pins from x0 + 4 to x0 + 22, which leaves 4 free at both sides of the glass.
                const double x = x0 + 4 + 3.6 * j;
                strokeLine(ctx, {x, yb}, {x, h}, 0xAAAAAF, 0.65, 0.8);
            }
        },
        &state);
}

}  // namespace zul::ui::viz
