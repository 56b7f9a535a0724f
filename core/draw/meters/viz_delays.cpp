// Delay steps: ECHO VIEW and PINGPONG VIEW.
#include "core/draw/meters/viz_delays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/draw/faceplates/brick_plate.h"
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"

namespace zul::ui::viz {

using zul::gfx::LineCap;
using zul::gfx::Path;
using zul::gfx::Point;
using zul::ui::mixc;

namespace {

// A row of the note table, with its length in quarter notes. A dotted note is 1.5 times the plain
// one and a triplet two thirds of it.
struct Note {
    const char* name;
    double beats;
};
// The row order is the meaning of the NOTE value, so rows must not be moved. There are 15 of them,
// and the clamps to 0 … 14 in timing and noteLabel rely on that count.
constexpr Note kNotes[] = {
    {"1/1", 4},     {"1/2", 2},         {"1/2 D", 3},        {"1/2 T", 4.0 / 3}, {"1/4", 1},
    {"1/4 D", 1.5}, {"1/4 T", 2.0 / 3}, {"1/8", 0.5},        {"1/8 D", 0.75},    {"1/8 T", 1.0 / 3},
    {"1/16", 0.25}, {"1/16 D", 0.375},  {"1/16 T", 1.0 / 6}, {"1/32", 0.125},    {"1/64", 0.0625},
};

// Shared by both views, which differ in the fallbacks and the span limits they pass. A synced 1/8
// D gives 0.75 · 500 = 375 ms, and a synced 1/1 gives 2000 ms, whose echo span of 11000 ms is cut
// to 6000.
DelayTiming timing(const In& in, bool syncWhenMissing, int noteWhenMissing, double spanFactor, double spanMin,
                   double spanMax) {
    // A value that is not finite means SYNC is not published, and then the caller's default
    // decides.
    const float syncValue = in.value("SYNC");
    const bool sync = std::isfinite(syncValue) ? syncValue >= 0.5f : syncWhenMissing;
    // The clamp keeps the index inside kNotes whatever number NOTE carries.
    const int note = std::clamp(roundInt(valueOr(in, "NOTE", noteWhenMissing)), 0, 14);
    // A synced delay counts a quarter note at 120 BPM, whatever the host tempo.
    const double D = sync ? kNotes[note].beats * 500 : valueOr(in, "TIME", 350);
    return {sync, note, D, std::clamp(spanFactor * D, spanMin, spanMax)};
}

// "1/8 SYNC" or "350 ms".
std::string timeCaption(const DelayTiming& t) {
    return t.sync ? std::string(kNotes[t.note].name) + " SYNC" : whole(roundInt(t.delayMs)) + " ms";
}

}  // namespace

DelayTiming echoTiming(const In& in) {
    return timing(in, false, 7, 5.5, 500, 6000);
}

DelayTiming pingPongTiming(const In& in) {
    return timing(in, true, 8, 7.5, 600, 7000);
}

const char* noteLabel(int note) {
    return kNotes[std::clamp(note, 0, 14)].name;
}

// Must run once per draw, since each call also moves the smoothed energy. The energy works as the
// re-arming gate: falling by 30 % a draw in silence, it needs nine draws to get from 1 to below
// 0.05.
double detectOnset(const In& in, VizState& state) {
    const double rise = 4 * amplitude(in.level);
    // Tested against the energy left by the previous draw. Were the follower run first, a jump to
    // full level would already have lifted the energy to 0.3 and the onset would be missed.
    if (in.active && rise > 0.08 && state.energy < 0.05f) state.lastTime = in.time;
    followLoudness(in, state, 4, 0.3);
    return (in.time - state.lastTime) * 1000;
}

// With fbDamp 0.5 the heights are 1, 0.5, 0.25, 0.125, 0.0625 and 0.03125; the next, 0.0156, ends
// the train. With a delay of 0 the span never ends the loop, so the limit of 40 does.
std::vector<Tap> echoTaps(double delayMs, double spanMs, double fbDamp) {
    std::vector<Tap> taps;
    double g = 1;
    for (int i = 0; i < 40; ++i) {
        if (i * delayMs > spanMs) break;
        if (i > 0) g *= fbDamp;
        // Only the shown height is capped. g itself may grow past 1 when the feedback exceeds
        // unity.
        const double a = std::min(g, 1.0);
        // Written as a negated comparison so that a NaN gain ends the train too.
        if (!(a >= 0.02)) break;
        taps.push_back({i * delayMs, a});
    }
    return taps;
}

// On a 114 × 62 canvas the lanes are y = 17 and y = 47 with the centre at 32, so a left repeat of
// amplitude 0.5 lands at 24.5. The time axis runs from x = 12 to w − 5.
std::vector<Hit> pingPongHits(double delayMs, double spanMs, double q, double duck, double w, double h) {
    std::vector<Hit> hits;
    const double yR = h - 15, ym = (17 + yR) / 2;
    const auto add = [&](int i, double a) {
        const double t = i * delayMs;
        const bool left = i % 2 == 1;
        hits.push_back({12 + (w - 17) * t / spanMs, left ? ym - (ym - 17) * a : ym + (yR - ym) * a, a, t, left});
    };
    if (delayMs > spanMs) return hits;
    const double first = 1 - duck / 200;
    if (!(first >= 0.03)) return hits;
    add(1, first);
    // The gain starts again from 1 here, so DUCK lowers the first repeat alone and the second has
    // amplitude q whatever the duck.
    double g = 1;
    for (int i = 2; i <= 59; ++i) {
        if (i * delayMs > spanMs) break;
        g *= q;
        const double a = std::min(g, 1.0);
        if (!(a >= 0.03)) break;
        add(i, a);
    }
    return hits;
}

void echoView(Context& ctx, double w, double h, const In& in, VizState& state) {
    constexpr int kInk = 0xFFD27A;
    const DelayTiming tm = echoTiming(in);
    const double feedback = valueOr(in, "FEEDBACK", 45), tone = valueOr(in, "TONE", 45) / 100;
    const double wowPercent = valueOr(in, "WOW", 35), wow = wowPercent / 100;
    const double D = tm.delayMs, S = tm.spanMs, yF = h - 12;
    // Feedback may reach 1.1, which keeps the train from decaying at high settings. TONE scales
    // each repeat by 0.86 at 0 to 1 at 100.
    const double fb = std::min(feedback / 100, 1.1), damp = 0.86 + 0.14 * tone;
    const int bright = mixc(0xFFB04A, 0xFFF0C8, tone), dark = mixc(0x8A5A2A, 0xC8A060, tone);
    const auto xAt = [&](double t) { return 6 + (w - 12) * t / S; };
    const auto top = [&](double a) { return yF - a * (h - 24); };
    ctx.setLineCap(LineCap::Butt);

    for (int k = 0; k <= 4; ++k) {
        const double x = 6.5 + k * (w - 12) / 4;
        strokeLine(ctx, {x, 10}, {x, yF}, kInk, 0.08, 1);
    }
    strokeLine(ctx, {6, yF + 0.5}, {w - 6, yF + 0.5}, kInk, 0.35, 1);

    const double age = detectOnset(in, state);
    // A lastTime of 0 stands for no onset yet, so neither flashes nor a playhead are drawn.
    const bool seen = state.lastTime > 0;
    const std::vector<Tap> taps = echoTaps(D, S, fb * damp);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const double a = taps[i].amplitude;
        // The dry tap stays still. The others sway by up to 2.2 units at WOW 100, each with its
        // own phase so they don't move in step.
        const double wobble = i == 0 ? 0 : std::sin(3.1 * in.time + 1.7 * static_cast<double>(i)) * 2.2 * wow;
        const double x = xAt(taps[i].timeMs) + wobble, y = top(a);
        // Brightness peaks when the onset's age equals the tap's time and fades over about 60 ms
        // on either side of it.
        const double f = seen ? std::exp(-std::fabs(age - taps[i].timeMs) / 60) : 0;
        const int c = i == 0 ? 0xFFFFFF : mixc(dark, bright, std::pow(0.82, static_cast<double>(i)));
        fillRect(ctx, {x - 1.6, y, 3.2, yF - y}, c, 0.25 + 0.2 * a);
        strokeLine(ctx, {x, y}, {x, yF}, c, 0.55 + 0.45 * std::min(f + 0.2, 1.0), 1.2);
        fillDisc(ctx, {x, y}, 1.8 + 1.4 * f, c, 0.8 + 0.2 * f);
    }

