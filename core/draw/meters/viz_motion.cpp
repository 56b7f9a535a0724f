// Transient scope, tape reels and goniometer steps. TRANSIENT SCOPE's history
// is pushed by zul::ui::viz::draw before its frame (zul::ui::viz::pushTransient).
#include "core/draw/meters/viz_motion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/draw/faceplates/random.h"
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"

namespace zul::ui::viz {

using zul::gfx::LineCap;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::gfx::Rect;

// --- TRANSIENT SCOPE ----------------------------------------------------------

EnvelopeCorners transientCorners(double attackMs, double releaseMs, double w) {
    // x1 and x2 are fixed shares of the width, while x3 and x4 move on logarithmic scales. The
    // attack scale starts at 0.5 ms, where the logarithm is 0 and x3 = 0.22·w; 10 ms is halfway to
    // 200 ms and gives 0.30·w. Shorter times are raised to 0.5 ms, which keeps the logarithm from
    // going negative.
    const double x2 = 0.12 * w;
    const double x3 =
        std::min(x2 + (0.1 + 0.16 * std::log(2 * std::max(attackMs, 0.5)) / std::log(400.0)) * w, 0.55 * w);
    // Release starts at 5 ms with 0.14·w after x3; 100 ms adds about 0.29·w, so with a 10 ms
    // attack x4 is near 0.59·w. The caps at 0.55·w and 0.96·w keep the corners in rising order and
    // the release inside the canvas.
    const double x4 =
        std::min(x3 + (0.14 + 0.34 * std::log(std::max(releaseMs, 5.0) / 5) / std::log(1000.0)) * w, 0.96 * w);
    return {0.08 * w, x2, x3, x4};
}

// The controls arrive in percent and become fractions, so a reading of 40 gives a = 0.4. Painting
// goes from back to front: a faint neutral envelope, the envelope the controls shape, then the
// history bars over both.
void transient(Context& ctx, double w, double h, const In& in, VizState& state) {
    const double a = valueOr(in, "ATTACK", 40) / 100, u = valueOr(in, "SUSTAIN", 0) / 100;
    const EnvelopeCorners x = transientCorners(valueOr(in, "ATTACK TIME", 10), valueOr(in, "RELEASE TIME", 100), w);
    const double yb = 0.86 * h;
    // An envelope of peak height p and sustain lift d, filled down to the floor when fill is a colour.
    const auto envelope = [&](double p, double d, int fill, int line, double lineAlpha) {
        Path path;
        path.moveTo({0, yb}).lineTo({x.x1, yb}).lineTo({x.x2, p}).lineTo({x.x3, p});
        path.lineTo({x.x4, yb - d}).lineTo({w, yb - 0.4 * d});
        if (fill >= 0) {
            // The fill works on a copy closed along the canvas bottom, so that the stroked path
            // stays open and shows no line down the sides.
            Path area = path;
            area.lineTo({w, h}).lineTo({0, h}).close();
            fillPath(ctx, area, fill, 0.28);
        }
        strokePath(ctx, path, line, lineAlpha, std::max(h / 60, 1.2));
    };
    // With peak 0.3·h and no lift this is the shape for ATTACK and SUSTAIN at 0, a reference for
    // the coloured one. The negative fill skips the area.
    envelope(0.3 * h, 0, -1, 0xFFFFFF, 0.22);
    // A stronger attack raises the peak: 40 % puts it at 0.212·h. The clamp needs 0.06·h to stay
    // at or below yb - 2, so h must be about 2.5 or more. The lift may be negative, and its lower
    // bound holds the sustain corner one unit above the canvas bottom.
    envelope(std::clamp(0.3 * h - 0.22 * a * h, 0.06 * h, yb - 2), std::max(0.3 * u * h, yb - h + 1), 0x6EB4FF,
             0x7CC4FF, 1);

    // An empty history leaves just the envelopes and must return here, since the bar width divides
    // by the history's size.
    if (state.history.empty()) return;
    const double b = w / static_cast<double>(state.history.size());
    for (std::size_t i = 0; i < state.history.size(); ++i) {
        const double v = state.history[i];
        // Written as a negated comparison so that a NaN entry is skipped along with the values too
        // small to show.
        if (!(std::fabs(v) >= 0.1)) continue;
        // Positive entries go up from the middle and negative ones down, 24 units reaching 0.45·h.
        // For h = 100 an entry of 6 ends at y = 38.75.
        const double y = std::clamp(h / 2 + 0.45 * h * (v / -24), 2.0, h - 2);
        fillRect(ctx, {i * b, std::min(y, h / 2), std::max(b, 1.0), std::fabs(y - h / 2)}, v > 0 ? 0x96F0AA : 0xFF8282,
                 0.75);
    }
}

// --- TAPE REELS ---------------------------------------------------------------

ReelSpeed reelSpeed(const In& in) {
    const int s = roundInt(valueOr(in, "SPEED", 1));
    if (s < 1) return {0.5, "7.5 IPS"};
    if (s == 1) return {1, "15 IPS"};
    return {2, "30 IPS"};
}

bool turnReels(const In& in, VizState& state, double factor, double wobble) {
    const double t = in.time, t0 = state.lastTime;
    // Stored on stopped frames too, so that the reels do not catch up on the pause when they start
    // again.
    state.lastTime = t;
    const bool spinning = in.active && in.level > -55 && !switchOn(in, "STOP");
    if (spinning) {
        const double dt = t0 > 0 ? std::min(t - t0, 0.1) : 0;
        // At factor 1 without wobble the phase grows by 5 radians a second, so a step of 0.02 s
        // adds 0.1. A wobble of 0.15 lets that rate swing between 4.25 and 5.75.
        state.phase += factor * dt * 5 * (1 + wobble * std::sin(3.4 * t));
    }
    return spinning;
}

namespace {

// One reel round (x, cy) with a tape pack of radius r, its spokes turned by turn radians.
void reel(Context& ctx, double x, double cy, double r, double turn) {
    const Point c{x, cy};
    fillDisc(ctx, c, r, 0x3A2414, 1);
    if (r > 4) {
        // Winding lines every 3 units from 4 outwards; a pack of radius 12 gets them at 4, 7 and
        // 10.
        for (double ring = 4; ring < r; ring += 3) strokePath(ctx, Path::circle(c, ring), 0x000000, 0.4, 1);
    }
    strokePath(ctx, Path::circle(c, 26), 0xCFD3D7, 1, 1.2);
    // Spokes a third of a turn apart, placed by a transform of their own so the context keeps its transform.
    for (int k = 0; k < 3; ++k) {
        // The spoke is laid out around the origin, from 4 to 12 units off the axle, so it has to
        // be rotated before it is moved. The other order would swing it around the canvas origin.
        const auto place =
            zul::gfx::Transform::rotation(turn + k * 2 * kPi / 3).then(zul::gfx::Transform::translation(x, cy));
        fillPath(ctx, Path::rect({-2, 4, 4, 8}).transformed(place), 0xD9DDE1, 1);
    }
    fillDisc(ctx, c, 4, 0xD9DDE1, 1);
    fillDisc(ctx, c, 1.6, 0x16110C, 1);
}

}  // namespace

void reels(Context& ctx, double w, double h, const In& in, VizState& state) {
    const ReelSpeed speed = reelSpeed(in);
    const double wobble = valueOr(in, "WOW & FLUTTER", "WOW", 0) / 10 * 0.15;
    // Advances state.phase, so it has to come before the two reels are drawn from it. Its result
    // lights the lamp further down.
    const bool spinning = turnReels(in, state, speed.factor, wobble);

    // The tape winds from left to right over ten minutes.
    const double t = in.time / 600, f = t - std::floor(t);
    // The two radii always add up to 40, so what one pack loses the other gains. At 150 s, f is
    // 0.25 and they are 24 and 16.
    const double cy = h / 2 - 6, rL = 16 * (1 - f) + 12, rR = 16 * f + 12;
    // Dividing by the radius makes the smaller pack turn faster, as tape at one speed demands: a
    // pack of 28 turns by the phase itself, one of 12 by 2.33 times as much.
    reel(ctx, 28, cy, rL, state.phase * 28 / rL);
    reel(ctx, w - 28, cy, rR, state.phase * 28 / rR);

    const Point tape[] = {
        {28 - 0.2 * rL, cy + rL}, {w / 2 - 10, h - 10}, {w / 2 + 10, h - 10}, {w - 28 + 0.2 * rR, cy + rR}};
    strokePath(ctx, polyline(tape), 0x6B4527, 1, 1.4);
    fillRect(ctx, {w / 2 - 6, h - 11, 12, 5}, 0x9AA0A6, 1);
    fillPath(ctx, Path::ellipse({w - 9.5, 4.5, 5, 5}), spinning ? 0xFF4A3A : 0x4A1A14, 1);
    small(ctx, speed.caption, 4, 9, 0xE6C8A0, 0.6, kAlignLeft, 6);
}

// --- GONIOMETER ---------------------------------------------------------------

double gonioWidth(const In& in) {
    // MONO is tested first and so overrides a published WIDTH.
    if (switchOn(in, "MONO")) return 0;
    const float width = in.value("WIDTH");
    if (std::isfinite(width)) return width / 100.0;
    const float mid = in.value("MID"), side = in.value("SIDE");
    // When just one of the two is published the other counts as 0 dB: SIDE at -6 alone gives about
    // 0.5.
    if (!std::isfinite(mid) && !std::isfinite(side)) return 1;
    return std::pow(10.0, (valueOr(in, "SIDE", 0) - valueOr(in, "MID", 0)) / 20);
}

double followCorrelation(VizState& state, double width) {
    // Width 0 gives 1, width 1 gives 0 and width 2 gives -0.6. The step below is taken per call,
    // not per second, so call this once a frame.
    const double target = (1 - width * width) / (1 + width * width);
    state.corr += static_cast<float>((target - state.corr) / 5);
    return state.corr;
}

std::uint32_t gonioStart(int seed, double time) {
    const double frames = std::floor(30 * time);
    // Whole thirtieths of a second, wrapped like the sum; a clock out of range counts as 0.
    const auto ticks = std::isfinite(frames) && std::fabs(frames) < 9.0e18
                           ? static_cast<std::uint32_t>(static_cast<std::int64_t>(frames))
                           : 0u;
    return static_cast<std::uint32_t>(seed) + ticks;
}

namespace {
constexpr int kGonioGrid = 0x78FFAA;
}  // namespace

void gonioGrid(Context& ctx, double w, double h) {
    constexpr int kGrid = kGonioGrid;
    // The lowest 12 units are kept for the correlation bar. gonio() computes the same centre and
    // radius, so change both together or the dots leave the grid. For 114 by 90 the centre is at y
    // = 41 and R is 35.
    const double cx = w / 2, cy = (h - 12) / 2 + 2, R = std::min((h - 12) / 2, w / 2) - 4;
    ctx.setLineCap(LineCap::Butt);

    Path grid;
    grid.addLine({cx - R, cy}, {cx + R, cy}).addLine({cx, cy - R}, {cx, cy + R});
    grid.addLine({cx - 0.7 * R, cy - 0.7 * R}, {cx + 0.7 * R, cy + 0.7 * R});
    grid.addLine({cx + 0.7 * R, cy - 0.7 * R}, {cx - 0.7 * R, cy + 0.7 * R});
    strokePath(ctx, grid, kGrid, 0.14, 1);
    strokePath(ctx, Path::circle({cx, cy}, R), kGrid, 0.14, 1);
    small(ctx, "M", cx, cy - R + 8, kGrid, 0.35, kAlignCentre, 5.5);
    small(ctx, "L", cx - 0.74 * R, cy - 0.58 * R, kGrid, 0.35, kAlignCentre, 5.5);
    small(ctx, "R", cx + 0.74 * R, cy - 0.58 * R, kGrid, 0.35, kAlignCentre, 5.5);
}

void gonio(Context& ctx, double w, double h, const In& in, VizState& state) {
    constexpr int kGrid = kGonioGrid, kDots = 0x8CFFB4;
    const double cx = w / 2, cy = (h - 12) / 2 + 2, R = std::min((h - 12) / 2, w / 2) - 4;
    ctx.setLineCap(LineCap::Butt);

    const double W = gonioWidth(in), A = loudness(in, 2.2);
    if (A > 0.01) {
        std::uint32_t g = gonioStart(state.seed, in.time);
        // Each call advances g and yields a value from -1 to 1 in steps of 0.0001.
        const auto draw = [&g] { return (hw::xorshift32(g) % 20001) / 10000.0 - 1; };
        const int monitor = roundInt(valueOr(in, "MONITOR", 0));
        // Above width 1 the scale shrinks by the width. At W = 2 the cloud is as broad as at W = 1
        // but half as tall, so it does not grow past its limit.
        const double S = A * 0.9 * R / (0.55 * std::max(W, 1.0));
        // MONITOR 1 squeezes the cloud to a twentieth of its breadth, 2 to a twentieth of its
        // height.
        const double across = W * (monitor == 1 ? 0.05 : 1) * S, up = (monitor == 2 ? -0.05 : -1) * S;
        std::array<Rect, 420> dots;
        for (Rect& dot : dots) {
            // The draws run left to right, so a given start yields the same cloud. Averaging three
            // of them gathers the dots around the centre.
            const double q1 = draw(), q2 = draw(), q3 = draw(), q4 = draw(), q5 = draw(), q6 = draw();
            dot = {cx + (q4 + q5 + q6) / 3 * across, cy + (q1 + q2 + q3) / 3 * up, 1.1, 1.1};
        }
        fillRects(ctx, dots, kDots, 0.75);
    }
    // Outside the loudness test, so the marker keeps moving to its target when no dots are drawn.
    const double c = followCorrelation(state, W);

    fillRect(ctx, {8, h - 9, w - 16, 4}, kGrid, 0.15);
    // Maps -1 to x = 8, 0 to the middle and +1 to w - 8, the ends of the bar above.
    const double x = (c + 1) * (w - 16) / 2 + 8;
    fillRect(ctx, {x - 1.5, h - 11, 3, 8}, c < 0 ? 0xFF6A4A : kDots, 1);
    small(ctx, "-1", 8, h - 11, kDots, 0.6, kAlignLeft, 5.5);
    small(ctx, "+1", w - 8, h - 11, kDots, 0.6, kAlignRight, 5.5);
    small(ctx, "WIDTH " + whole(roundInt(W * 100)) + "%", cx, h - 11, kDots, 0.6, kAlignCentre, 5.5);
}

}  // namespace zul::ui::viz
