/*
 * Builds the picture of a meter in layers and supplies the text, grid and curve helpers used on
 * its canvas. framed lays down bezel and screen with the still part, then the steady part, then
 * the moving step, and last the sheen, so each layer covers the one before. The layers take clip,
 * fill colour and canvas transform afresh inside their own saved state, so nothing set in one is
 * left over for the next. When a VizState is passed, it carries the first two layers from frame to
 * frame together with the inputs they were drawn from. The text helpers all end in caption, which
 * turns a bottom line and an alignment into the top left corner that drawText takes.
 */
#include "core/draw/meters/viz_frame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gfx/color.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

namespace zul::ui::viz {

using namespace zul::gfx;

namespace {

// The radius is held to half the shorter side, so a box 20 × 4 asked for radius 5 gets 2 and its
// corners never overlap.
Path roundedBox(const Rect& r, double maxRadius) {
    return Path::roundedRect(r, std::min(std::min(r.w, r.h) / 2, maxRadius));
}

// Draws text with its bottom line at y: the measured box's top at y − height + lift.
void caption(Context& ctx, std::string_view text, double x, double y, int align, double lift, const TextStyle& style) {
    const TextMetrics m = measureText(text, style);
    // Any value other than centre or right falls through to left. A text 30 wide at x = 100 starts
    // at 85 centred, 70 right-aligned and 100 left-aligned.
    const double left = align == kAlignCentre ? x - m.width / 2 : align == kAlignRight ? x - m.width : x;
    ctx.drawText(text, {left, y - m.height + lift}, style);
}

}  // namespace

Rect screenOf(const Rect& rect) {
    return rect.inset(4, 4);
}

// The smaller ratio wins so that both sides fit: a 200 × 100 rect has a 192 × 92 screen, and a 100
// × 50 canvas gets min(1.92, 1.84) = 1.84. It divides by both sizes, so framed calls it only once
// they are known to be positive.
double canvasScale(const Rect& screen, double dw, double dh) {
    return std::min(screen.w / dw, screen.h / dh);
}

void framed(Context& ctx, const Rect& rect, double dw, double dh, int screenColor, const Step& step, VizState* keep,
            const Still& still, const Steady& steady) {
    const Rect s = screenOf(rect);
    const Path screen = roundedBox(s, 3);
    const bool canvas = dw > 0 && dh > 0;
    // Into the canvas fitted and centred in the screen.
    const auto toCanvas = [&] {
        const double k = canvasScale(s, dw, dh);
        // The shift comes before the scale because it is measured in the caller's units; what is
        // left over on the longer side is split evenly between both margins.
        ctx.translate(s.midX() - dw * k / 2, s.midY() - dh * k / 2);
        ctx.scale(k, k);
    };
    const auto bezelAndScreen = [&] {
        SaveState frame(ctx);
        {
            // Bezel colours and line width end with this inner state, so the still part doesn't
            // inherit them.
            SaveState bezel(ctx);
            ctx.setFillColor(rgb(0x08090B));
            ctx.fill(roundedBox(rect, 5));
            ctx.setStrokeColor(rgb(0xFFFFFF, 0.16));
            ctx.setLineWidth(1);
            ctx.stroke(roundedBox(rect.inset(0.5, 0.5), 5));
        }
        ctx.clip(screen);
        ctx.setFillColor(rgb(screenColor));
        ctx.fillRect(s);
        // The picture's still part, in the state the picture starts from.
        if (still.step && step && canvas) {
            toCanvas();
            still.step(ctx, dw, dh);
        }
    };
    if (keep) {
        // Everything the bezel, screen and still part read must be in this key, or a change would
        // go unseen. The still id counts as 0 when that part isn't drawn, so its coming or going
        // also changes the key. A NaN entry never compares equal and forces a redraw.
        const std::array<double, 8> inputs{
            rect.x, rect.y, rect.w, rect.h, double(screenColor), dw, dh, still.step && step ? double(still.id) : 0.0};
        keep->frame.draw(ctx, inputs == keep->frameInputs, bezelAndScreen);
        // Stored only after the comparison above; the other way round the key would always match
        // and old pixels would stay.
        keep->frameInputs = inputs;
    } else {
        bezelAndScreen();
    }
    // The steady part under the same clip and in the same state as the step, which follows it.
    if (steady.step && step && canvas) {
        const auto steadyPart = [&] {
            SaveState part(ctx);
            ctx.clip(screen);
            ctx.setFillColor(rgb(screenColor));
            toCanvas();
            steady.step(ctx, dw, dh);
        };
        if (keep) {
            // The steady part lies over the frame, so the key repeats what decides the frame
            // before adding its own id and four inputs. Whatever else a steady step reads would
            // not trigger a redraw.
            const std::array<double, 13> inputs{rect.x,
                                                rect.y,
                                                rect.w,
                                                rect.h,
                                                double(screenColor),
                                                dw,
                                                dh,
                                                double(still.step ? still.id : 0),
                                                double(steady.id),
                                                steady.inputs[0],
                                                steady.inputs[1],
                                                steady.inputs[2],
                                                steady.inputs[3]};
            keep->steady.draw(ctx, inputs == keep->steadyInputs, steadyPart);
            keep->steadyInputs = inputs;
        } else {
            steadyPart();
        }
    }
    // One clip to the screen for the picture and the glass over it.
    SaveState inScreen(ctx);
    ctx.clip(screen);
    if (step && canvas) {
        SaveState picture(ctx);
        ctx.setFillColor(rgb(screenColor));  // as the screen left it, for the step
        toCanvas();
        step(ctx, dw, dh);
    }
    ctx.clipToRect(s);
    // The picture's state has ended here, so the sheen is laid out in the caller's units and not
    // in canvas units. It fades to nothing halfway along its line.
    const Gradient sheen{{0, rgb(0xFFFFFF, 0.07)}, {0.5, rgb(0xFFFFFF, 0)}, {1, rgb(0xFFFFFF, 0)}};
    ctx.drawLinearGradient(sheen, {s.x, s.y}, {s.x + 0.6 * s.w, s.y + s.h}, Extend::Both);
}

void small(Context& ctx, std::string_view text, double x, double y, int color, double alpha, int align, double size) {
    caption(ctx, text, x, y, align, 1.5, TextStyle(systemFont(size, Weight::Bold), rgb(color, alpha)));
}

void mono(Context& ctx, std::string_view text, double x, double y, int color, double size, int align) {
    caption(ctx, text, x, y, align, 2, TextStyle(monospacedSystemFont(size, Weight::Bold), rgb(color)));
}

void gridLabel(Context& ctx, std::string_view text, double x, double y, double w, int color, double alpha,
               double size) {
    const TextStyle style(systemFont(size, Weight::Bold), rgb(color, alpha));
    // With w = 200, a label 8 wide at x = 190 would end at 200, past 198, so it ends at 188
    // instead.
    if (x + 2 + measureText(text, style).width > w - 2) return caption(ctx, text, x - 2, y, kAlignRight, 1.5, style);
    caption(ctx, text, x + 2, y, kAlignLeft, 1.5, style);
}

void freqGrid(Context& ctx, double w, double h, int color) {
    static constexpr double kHz[] = {100, 1000, 10000};
    static constexpr const char* kLabels[] = {"100", "1k", "10k"};
    SaveState s(ctx);
    ctx.setStrokeColor(rgb(color, 0.12));
    ctx.setLineWidth(1);
    ctx.setLineCap(LineCap::Butt);
    for (double f : kHz) {
        // Three decades span the width: on a canvas 300 wide, 100 Hz falls at about 69.9, 1 kHz at
        // 169.9 and 10 kHz at 269.9.
        const double x = w * std::log10(f / 20) / 3;
        ctx.strokeLine({x + 0.5, 0}, {x + 0.5, h});
    }
    for (int i = 0; i < 3; ++i) gridLabel(ctx, kLabels[i], w * std::log10(kHz[i] / 20) / 3, h - 2, w, color, 0.45, 6);
}

void curvePath(Context& ctx, std::span<const Point> points, double baseY, int fillColor, double fillAlpha,
               int lineColor, double lineWidth) {
    // front() and back() below need at least one point.
    if (points.empty()) return;
    Path area;
    // The area has its own path, because its two sides and its base must be filled but not
    // stroked.
    area.moveTo({points.front().x, baseY});
    Path line;
    for (const Point& p : points) {
        area.lineTo(p);
        line.lineTo(p);
    }
    area.lineTo({points.back().x, baseY}).close();
    ctx.setFillColor(rgb(fillColor, fillAlpha));
    ctx.fill(area);
    ctx.setStrokeColor(rgb(lineColor));
    ctx.setLineWidth(lineWidth);
    ctx.stroke(line);
}

}  // namespace zul::ui::viz
