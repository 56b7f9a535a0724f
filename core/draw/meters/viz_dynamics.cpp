// Dynamics views: PUMP CURVE, DEESS OLED, LIMITER VIEW and GATE VIEW. Each
// scrolls its history once per call, then draws it through the frame.
#include "core/draw/meters/viz_dynamics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/draw/faceplates/brick_plate.h"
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

namespace {

// Entries kept per view, one added at each draw, so the time shown depends on the redraw rate.
// GATE VIEW uses kLimiterLength as well.
constexpr std::size_t kPumpLength = 96, kDeessLength = 80, kLimiterLength = 90;

// Drops the oldest entry and writes the newest at the end. The list must not be empty, which the
// callers ensure by sizing it first.
void scrollIn(std::vector<float>& list, float newest) {
    std::shift_left(list.begin(), list.end(), 1);
    list.back() = newest;
}

// Paints the two-stop gradient from `from` at y0 to `to` at y1 inside the rectangle, without extension.
void gradientIn(Context& ctx, const zul::gfx::Rect& r, double y0, zul::gfx::Color from, double y1, zul::gfx::Color to) {
    // The clip lasts until this object leaves scope, so later drawing is not confined to the
    // rectangle.
    SaveState clip(ctx);
    ctx.clipToRect(r);
    ctx.drawLinearGradient(Gradient(from, to), {0, y0}, {0, y1}, Extend::None);
}

}  // namespace

// A list of another length, as on the first draw, is refilled with the idle value, so the view
// starts from a flat line and the newest value still ends up last.
void scrollHistory(VizState& state, std::size_t n, float idle, float newest) {
    if (state.history.size() != n) state.history.assign(n, idle);
    scrollIn(state.history, newest);
}

// Both lists are refilled together even if one alone has the wrong length, so index i means the
// same moment in each. The reduction is kept in the first field of a ring entry, which the views
// read back as a.
void scrollHistories(VizState& state, std::size_t n, float idleLevel, float level, float reduction) {
    if (state.history.size() != n || state.rings.size() != n) {
        state.history.assign(n, idleLevel);
        state.rings.assign(n, {0, 0});
    }
    scrollIn(state.history, level);
    std::shift_left(state.rings.begin(), state.rings.end(), 1);
    state.rings.back() = {reduction, 0};
}

// CLEAN GR replaces GAIN REDUCTION when it is published, and DENSITY GR is added in both cases.
// With −3, −2 and −4 dB for CLEAN GR, DENSITY GR and GAIN REDUCTION the total is −5 dB; without
// CLEAN GR it is −6. Totals below −24 dB are held there.
LimiterReading limiterReading(const In& in) {
    const double outL = valueOr(in, "OUT L", in.level);
    // A missing right channel repeats the left, so both meters show the same level.
    const double outR = valueOr(in, "OUT R", outL);
    const float clean = in.value("CLEAN GR");
    const double extra = std::isfinite(clean) ? 0 : valueOr(in, "GAIN REDUCTION", 0);
    const double total = (std::isfinite(clean) ? clean : 0.0) + valueOr(in, "DENSITY GR", 0) + extra;
    return {outL, outR, std::max(outL, outR), std::max(total, -24.0)};
}

// The blends meet at −18, −9 and −3 dB, so the colour has no jumps: −13.5 dB is halfway between
// the first two. The negated test gives NaN the lowest colour.
int levelRamp(double v) {
    using zul::ui::mixc;
    if (!(v >= -18)) return 0x3CE07A;
    if (v < -9) return mixc(0x3CE07A, 0xE8E04A, (v + 18) / 9);
    if (v < -3) return mixc(0xE8E04A, 0xFF9A2E, (v + 9) / 6);
    return mixc(0xFF9A2E, 0xFF3A4A, std::min((v + 3) / 3, 1.0));
}

// The reduction above which the gate counts as open: half the range, but no deeper than −6 dB. A
// range of 8 dB gives −4, and 60 dB gives −6.
double gateOpenLimit(double range) {
    return -std::min(0.5 * range, 6.0);
}

// --- PUMP CURVE -----------------------------------------------------------------