    // The decay through the tops of the taps.
    const int n = truncInt(w - 6);
    if (n >= 6) {
        // The floor keeps the base of pow positive; a negative base with a fractional exponent
        // would give NaN.
        const double b = std::max(fb * damp, 0.000001);
        Path decay;
        for (int x = 6; x <= n; ++x) {
            // The exponent is the column's time divided by D, so at i · D the curve has the height
            // b to the power i, the same as tap i.
            const double e = std::min(std::pow(b, (x - 6) * S / ((w - 12) * std::max(D, 1.0))), 1.0);
            decay.lineTo({static_cast<double>(x), yF - e * (h - 24)});
        }
        static constexpr double kDash[] = {2, 2};
        ctx.setLineDash(kDash, 0);
        strokePath(ctx, decay, kInk, 0.35, 0.8);
        ctx.clearLineDash();
    }
    // The playhead starts level with the tallest tap, below the captions.
    if (seen && age < S) strokeLine(ctx, {xAt(age), top(1)}, {xAt(age), yF}, 0xFFFFFF, 0.25, 1);

    small(ctx, timeCaption(tm), 4, 9, 0xFFE6B4, 0.9, kAlignLeft, 6);
    small(ctx, "FB " + whole(roundInt(feedback)) + "%", w - 4, 9, kInk, 0.75, kAlignRight, 6);
    small(ctx, "TIME →", 4, h - 1, kInk, 0.45, kAlignLeft, 6);
    if (wow > 0.02) small(ctx, "WOW " + whole(roundInt(wowPercent)) + "%", w - 4, h - 1, kInk, 0.55, kAlignRight, 6);
}

