// Modulation steps: CHORUS VIEW, FLANGER VIEW and PHASER VIEW. The sweeps follow the display clock.
#include "core/draw/meters/viz_modulation.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"

namespace zul::ui::viz {

using zul::gfx::LineCap;
using zul::gfx::Path;
using zul::gfx::Point;

namespace {

// 10·log10(max(|out|², 1e-9)) of a comb or allpass response out = dry + wet·(1 + H) with H = E/(1 − g·E).
double loopDb(std::complex<double> E, double feedback, double dry, double wet, double wetOffset) {
    // E is one pass round the loop, and E / den sums all the passes E + g·E² + … while the
    // feedback stays below 1 in size. A wetOffset of 1 adds the undelayed signal to the wet path,
    // 0 leaves it out.
    const std::complex<double> den = 1.0 - feedback * E;
    // A loop that rings without end is off the top of the scale.
    if (std::abs(den) < 1e-12) return 90;
    const std::complex<double> out = dry + wet * (wetOffset + E / den);
    // norm is already the squared magnitude, hence 10 and not 20. The lower bound keeps a full
    // cancellation at -90 dB, away from the logarithm of zero.
    return 10 * std::log10(std::max(std::norm(out), 0.000000001));
}

// Plot band from y = 12 to h − 12: top at `top` dB, the floor below -30 dB.
double bandY(double dB, double top, double h) {
    // With top = 12 the band spans 42 dB, so at h = 66 each dB takes one unit and 0 dB lies at y =
    // 24. Levels above top are held at the upper edge.
    return 12 + (h - 24) * (dB < -30 ? 1 : (top - std::min(top, dB)) / (top + 30));
}

std::string hertzCaption(double rate) {
    return fixed(rate, 2) + " Hz";
}

}  // namespace

// --- CHORUS VIEW ---------------------------------------------------------------------

int chorusVoices(const In& in) {
    // Values 0, 1 and 2 stand for one, two and three voices, and a missing value gives two. The
    // clamp also keeps the voice index inside the three colours of chorusView.
    return std::clamp(roundInt(valueOr(in, "VOICES", 1)), 0, 2) + 1;
}

void chorusView(Context& ctx, double w, double h, const In& in, VizState& state) {
    static constexpr int kCols[] = {0x7FE8FF, 0xFF8AD8, 0xE8F6FF};
    constexpr int kInk = 0x7FE8FF;
    const double rate = valueOr(in, "RATE", 0.8), depth = valueOr(in, "DEPTH", 50) / 100;
    const double width = valueOr(in, "WIDTH", 80);
    const int c = chorusVoices(in), n = c - 1;
    // M is the wave's length from x = 12 to xr, and A leaves 2 units free above and below in each
    // lane.
    const double lh = (h - 14) / 2, A = lh / 2 - 2, xr = w - 4, M = w - 16, p0 = in.time * rate;
    const int last = truncInt(xr);
    // Call this once per frame: each call moves the energy a quarter of the remaining way, so from
    // 0 towards 1 it goes 0.25, then 0.4375. With k = 4 the target reaches 1 from about -12 dB up.
    const double energy = followLoudness(in, state, 4, 0.25);
    ctx.setLineCap(LineCap::Butt);

    for (int k = 0; k < 2; ++k) {
        const double yc = 6 + (k + 0.5) * lh;
        strokeLine(ctx, {12, yc + 0.5}, {xr, yc + 0.5}, kInk, 0.12, 1);
        small(ctx, k == 0 ? "L" : "R", 3, yc + 3, kInk, 0.6, kAlignLeft, 6);
        // The right lane leads by a quarter cycle times the width.
        const double pk = p0 + k * 0.25 * width / 100;
        for (int v = 0; v < c; ++v) {
            // Voices are spaced evenly over one cycle. The offset o keeps them apart even at zero
            // depth: three voices sit at +1.5, 0 and -1.5 around the lane's centre.
            const double Y = static_cast<double>(v) / c + pk, o = -1.5 * (v - n / 2.0);
            // Two cycles across the lane, the newest at the right.
            const auto yAt = [&](double x) { return yc + o - depth * A * std::sin(2 * kPi * (Y - 2 * (xr - x) / M)); };
            // A canvas less than 16 wide has no whole column between 12 and xr, so no wave is
            // drawn.
            if (last >= 12) {
                Path wave;
                for (int x = 12; x <= last; ++x) wave.lineTo({static_cast<double>(x), yAt(x)});
                strokePath(ctx, wave, kCols[v], 0.55 + 0.4 * energy, 1.3);
            }
            // The dot uses the exact xr, while the wave stops at the last whole column.
            fillDisc(ctx, {xr, yAt(xr)}, 2.2, kCols[v], 1);
        }
    }
    // Agrees with the clamped count, since only values that round to 0 or less give a single
    // voice.
    const bool plural = roundInt(valueOr(in, "VOICES", 1)) > 0;
    small(ctx, whole(c) + (plural ? " VOICES" : " VOICE"), 4, h - 1, 0xBFF2FF, 0.75, kAlignLeft, 6);
    small(ctx, hertzCaption(rate) + " · W " + whole(roundInt(width)) + "%", xr, h - 1, 0xBFF2FF, 0.75, kAlignRight, 6);
}

// --- FLANGER VIEW --------------------------------------------------------------------

FlangerSweep flangerSweep(const In& in) {
    const double p = in.time * valueOr(in, "RATE", 0.25);
    // The fraction of the cycle gives a triangle: -1 at 0, 0 at a quarter, +1 at a half, then back
    // down.
    const double tri = 1 - 4 * std::fabs(p - std::trunc(p) - 0.5);
    const double depth = valueOr(in, "DEPTH", 50) / 100;
    // With the fallbacks of 2 ms and 50 % the delay runs from 2 · 0.55 = 1.1 ms to 2 · 1.45 = 2.9
    // ms. The floor keeps it positive when MANUAL is zero.
    return {tri, std::max(valueOr(in, "MANUAL", 2) * (1 + 0.9 * depth * tri), 0.05)};
}

double flangerDb(double f, double tauMs, double feedback, double mix) {
    // A delay is a pure phase turn of f · tau cycles. At 2 ms, mix 0.5 and no feedback, 250 Hz is
    // half a cycle: the wet path cancels, and the dry 0.5 leaves about -6 dB. At 500 Hz the sum is
    // 0.5 + 0.35 · 2 = 1.2, about +1.6 dB.
    return loopDb(std::polar(1.0, -2 * kPi * f * tauMs / 1000), feedback, 1 - mix, 0.7 * mix, 1);
}

void flangerGrid(Context& ctx, double w, double h) {
    constexpr int kInk = 0xD6A8FF;
    ctx.setLineCap(LineCap::Butt);
    // On the view's linear 12 kHz axis these lines stand at 2, 4, 6, 8 and 10 kHz.
    for (int j = 1; j <= 5; ++j) strokeLine(ctx, {j * w / 6 + 0.5, 12}, {j * w / 6 + 0.5, h - 12}, kInk, 0.08, 1);
    // This is bandY at 0 dB with top 12, since 12 / 42 = 2 / 7, plus half a unit. It must change
    // together with the top that flangerView passes.
    const double zero = 12 + (2.0 / 7) * (h - 24) + 0.5;
    strokeLine(ctx, {0, zero}, {w, zero}, kInk, 0.25, 1);
}

void flangerView(Context& ctx, double w, double h, const In& in, VizState& state) {
    constexpr int kInk = 0xD6A8FF;
    const double rate = valueOr(in, "RATE", 0.25), feedback = valueOr(in, "FEEDBACK", 60);
    const double mix = valueOr(in, "MIX", 50) / 100;
    const FlangerSweep sweep = flangerSweep(in);
    ctx.setLineCap(LineCap::Butt);

    // A linear axis to 12 kHz, two points per canvas unit.
    std::vector<Point> pts;
    const int n = truncInt(2 * w);
    for (int i = 0; i <= n; ++i) {
        // The first point is taken at 1 Hz instead of 0. On a canvas 200 wide, i = 200 is x = 100
        // and 6000 Hz.
        const double f = std::max(12000 * i / (2 * w), 1.0);
        pts.push_back({i / 2.0, bandY(flangerDb(f, sweep.tauMs, feedback / 100, mix), 12, h)});
    }
    const double energy = followLoudness(in, state, 4, 0.25);
    curvePath(ctx, pts, h - 12, 0xB36BFF, 0.18 + 0.2 * energy, kInk, 1.2);

    ctx.setLineCap(LineCap::Round);
    strokeLine(ctx, {30, h - 5}, {w - 30, h - 5}, kInk, 0.25, 1);
    ctx.setLineCap(LineCap::Butt);
    // The triangle's -1 … 1 is mapped to 30 … w - 30, the ends of the track, so the dot moves with
    // the same sweep as the curve.
    fillDisc(ctx, {30 + (sweep.triangle + 1) * (w - 60) / 2, h - 5}, 2.2, 0xF2E6FF, 1);

    small(ctx, fixed(sweep.tauMs, 2) + " ms", 4, 9, 0xF2E6FF, 0.9, kAlignLeft, 6);
    small(ctx, "FB " + whole(roundInt(feedback), true) + "%", w - 4, 9, kInk, 0.75, kAlignRight, 6);
    small(ctx, "SWEEP", 4, h - 1, kInk, 0.5, kAlignLeft, 6);
    small(ctx, hertzCaption(rate), w - 4, h - 1, kInk, 0.6, kAlignRight, 6);
}

// --- PHASER VIEW ---------------------------------------------------------------------

int phaserStages(const In& in) {
    static constexpr int kStages[] = {4, 6, 8, 12};
    // The clamp keeps the index inside the table; a missing value picks 6 stages.
    return kStages[std::clamp(roundInt(valueOr(in, "STAGES", 1)), 0, 3)];
}

double phaserCentre(const In& in) {
    const double p = in.time * valueOr(in, "RATE", 0.4);
    // Only the fraction of the cycle goes into the sine, which keeps its argument small however
    // long the clock has run.
    const double s = std::sin(2 * kPi * std::fmod(p, 1.0));
    // Up to ±2.5 octaves at full depth.
    return valueOr(in, "CENTER", 900) * std::pow(2.0, 2.5 * s * valueOr(in, "DEPTH", 70) / 100);
}

double phaserDb(double f, double fc, int stages, double feedback, double mix) {
    // Each stage turns the phase by 90° at fc. Six stages give 540° there, so E = -1, and at mix
    // 0.5 without feedback dry and wet cancel; four stages give 360°, and the level stays at 0 dB.
    return loopDb(std::polar(1.0, -2.0 * stages * std::atan(f / fc)), feedback, 1 - mix, mix, 0);
}

void phaserGrid(Context& ctx, double w, double h) {
    constexpr int kInk = 0xFFB46A;
    ctx.setLineCap(LineCap::Butt);
    // These fractions are log10(f / 20) / 3 for 100 Hz, 1 kHz and 10 kHz, so they fit the
    // logarithmic axis of phaserView.
    for (double k : {0.23299, 0.56632, 0.89966})
        strokeLine(ctx, {k * w + 0.5, 12}, {k * w + 0.5, h - 12}, kInk, 0.1, 1);
    // bandY at 0 dB with top 9, as phaserView passes it: 9 / 39 = 3 / 13.
    const double zero = 12 + (3.0 / 13) * (h - 24) + 0.5;
    strokeLine(ctx, {0, zero}, {w, zero}, kInk, 0.25, 1);
}

void phaserView(Context& ctx, double w, double h, const In& in, VizState& state) {
    constexpr int kInk = 0xFFB46A;
    const double rate = valueOr(in, "RATE", 0.4), feedback = valueOr(in, "FEEDBACK", 40);
    const double mix = valueOr(in, "MIX", 50) / 100;
    const int stages = phaserStages(in);
    const double fc = phaserCentre(in);
    const double decades = std::log(1000.0);
    ctx.setLineCap(LineCap::Butt);

    std::vector<Point> pts;
    const int n = truncInt(2 * w);
    for (int i = 0; i <= n; ++i) {
        // Equal steps in x are equal frequency ratios from 20 Hz to 20 kHz; the middle of the
        // canvas is about 632 Hz.
        const double f = 20 * std::pow(1000.0, i / (2 * w));
        pts.push_back({i / 2.0, bandY(phaserDb(f, fc, stages, feedback / 100, mix), 9, h)});
    }
    const double energy = followLoudness(in, state, 4, 0.25);
    curvePath(ctx, pts, h - 12, 0xFF8A2E, 0.2 + 0.2 * energy, kInk, 1.3);
    // The inverse of the axis above, so the line meets the curve at fc: 900 Hz lies at about 0.55
    // · w. A centre below 20 Hz gives a position left of the axis start.
    const double xc = w * std::log(fc / 20) / decades + 0.5;
    strokeLine(ctx, {xc, 12}, {xc, h - 12}, 0xFFE2C2, 0.35, 1);

    small(ctx, whole(stages) + " STAGES", 4, 9, 0xFFE2C2, 0.9, kAlignLeft, 6);
    small(ctx, hertzText(fc), w - 4, 9, kInk, 0.8, kAlignRight, 6);
    small(ctx, "FB " + whole(roundInt(feedback), true) + "%", 4, h - 1, kInk, 0.55, kAlignLeft, 6);
    small(ctx, hertzCaption(rate), w - 4, h - 1, kInk, 0.6, kAlignRight, 6);
}

}  // namespace zul::ui::viz