void pump(Context& ctx, const Rect& rect, const In& in, VizState& state) {
    const float gr = in.value("GAIN REDUCTION");
    // The history scrolls here and not in the callback, so it moves once per call. A missing
    // reduction or an inactive input is stored as 0 dB, the top line.
    scrollHistory(state, kPumpLength, 0, std::isfinite(gr) && in.active ? gr : 0.0f);
    framed(
        ctx, rect, 114, 74, 0x14070A,
        [&](Context& ctx, double w, double h) {
            constexpr int kGrid = 0xFF7878;
            // 0 dB on the top line, deep reduction towards the floor.
            const auto yOf = [&](double v) { return (h - 12) - (h - 20) * std::pow(10.0, v / 20); };
            ctx.setLineCap(LineCap::Butt);
            for (int k = 0; k <= 4; ++k) {
                const double x = 6 + k * (w - 12) / 4;
                strokeLine(ctx, {x, 8}, {x, h - 12}, kGrid, 0.12, 1);
            }
            strokeLine(ctx, {6, 8}, {w - 6, 8}, kGrid, 0.12, 1);
            strokeLine(ctx, {6, h - 12}, {w - 6, h - 12}, kGrid, 0.12, 1);

            const std::vector<float>& hist = state.history;
            const double n = static_cast<double>(hist.size());
            std::vector<Point> curve;
            curve.reserve(hist.size());
            // Heights follow linear gain, so at h = 74 a reduction of −6 dB lies at about y = 35,
            // halfway down. Dividing by n − 1 puts the newest entry exactly on x = w − 6, where
            // the white dot is drawn.
            for (std::size_t i = 0; i < hist.size(); ++i) curve.push_back({6 + i * (w - 12) / (n - 1), yOf(hist[i])});
            Path area;
            area.moveTo({6, h - 12});
            for (const Point& q : curve) area.lineTo(q);
            area.lineTo({w - 6, h - 12}).close();
            {
                // The enclosing braces end the clip before the curve is stroked; otherwise the
                // upper half of the line would be cut off.
                SaveState clip(ctx);
                ctx.clip(area);
                ctx.drawLinearGradient(Gradient(rgb(0xFF5A5A, 0.55), rgb(0xFF5A5A, 0.08)), {0, 8}, {0, h - 12},
                                       Extend::None);
            }
            strokePath(ctx, polyline(curve), 0xFF6A6A, 1, 1.4);
            fillDisc(ctx, {w - 6, yOf(hist.back())}, 2.6, 0xFFFFFF, 1);
            small(ctx, "VOLUME", 6, h - 2, 0xFF9696, 0.7, kAlignLeft, 6);
            small(ctx, whole(roundInt(valueOr(in, "DEPTH", 100))) + "% DEPTH", w - 6, h - 2, 0xFF9696, 0.7, kAlignRight,
                  6);
        },
        &state);
}

// --- DEESS OLED -----------------------------------------------------------------

