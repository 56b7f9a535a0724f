// Tuner, loudness and drive views: TUNER, LOUDNESS LCD, DRIVE VIEW and DIST VIEW.
#include "core/draw/meters/viz_readouts.h"

#include <algorithm>
#include <cmath>

#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"

namespace zul::ui::viz {

using zul::gfx::LineCap;
using zul::gfx::Path;

// --- TUNER ------------------------------------------------------------------------

std::string noteName(double note) {
    static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const int n = roundInt(note);
    // The second modulo keeps the index in 0 … 11 for negative notes, where % alone would give a
    // negative one. For 61 the index is 1 and the octave 5 - 1, so the name is "C#4".
    return std::string(kNames[(n % 12 + 12) % 12]) + std::to_string(n / 12 - 1);
}

// A finite NOTE 1 selects harmony mode, in which it replaces TARGET as the reference. The names
// depend on the lock, but cents is computed either way; tuner() leaves the needle out when there
// is no lock.
TunerReading tunerReading(const In& in) {
    const float note1 = in.value("NOTE 1");
    const bool harmony = std::isfinite(note1);
    const double pitch = valueOr(in, "PITCH", 0);
    const double ref = harmony ? note1 : valueOr(in, "TARGET", 0);
    // A missing PITCH reads as 0 and therefore never locks.
    const bool locked = pitch > 1 && in.active;

    std::string reference = locked && ref > 1 ? noteName(ref) : "--";
    const float note2 = in.value("NOTE 2");
    if (harmony && locked && std::isfinite(note2) && note2 > 1) reference += " " + noteName(note2);
    const float correction = in.value("CORRECTION");
    // A published CORRECTION is negated, so the needle shows the error and not its remedy. Without
    // it, 60.3 gives +30 cents and 60.7 gives -30, measured from the note above. The clamp on
    // return keeps larger corrections at the ends of the scale.
    const double cents = std::isfinite(correction) ? -correction : (pitch - std::round(pitch)) * 100;
    return {harmony, locked, locked ? noteName(pitch) : "--", reference, std::clamp(cents, -50.0, 50.0)};
}

// The reading is taken once, before the frame is drawn, and the callback uses it for text, colours
// and needle alike. Without a lock the dial stays visible in dim colours.
void tuner(Context& ctx, const Rect& rect, const In& in, VizState& state) {
    const TunerReading t = tunerReading(in);
    const int mainInk = t.locked ? 0x7FE9FF : 0x2B4850, scale = t.locked ? 0x3D8FA3 : 0x22363C;
    const int refInk = t.locked ? 0xFFCF6A : 0x3A3320;
    framed(
        ctx, rect, 114, 60, t.locked ? 0x0C2630 : 0x0D1418,
        [&](Context& ctx, double w, double h) {
            const double c = w / 2, half = (w - 16) / 2;
            mono(ctx, t.note, c - 14, 26, mainInk, 18, kAlignCentre);
            small(ctx, t.harmony ? "HARMONY" : "TARGET", c + 16, 14, scale, 1, kAlignLeft, 7);
            mono(ctx, t.reference, c + 16, 28, refInk, 9.5, kAlignLeft);

            ctx.setLineCap(LineCap::Butt);
            Path ticks;
            ticks.addLine({8, 42}, {w - 8, 42});
            // Ticks at -50, -25, +25 and +50 cents; the taller one at 0 follows. They use the same
            // centre and half width as the needle, so both must change together.
            for (double x : {c - half, c - half / 2, c + half / 2, c + half}) ticks.addLine({x, 39}, {x, 45});
            ticks.addLine({c, 37}, {c, 47});
            strokePath(ctx, ticks, scale, 1, 0.8);
            small(ctx, "-50", 13, 54, scale, 1, kAlignCentre, 5.5);
            small(ctx, "0", c, 54, scale, 1, kAlignCentre, 5.5);
            small(ctx, "+50", w - 13, 54, scale, 1, kAlignCentre, 5.5);
            small(ctx, "CENTS", c, h - 1, scale, 1, kAlignCentre, 5.5);

            // The needle is drawn last, so leaving here drops nothing else.
            if (!t.locked) return;
            const int needle = std::fabs(t.cents) < 8 ? 0x6DFFA8 : 0xFF9B3D;
            // Scales ±50 cents to ±half. With w = 114, +25 cents lies at 57 + 24.5 = 81.5.
            const double x = c + (t.cents / 50) * half;
            fillPath(ctx, Path().moveTo({x, 36}).lineTo({x - 3.5, 30}).lineTo({x + 3.5, 30}).close(), needle, 1);
            fillRect(ctx, {x - 0.6, 36, 1.2, 11}, needle, 1);
        },
        &state);
}

// --- LOUDNESS LCD -------------------------------------------------------------------

double loudnessTarget(int selector) {
    static constexpr double kTargets[] = {-9, -14, -16, -23};
    // The range test guards the table, as the selector comes from a rounded input value.
    return selector >= 0 && selector < 4 ? kTargets[selector] : -14;
}

std::string loudnessText(double lufs) {
    // A NaN fails the comparison too and shows as dashes.
    return lufs > -69.5 ? fixed(lufs, 1) : "--.-";
}

std::string luText(double lu) {
    // Only the plus is added here; a minus comes with the number.
    return (lu > 0 ? "+" : "") + fixed(lu, 1) + " LU";
}

// Three parts share one target: the integrated value with its distance from the target, three rows
// of readings, and the short-term bar with the target at its middle. An inactive input dims the
// inks, but the readings are still shown.
void lufs(Context& ctx, const Rect& rect, const In& in, VizState& state, std::span<const std::string> labels) {
    constexpr int kAmber = 0xFFB020;
    const int vc = in.active ? 0x6DFFA8 : 0x2F4A3A, lc = in.active ? 0x3C8A5E : 0x24362B;
    const int t = roundInt(valueOr(in, "TARGET", 1));
    const double target = loudnessTarget(t);
    // An index outside the list gives an empty label, while loudnessTarget falls back to -14 by
    // itself, so the caption still has a number.
    const std::string label =
        t >= 0 && static_cast<std::size_t>(t) < labels.size() ? labels[static_cast<std::size_t>(t)] : "";
    framed(
        ctx, rect, 114, 112, in.active ? 0x0F2A1C : 0x101512,
        [&](Context& ctx, double w, double h) {
            // The fallback of -70 lies under the -69.5 limit, so a missing reading prints as
            // dashes and the distance below is left out.
            const double integrated = valueOr(in, "INTEGRATED", -70);
            small(ctx, "INTEGRATED", 6, 11, lc, 1, kAlignLeft, 6.5);
            mono(ctx, loudnessText(integrated), w - 24, 38, vc, 22, kAlignRight);
            small(ctx, "LUFS", w - 5, 38, lc, 1, kAlignRight, 6.5);
            if (integrated > -69.5) {
                // For -12.5 against -14 the text is "+1.5 LU", in amber because it is more than 1
                // away; the tolerance applies on both sides of the target.
                const double d = integrated - target;
                mono(ctx, luText(d), w - 5, 50, std::fabs(d) <= 1 ? vc : kAmber, 7.5, kAlignRight);
            }
            fillRect(ctx, {6, 56, w - 12, 1}, 0x6DFFA8, 0.15);

            const double peak = valueOr(in, "TRUE PEAK", "PEAK", -70);
            struct Row {
                const char* label;
                double value;
                const char* unit;
                int color;
            };
            // The peak turns red above -1, whatever the state of the input.
            const Row rows[] = {{"MOMENTARY", valueOr(in, "MOMENTARY", -70), "LUFS", vc},
                                {"SHORT-TERM", valueOr(in, "SHORT TERM", -70), "LUFS", vc},
                                {"PEAK", peak, "dBFS", peak > -1 ? 0xFF5A4A : vc}};
            // Rows 12 apart under the rule, then the bar and the caption, so that no two of them overlap.
            for (int i = 0; i < 3; ++i) {
                const double y = 66 + 12 * i;
                small(ctx, rows[i].label, 6, y, lc, 1, kAlignLeft, 6.5);
                mono(ctx, loudnessText(rows[i].value), w - 24, y + 1, rows[i].color, 9.5, kAlignRight);
                small(ctx, rows[i].unit, w - 5, y, lc, 1, kAlignRight, 6.5);
            }

            // The short-term bar spans the target ± 10 LU.
            const double s = valueOr(in, "SHORT TERM", -99);
            // With a target of -14 the bar starts at -24 and is full at -4, so -19 fills a quarter
            // of it.
            const double frac = std::clamp((s - (target - 10)) / 20, 0.0, 1.0);
            fillRect(ctx, {6, h - 17, w - 12, 6}, 0x000000, 0.5);
            const int bar = std::fabs(s - target) <= 1 ? vc : s > target ? kAmber : lc;
            if (frac > 0) fillRect(ctx, {6, h - 17, frac * (w - 12), 6}, bar, 1);
            // One unit wide and centred on w / 2, where the bar's fraction is 0.5 and the loudness
            // equals the target.
            fillRect(ctx, {(w - 12) / 2 + 5.5, h - 19, 1, 10}, 0xFFFFFF, 1);
            small(ctx, "TARGET " + whole(truncInt(target)) + " · " + label, w / 2, h - 2, lc, 1, kAlignCentre, 6.5);
        },
        &state);
}

// --- DRIVE VIEW and DIST VIEW -----------------------------------------------------------

double driveShape(double u, double gain, double dn, bool hardClip) {
    if (hardClip) {
        // The slope eases off as the input grows: 0.5 becomes 0.4625 and, after scaling, 0.564,
        // while 1 becomes 0.85 and is clipped to full scale.
        const double v = u * (1 - 0.15 * std::min(std::fabs(u), 1.0));
        return v < -0.82 ? -1 : std::min(v, 0.82) / 0.82;
    }
    // Subtracting tanh of the bias makes 0 map to 0. The bias also makes the halves unequal: at
    // full drive the negative side reaches about -1.18 and the positive about 0.82, which is why
    // the callers limit the result before drawing. The floor of 0.2 keeps the divisor away from 0.
    return (std::tanh(u + 0.18 * dn) - std::tanh(0.18 * dn)) / std::max(std::tanh(gain), 0.2);
}

void driveViewAxis(Context& ctx, double w, double h, bool distortion) {
    const int A = distortion ? 0xFF9A3C : 0x6CFF8A;
    const double yc = h / 2 + 3;
    ctx.setLineCap(LineCap::Butt);
    // Ends at 0.64·w, where the waves end, and shares their centre line h / 2 + 3; move them
    // together.
    strokeLine(ctx, {5, yc + 0.5}, {0.64 * w, yc + 0.5}, A, 0.15, 1);
}

void driveViewWaves(Context& ctx, double w, double h, const In& in, VizState& state, bool distortion) {
    const int A = distortion ? 0xFF9A3C : 0x6CFF8A;
    const double drive = valueOr(in, "DRIVE", 50), dn = drive / 100, tn = valueOr(in, "TONE", 50) / 100;
    // Squaring gives fine control at low settings: a DRIVE of 50 yields a gain of 4.5, or 16 for
    // distortion. driveViewBox repeats the formula, and the two must agree for the curve to match
    // the wave.
    const double G = 1 + (distortion ? 60 : 14) * dn * dn;

    // Has to run before state.energy is read for the wave's height.
    followLoudness(in, state, 3, 0.25);
    // A bypassed module shows a large demonstration wave; a running one follows its signal.
    const double a = 0.35 + 0.65 * std::max(in.active ? 0.0 : 0.8, static_cast<double>(state.energy));
    // The waves keep clear of the captions above and below them, at their 1.1
    // overshoot too, and of the transfer box right of them.
    const double yc = h / 2 + 3, H = (h - 26) / 2, xs = 0.64 * w - 5, ph = 1.3 * in.time;
    // TONE from 0 to 100 gives 0.35 to 1; at 1 the smoothing below passes the wave unchanged.
    const double k = 0.35 + 0.65 * tn;
    ctx.setLineCap(LineCap::Butt);

    Path clean, driven;
    double y = 0;
    for (int j = 0; j <= 80; ++j) {
        // Two cycles over 81 points; both waves use the same sine, so they stay in step.
        const double x = 5 + (j / 80.0) * xs, s = std::sin(2 * kPi * (ph + 2 * j / 80.0));
        clean.lineTo({x, yc - a * H * s});
        const double shaped = driveShape(G * a * s, G, dn, distortion);
        // The tone control smooths the driven wave with a one-pole along its length.
        y = j == 0 ? k * shaped : y + k * (shaped - y);
        // The clamp affects the drawn point alone; y keeps its full value for the next smoothing
        // step.
        driven.lineTo({x, yc - std::clamp(y, -1.1, 1.1) * H});
    }
    strokePath(ctx, clean, A, 0.28, 1);
    strokePath(ctx, driven, A, 1, 1.5);
}

void driveViewBox(Context& ctx, double w, double h, const In& in, bool distortion) {
    const int A = distortion ? 0xFF9A3C : 0x6CFF8A, dim = distortion ? 0x8A4A1A : 0x2E7A44;
    const double drive = valueOr(in, "DRIVE", 50), dn = drive / 100;
    const double G = 1 + (distortion ? 60 : 14) * dn * dn;
    ctx.setLineCap(LineCap::Butt);

    // The square takes the smaller of the height less 20 and the width right of 0.7·w less 5. For
    // 114 by 60 that is 29.2, with its top at 18.4.
    const double bx = 0.7 * w, sz = std::min(h - 20, w - 0.7 * w - 5), by = (h - sz) / 2 + 3;
    strokePath(ctx, Path::rect({bx, by, sz, sz}), A, 0.3, 0.7);
    strokeLine(ctx, {bx, by + sz / 2}, {bx + sz, by + sz / 2}, A, 0.15, 0.6);
    strokeLine(ctx, {bx + sz / 2, by}, {bx + sz / 2, by + sz}, A, 0.15, 0.6);
    // The diagonal from bottom left to top right is where output equals input, a reference for the
    // transfer curve.
    strokeLine(ctx, {bx, by + sz}, {bx + sz, by}, dim, 0.6, 0.6);
    Path transfer;
    for (int n = 0; n <= 40; ++n) {
        const double i = -1 + 0.05 * n, s = driveShape(G * i, G, dn, distortion);
        // Turns the output upside down for the canvas: +1 lands on the top edge, 0 in the middle
        // and -1 at the bottom. Values beyond ±1 are held to the box.
        const double t = s < -1 ? 1 : (1 - std::min(s, 1.0)) / 2;
        transfer.lineTo({bx + (i + 1) / 2 * sz, by + t * sz});
    }
    strokePath(ctx, transfer, A, 1, 1.3);

    small(ctx, distortion ? "HARD CLIP" : "SOFT DRIVE", 4, 9, A, 0.85, kAlignLeft, 6);
    small(ctx, "DRIVE " + whole(roundInt(drive)) + "%", w - 4, 9, A, 0.7, kAlignRight, 6);
    small(ctx, "BODY " + whole(roundInt(valueOr(in, "BODY", 50))) + "%", 4, h - 1, A, 0.5, kAlignLeft, 6);
}

// The waves update the state and the box does not, so call this once for each frame.
void driveView(Context& ctx, double w, double h, const In& in, VizState& state, bool distortion) {
    driveViewWaves(ctx, w, h, in, state, distortion);
    driveViewBox(ctx, w, h, in, distortion);
}

}  // namespace zul::ui::viz