// The lane positions repeat the arithmetic of pingPongHits and must change together with it, or
// the repeats would miss their lines.
void pingPongGrid(Context& ctx, double w, double h) {
    constexpr int kLeft = 0x3DDCFF, kRight = 0xFF5AC8;
    const double yR = h - 15, ym = (17 + yR) / 2;
    ctx.setLineCap(LineCap::Butt);
    strokeLine(ctx, {12, 17.5}, {w - 5, 17.5}, kLeft, 0.14, 1);
    strokeLine(ctx, {12, yR + 0.5}, {w - 5, yR + 0.5}, kLeft, 0.14, 1);
    strokeLine(ctx, {12, ym + 0.5}, {w - 5, ym + 0.5}, kLeft, 0.06, 1);
    small(ctx, "L", 3, 20, kLeft, 0.75, kAlignLeft, 6);
    small(ctx, "R", 3, yR + 3, kRight, 0.75, kAlignLeft, 6);
}

void pingPongView(Context& ctx, double w, double h, const In& in, VizState& state) {
    constexpr int kLeft = 0x3DDCFF, kRight = 0xFF5AC8;
    const DelayTiming tm = pingPongTiming(in);
    const double feedback = valueOr(in, "FEEDBACK", 40), tone = valueOr(in, "TONE", 70) / 100;
    const double duck = valueOr(in, "DUCK", 0);
    const double D = tm.delayMs, S = tm.spanMs, yR = h - 15, ym = (17 + yR) / 2;
    // The loss per repeat: TONE 100 with FEEDBACK 50 gives 0.5, and TONE 0 brings that down to
    // 0.45.
    const double q = (0.9 + 0.1 * tone) * std::min(feedback / 100, 1.1);
    const int cL = mixc(0x2A7AA8, 0x9BF0FF, tone), cR = mixc(0xA8326E, 0xFFA8E6, tone);
    ctx.setLineCap(LineCap::Butt);

    const double age = detectOnset(in, state);
    const bool seen = state.lastTime > 0;
    const std::vector<Hit> hits = pingPongHits(D, S, q, duck, w, h);
    // The dry point comes first, so entry k is repeat k at the time k · D. The ball below depends
    // on this indexing.
    std::vector<Point> zigzag{{12, ym}};
    for (const Hit& hit : hits) zigzag.push_back({hit.x, hit.y});
    strokePath(ctx, polyline(zigzag), 0xE6F6FF, 0.28, 0.9);
    fillDisc(ctx, {12, ym}, 2.2, 0xFFFFFF, 0.9);

    for (const Hit& hit : hits) {
        const double f = seen ? std::exp(-std::fabs(age - hit.timeMs) / 70) : 0;
        const int c = hit.left ? cL : cR;
        strokeLine(ctx, {hit.x, ym}, {hit.x, hit.y}, c, 0.35 + 0.3 * hit.amplitude, 2.4);
        fillDisc(ctx, {hit.x, hit.y}, 1.8 + 1.2 * hit.amplitude + 1.6 * f, c, 0.75 + 0.25 * f);
        if (f > 0.2) fillDisc(ctx, {hit.x, hit.y}, 5 * f, 0xFFFFFF, 0.35 * f);
    }

    // The ball runs from the dry point along the zigzag, one segment per delay time.
    if (seen && age < S && D > 0) {
        // With D = 375 ms and an age of 562.5 ms, u is 1.5 and the ball is halfway between repeats
        // 1 and 2. The test on u + 1 keeps zigzag[k + 1] in range, so the ball vanishes after the
        // last repeat.
        const double u = age / D;
        if (u >= 0 && u + 1 < static_cast<double>(zigzag.size())) {
            const auto k = static_cast<std::size_t>(u);
            const Point a = zigzag[k], b = zigzag[k + 1];
            fillDisc(ctx, a + (b - a) * (u - static_cast<double>(k)), 2.4, 0xFFFFFF, 0.9);
        }
    }

    small(ctx, timeCaption(tm), 12, 8, 0xCFF4FF, 0.9, kAlignLeft, 6);
    small(ctx, "FB " + whole(roundInt(feedback)) + "%", w - 4, 8, 0x9BF0FF, 0.75, kAlignRight, 6);
    small(ctx, "PING", 12, h - 1, kLeft, 0.5, kAlignLeft, 6);
    small(ctx, "PONG", w - 4, h - 1, kRight, 0.5, kAlignRight, 6);
    if (duck / 100 > 0.02)
        small(ctx, "DUCK " + whole(roundInt(duck)) + "%", w / 2 + 6, h - 1, 0xCFF4FF, 0.55, kAlignCentre, 6);
}

}  // namespace zul::ui::viz