void deessOled(Context& ctx, const Rect& rect, const In& in, VizState& state) {
    const double g = valueOr(in, "GAIN REDUCTION", 0);
    // An inactive input adds 0 to the history, while the caption, the bar and the output curve
    // still use g itself.
    scrollHistory(state, kDeessLength, 0, in.active ? static_cast<float>(g) : 0.0f);
    framed(
        ctx, rect, 114, 62, 0x000000,
        [&](Context& ctx, double w, double h) {
            constexpr int kInk = 0xDFF4FF, kBlue = 0x5FD8FF;
            // RANGE is a divisor below, so it is kept at 1 or more.
            const double freq = valueOr(in, "FREQ", 6500), r = std::max(valueOr(in, "RANGE", 10), 1.0);
            // 500 Hz at x = 4, 20 kHz at x = w - 16.
            const auto X = [&](double f) { return 4 + (w - 20) * std::log(f / 500) / std::log(40.0); };
            // The reduction is negative, so −g / r is the share of the range in use: −5 dB of 10
            // gives 0.5.
            const double xs = X(freq), q = std::min(-g / r, 1.0);
            ctx.setLineCap(LineCap::Butt);

            // Ordering the two edges keeps the width from going negative when FREQ lies above 20
            // kHz.
            const double x0 = std::min(xs, w - 16), x1 = std::max(xs, w - 16);
            fillRect(ctx, {x0, 10, x1 - x0, 28}, kBlue, 0.14 + 0.25 * q);
            strokeLine(ctx, {xs + 0.5, 10}, {xs + 0.5, 38}, kBlue, 0.8, 1);

            // A sibilant spectrum: a falling slope with a bump near 7 kHz; the output sags above the split.
            Path input, output;
            for (int i = 0; i <= 80; ++i) {
                // Equal steps in i are equal ratios in frequency, so the points are evenly spaced
                // in x. The middle one, i = 40, is at about 3162 Hz.
                const double f = 500 * std::pow(40.0, i / 80.0), x = X(f);
                const double bump = std::log2(f / 7000);
                // The slope falls 3.3 dB per octave from 1 kHz, and the bump adds 4 dB at its
                // peak. The next line maps 8 dB to y = 12 and −18 dB to y = 36.
                const double level = 0.55 * (-6 * std::log2(f / 1000)) + 4 * std::exp(-3 * bump * bump);
                const double yb = 12 + 24 * (8 - level) / 26;
                // Just above the split 30 % of the reduction applies, and all of it from 0.35
                // octaves up. Full reduction of −5.2 dB lowers the output line by 4.8 units.
                const double red = f > freq ? std::min(2 * std::log2(f / freq) + 0.3, 1.0) * g : 0;
                input.lineTo({x, std::clamp(yb, 12.0, 36.0)});
                output.lineTo({x, std::clamp(yb - 24 * red / 26, 12.0, 36.0)});
            }
            static constexpr double kDash[] = {1.5, 1.5};
            ctx.setLineDash(kDash, 0);
            strokePath(ctx, input, kInk, 0.35, 0.8);
            ctx.clearLineDash();
            strokePath(ctx, output, kInk, 1, 1.2);

            strokePath(ctx, Path::rect({w - 10.5, 5.5, 6, h - 11}), kInk, 0.4, 0.7);
            // The bar grows downwards in rows 2 units apart: at h = 62 and q = 0.5 it ends before
            // y = 31, which gives 13 rows.
            for (double y = 6; y < 6 + (h - 12) * q; y += 2) fillRect(ctx, {w - 10, y, 5, 1.2}, kBlue, 1);
            strokeLine(ctx, {4, 40.5}, {w - 16, 40.5}, kInk, 0.2, 0.6);

            const std::vector<float>& hist = state.history;
            const double n = static_cast<double>(hist.size());
            for (std::size_t i = 0; i < hist.size(); ++i) {
                // Bars hang from y = 41 and reach h − 47 at the full range. Those of 0.4 units or
                // less are skipped, as is a NaN.
                const double height = std::min(-hist[i] / r, 1.0) * (h - 47);
                if (!(height > 0.4)) continue;
                fillRect(ctx, {4 + i * (w - 20) / (n - 1), 41, 1, height}, i + 1 == hist.size() ? kInk : kBlue, 0.85);
            }

            mono(ctx, fixed(freq / 1000, 1) + "k", 4, 9, kInk, 6.5, kAlignLeft);
            // The LISTEN plate sits between the frequency and the reduction, clear of both at their widest.
            if (switchOn(in, "LISTEN")) {
                fillRect(ctx, {26, 2, 30, 8}, kInk, 1);
                mono(ctx, "LISTEN", 41, 9, 0x000000, 6, kAlignCentre);
            }
            // Reductions smaller than 0.05 dB are printed as 0.0, which avoids a "-0.0".
            mono(ctx, fixed(g > -0.05 ? 0.0 : g, 1) + " dB", w - 14, 9, g < -0.2 ? kBlue : kInk, 6.5, kAlignRight);
        },
        &state);
}

// --- LIMITER VIEW ---------------------------------------------------------------

