/*
 * Builds the shared drawing steps for round controls: gradients from hex stops, clipped gradient
 * fills, plain fills and strokes, and repeated cuts and rings around a centre. Circles and cuts
 * end in the same fill and stroke helpers, which set colour and width on the context just before
 * painting. A step that clips holds a SaveState for its scope, so the clip ends with the function
 * and later drawing is not cut off.
 */
#include "core/draw/controls/photo_layers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/draw/controls/photo.h"
#include "core/draw/controls/primitives.h"

namespace zul::ui::photo::layer {

using namespace zul::gfx;
using kit::pointAt;

Gradient grad(std::span<const HexStop> stops) {
    std::vector<Stop> out;
    out.reserve(stops.size());
    for (const HexStop& s : stops) out.push_back({s.at, rgb(s.rgb, s.alpha)});
    return makeGrad(out);
}

Gradient grad(std::initializer_list<HexStop> stops) {
    // The span points into the list's own array, which lives until the caller's full expression
    // ends, long enough for the stops to be copied.
    return grad(std::span<const HexStop>(stops.begin(), stops.size()));
}

void contactDisc(Context& ctx, Point c, double rho, double alpha, double delta) {
    disc(ctx, {c.x, c.y + delta}, rho, rgb(0x000000, alpha));
}

void gradientIn(Context& ctx, const Path& clip, const Gradient& g, Point start, Point end) {
    SaveState s(ctx);
    ctx.clip(clip);
    ctx.drawLinearGradient(g, start, end, Extend::Both);
}

void gradientDisc(Context& ctx, Point c, double rho, const Gradient& g, double slant, double R) {
    // The axis is sized by R, not rho, so a small disc can show just the middle of a larger disc's
    // shading. With slant 0.5 and R 10 it runs from (−5, −10) to (5, 10) about c.
    gradientIn(ctx, Path::circle(c, rho), g, {c.x - slant * R, c.y - R}, {c.x + slant * R, c.y + R});
}

void fillIn(Context& ctx, const Path& path, Color color) {
    ctx.setFillColor(color);
    ctx.fill(path);
}

void strokeIn(Context& ctx, const Path& path, double width, Color color) {
    ctx.setStrokeColor(color);
    ctx.setLineWidth(width);
    ctx.stroke(path);
}

void ring(Context& ctx, Point c, double rho, double w, Color color) {
    strokeIn(ctx, Path::circle(c, rho), w, color);
}

void disc(Context& ctx, Point c, double rho, Color color) {
    fillIn(ctx, Path::circle(c, rho), color);
}

void edgeCuts(Context& ctx, Point c, double clipR, const Cuts& cuts) {
    SaveState s(ctx);
    ctx.clip(Path::circle(c, clipR));
    for (int k = 0; k < cuts.n; ++k) {
        // The cuts are evenly spaced: n = 4 steps by π/2. With n = 0 the loop body, and so the
        // division, is never reached.
        const Path hole = Path::circle(pointAt(c, cuts.d, cuts.first + k * 2 * std::numbers::pi / cuts.n), cuts.rho);
        fillIn(ctx, hole, cuts.fill);
        if (cuts.strokeWidth > 0) strokeIn(ctx, hole, cuts.strokeWidth, cuts.stroke);
    }
}

void pointer(Context& ctx, Point c, double theta, double r1, double r2, double w, Color color, LineCap cap) {
    ctx.setStrokeColor(color);
    ctx.setLineWidth(w);
    ctx.setLineCap(cap);
    ctx.strokeLine(pointAt(c, r1, theta), pointAt(c, r2, theta));
}

void pointerShadow(Context& ctx, Point c, double theta, double r1, double r2, double w, Color color, double delta) {
    pointer(ctx, {c.x, c.y + delta}, theta, r1, r2, w, color);
}

void spunFinish(Context& ctx, Point c, double rho, const SpunFinish& f) {
    SaveState s(ctx);
    ctx.clip(Path::circle(c, rho));
    Path glints;
    glints.moveTo(c)
        .lineTo({c.x - 0.88 * rho, c.y - f.yFar * rho})
        .lineTo({c.x - 0.22 * rho, c.y - 0.98 * rho})
        .close();
    glints.moveTo(c)
        .lineTo({c.x + 0.88 * rho, c.y + f.yFar * rho})
        .lineTo({c.x + 0.22 * rho, c.y + 0.98 * rho})
        .close();
    fillIn(ctx, glints, rgb(0xFFFFFF, f.glintAlpha));
    // step must be positive, or t would never reach rho. A from at or beyond rho draws no rings.
    for (double t = f.from; t < rho; t += f.step) strokeIn(ctx, Path::circle(c, t), f.ringWidth, f.ring);
}

std::uint32_t scaleChannels(std::uint32_t rgb, double factor) {
    std::uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        // Example: 0xEF4444 × 0.5 gives 119.5 → 120 and 34, so 0x782222. Bits above the low 24 are
        // dropped. factor must not be negative, as the clamp covers just the upper end.
        const double v = ((rgb >> shift) & 0xFF) * factor;
        // The tiny bias keeps exact halves such as 5 × 0.3 from landing just below .5 in binary.
        const auto ch = static_cast<std::uint32_t>(std::min(255.0, std::floor(v + 0.5 + 1e-9)));
        out |= ch << shift;
    }
    return out;
}

}  // namespace zul::ui::photo::layer
