#pragma once
// The screen every visualiser is drawn in, and the small text and curve helpers
// the views use inside their design canvas. Everything draws into the current
// context (ctx) in the caller's y-down space.
#include <array>
#include <functional>
#include <span>
#include <string_view>

#include "core/draw/meters/viz_state.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::viz {

// Text alignment of small and mono: left 0, right 1, centre 2; any other value is left.
enum Align : int { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

// A view's drawing step: called once with the context and the canvas width and height, in canvas units.
using Step = std::function<void(zul::gfx::Context&, double w, double h)>;

// The part of a view's picture that its canvas size alone decides (grid
// lines, fixed captions), drawn before the rest of it; `id` tells one view's
// still part from another's (0: none).
struct Still {
    Step step;
    int id = 0;
};

// The part of a view's picture that its inputs decide while its clock moves
// the rest (a curve under sparkles, a transfer box beside a wave), drawn in the
// canvas before the step; `inputs` are all it reads besides the canvas size,
// `id` tells one view's steady part from another's (0: none). A view splits so
// only where the two parts cross no pixel in common, or where the steady part
// was drawn first anyway.
struct Steady {
    Step step;
    std::array<double, 4> inputs{};
    int id = 0;
};

// Bezel (rect rounded min(min(w, h)/2, 5) in 0x08090B, a white rim at alpha 0.16),
// the screen (rect inset by 4, rounded min(min(w, h)/2, 3), filled in screenColor),
// the step's canvas dw × dh fitted uniformly and centred into the screen and
// clipped to it (no picture when the canvas is not positive or there is no
// step), and a faint glass sheen from the screen's top left corner. The still
// part, when given, is drawn in the canvas right before the step, from the
// state the step starts from; the step then sets every colour, width and cap
// it uses. With keep, the bezel, screen and still part are put back as the
// pixels they left last time when nothing they read has changed. The steady
// part, when given, is drawn in the clipped canvas from the state the step
// starts from, right before the step, and kept alike.
void framed(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, double dw, double dh, int screenColor, const Step& step,
            VizState* keep = nullptr, const Still& still = {}, const Steady& steady = {});

// The screen of framed for rect: rect inset by 4 on every side.
zul::gfx::Rect screenOf(const zul::gfx::Rect& rect);
// Scale at which framed draws a dw × dh canvas into screen: min(sw / dw, sh / dh).
double canvasScale(const zul::gfx::Rect& screen, double dw, double dh);

// Bold system-font caption whose bottom line sits at y (the measured box's top at y − height + 1.5).
void small(zul::gfx::Context& ctx, std::string_view text, double x, double y, int color, double alpha, int align,
           double size);
// Bold monospaced readout whose bottom line sits at y (box top at y − height + 2), opaque.
void mono(zul::gfx::Context& ctx, std::string_view text, double x, double y, int color, double size, int align);

// The label of a grid line at x of a canvas w wide: small(text) with its bottom line at y, left-aligned
// at x + 2; a label that would end past w − 2 is right-aligned at x − 2 instead, on the line's other side.
void gridLabel(zul::gfx::Context& ctx, std::string_view text, double x, double y, double w, int color, double alpha,
               double size);

// The 100 Hz, 1 kHz and 10 kHz lines of a canvas whose x axis runs
// logarithmically from 20 Hz at 0 to 20 kHz at w (x = w·log10(f/20)/3), in color
// at alpha 0.12, with the labels "100", "1k", "10k" by gridLabel at y = h − 2, size 6, alpha 0.45.
void freqGrid(zul::gfx::Context& ctx, double w, double h, int color);

// Fills the area under the polyline down to baseY in fillColor at fillAlpha, then
// strokes the polyline in lineColor at lineWidth. Sets the context's fill and
// stroke colours and line width and leaves them set; an empty list draws nothing.
void curvePath(zul::gfx::Context& ctx, std::span<const zul::gfx::Point> points, double baseY, int fillColor,
               double fillAlpha, int lineColor, double lineWidth);

}  // namespace zul::ui::viz