void limiterView(Context& ctx, const Rect& rect, const In& in, VizState& state) {
    // Read once, so the newest history column, the meters and the captions agree within a draw.
    const LimiterReading now = limiterReading(in);
    scrollHistories(state, kLimiterLength, -60, in.active ? static_cast<float>(now.peak) : -60.0f,
                    in.active ? static_cast<float>(now.reduction) : 0.0f);
    framed(
        ctx, rect, 114, 62, 0x07080C,
        [&](Context& ctx, double w, double h) {
            const double B = h - 4, xr = w - 26;
            // Width of one history column; at w = 114 it is 84 / 90, about 0.93 units.
            const double p = (xr - 4) / static_cast<double>(state.history.size());
            // -36 dB on the floor, 0 dB and above on the top line y = 11.
            const auto L = [&](double v) { return v >= -36 ? B - (B - 11) * (std::min(v, 0.0) + 36) / 36 : B; };
            ctx.setLineCap(LineCap::Butt);
            for (double dB : {-6.0, -12.0, -24.0})
                strokeLine(ctx, {4, L(dB) + 0.5}, {xr, L(dB) + 0.5}, 0xFFFFFF, 0.06, 1);

            for (std::size_t i = 0; i < state.history.size(); ++i) {
                const double v = state.history[i];
                // At −36 dB and below the column would have no height. A NaN fails the test too.
                if (!(v > -36)) continue;
                // The extra 0.3 of width overlaps the next column and hides the seams between
                // them. The foot takes the colour of a level 18 dB lower.
                gradientIn(ctx, {4 + i * p, L(v), p + 0.3, B - L(v)}, L(v), rgb(levelRamp(v), 0.95), B,
                           rgb(levelRamp(v - 18), 0.25));
            }

            Path reduction;
            // The reduction hangs from the top line, and −12 dB or more reaches 60 % of the way
            // down, so it leaves the lower part of the level columns uncovered.
            reduction.moveTo({4, 11});
            for (std::size_t i = 0; i < state.rings.size(); ++i) {
                reduction.lineTo({4 + (i + 0.5) * p, 11 + 0.6 * (B - 11) * std::min(state.rings[i].a / -12.0, 1.0)});
            }
            reduction.lineTo({xr, 11}).close();
            fillPath(ctx, reduction, 0xFF3AD0, 0.35);
            strokePath(ctx, reduction, 0xFF7AE6, 1, 1);

            // L holds anything above 0 dB on the top line, so a positive CEILING is drawn there.
            const double ceiling = L(valueOr(in, "CEILING", -0.1)) + 0.5;
            static constexpr double kDash[] = {2, 1.5};
            ctx.setLineDash(kDash, 0);
            strokeLine(ctx, {4, ceiling}, {xr, ceiling}, 0xFF4A5A, 0.9, 0.8);
            ctx.clearLineDash();

            // Output meters in 1.5 dB segments from -36 dB, not gated by the power switch.
            for (auto [x, v] : {std::pair{w - 23, now.outL}, {w - 17, now.outR}}) {
                fillRect(ctx, {x, 11, 5, B - 11}, 0xFFFFFF, 0.08);
                for (int k = 0; k < 24; ++k) {
                    const double g = -36 + 1.5 * k;
                    // A segment lights once the level exceeds its lower edge: −6 dB lights the 20
                    // segments that start at −36 … −7.5 dB. The 0.3 and 0.6 leave a gap between
                    // neighbours.
                    if (v > g) fillRect(ctx, {x, L(g + 1.5) + 0.3, 5, L(g) - L(g + 1.5) - 0.6}, levelRamp(g), 1);
                }
            }
            // Here −12 dB fills the whole height, unlike the history's 60 %.
            const double xg = w - 9, d = std::min(now.reduction / -12, 1.0) * (B - 11);
            fillRect(ctx, {xg, 11, 5, B - 11}, 0xFFFFFF, 0.08);
            // The gradient spans at least one unit, so a tiny reduction doesn't collapse it to
            // almost no length.
            if (d > 0) gradientIn(ctx, {xg, 11, 5, d}, 11, rgb(0xFF7AE6), 11 + std::max(1.0, d), rgb(0xB03AFF));

            small(ctx, "OUT " + fixed(std::max(now.peak, -60.0), 1), 4, 8, levelRamp(now.peak), 0.95, kAlignLeft, 6);
            small(ctx, "GR " + fixed(now.reduction > -0.05 ? 0.0 : now.reduction, 1), xr - 2, 8, 0xFF7AE6, 0.95,
                  kAlignRight, 6);
            small(ctx, "L R", w - 20, 8, 0xFFFFFF, 0.45, kAlignCentre, 5);
            small(ctx, "GR", w - 6.5, 8, 0xFF7AE6, 0.7, kAlignCentre, 5);
        },
        &state);
}

// --- GATE VIEW ------------------------------------------------------------------

void gateView(Context& ctx, const Rect& rect, const In& in, VizState& state) {
    const float level = in.value("INPUT LEVEL"), gr = in.value("GAIN REDUCTION");
    // A missing or inactive level is stored at the −80 dB floor, and a missing reduction as 0,
    // which counts as open.
    scrollHistories(state, kLimiterLength, -80, std::isfinite(level) && in.active ? level : -80.0f,
                    std::isfinite(gr) && in.active ? gr : 0.0f);
    framed(
        ctx, rect, 114, 62, 0x060D08,
        [&](Context& ctx, double w, double h) {
            const double B = h - 4, p = (w - 8) / static_cast<double>(state.history.size());
            // With the range at 1 or more the limit is −0.5 dB or lower, so a reduction of 0 is
            // always above it.
            const double r = std::max(valueOr(in, "RANGE", 60), 1.0), limit = gateOpenLimit(r);
            const double threshold = valueOr(in, "THRESHOLD", -45);
            // -80 dB on the floor, 0 dB on y = 20, under the two caption rows.
            constexpr double kTop = 20;
            const auto G = [&](double v) { return v >= -80 ? B - (B - kTop) * (std::min(v, 0.0) + 80) / 80 : B; };
            ctx.setLineCap(LineCap::Butt);

            for (std::size_t i = 0; i < state.rings.size(); ++i) {
                // Each column is judged against the present RANGE, so turning that control can
                // recolour the past as well.
                const bool open = state.rings[i].a > limit;
                fillRect(ctx, {4 + i * p, kTop, p + 0.3, B - kTop}, open ? 0x2EE06A : 0xC0283A, open ? 0.10 : 0.16);
            }
            Path area;
            // The outline starts and ends on the floor, and its points sit at the column centres,
            // in line with the strips behind.
            area.moveTo({4, B});
            for (std::size_t i = 0; i < state.history.size(); ++i)
                area.lineTo({4 + (i + 0.5) * p, G(state.history[i])});
            area.lineTo({w - 4, B}).close();
            fillPath(ctx, area, 0x7CFFA8, 0.28);
            strokePath(ctx, area, 0x9CFFC0, 1, 1);

            // The threshold uses the same scale as the level: at h = 62, −45 dB lies at about y =
            // 41.4, and the history crosses the line at exactly that level.
            const double yT = G(threshold);
            static constexpr double kDash[] = {3, 2};
            ctx.setLineDash(kDash, 0);
            strokeLine(ctx, {4, yT + 0.5}, {w - 4, yT + 0.5}, 0xFFD24A, 0.95, 1);
            ctx.clearLineDash();
            // The threshold's value in the second caption row, in the colour of its line.
            small(ctx, "THR " + whole(roundInt(threshold)) + " dB", w - 4, 17.5, 0xFFD24A, 0.9, kAlignRight, 5.5);

            // The lamp and its word follow the newest entry, so they match the rightmost strip.
            const bool open = state.rings.back().a > limit;
            fillPath(ctx, Path::ellipse({6, 4, 6, 6}), open ? 0x3CFF7A : 0xFF3A4A, 1);
            small(ctx, open ? "OPEN" : "CLOSED", 15, 9.5, open ? 0x7CFFA8 : 0xFF7A86, 0.95, kAlignLeft, 6);
            small(ctx, "RANGE " + whole(roundInt(r)) + " dB", w - 4, 9.5, 0x9CFFC0, 0.6, kAlignRight, 6);
        },
        &state);
}

}  // namespace zul::ui::viz
