// Filter and EQ curve steps: FILTER CURVE, EQ CURVE, LADDER CURVE and AIR CURVE.
// Responses are evaluated analytically at 48 kHz on every frame (biquad_response.h).
#include "core/draw/meters/viz_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "core/draw/controls/photo.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/draw/meters/viz_frame.h"
#include "core/draw/meters/viz_kit.h"
#include "core/draw/meters/viz_views.h"
#include "platform/gfx/color.h"

namespace zul::ui::viz {

using zul::gfx::Path;
using zul::gfx::Point;

namespace {

constexpr int kWhite = 0xFFFFFF;
// The natural log of 20000 / 20: the axis runs from 20 Hz at x = 0 to 20 kHz at x = w.
const double kDecades = std::log(1000.0);

// One point per whole x from 0 to ⌊w⌋, both ends included, so a width of 300 gives 301 points. A
// negative or NaN width fails the comparison and gives none.
int columns(double w) {
    return w >= 0 ? truncInt(std::floor(w)) + 1 : 0;
}

// The y of the point at column ⌊x⌋, x limited to the point list.
double yAtColumn(const std::vector<Point>& pts, double x) {
    if (pts.empty()) return 0;
    const int last = static_cast<int>(pts.size()) - 1;
    // The finite test comes before the conversion to int, so a NaN or infinite x falls back to the
    // first column.
    const int i = std::isfinite(x) ? std::clamp(truncInt(std::floor(x)), 0, last) : 0;
    return pts[static_cast<std::size_t>(i)].y;
}

// Vertical grid line at x (drawn on the half point), from y0 to y1.
void gridLine(Context& ctx, double x, double y0, double y1, int color, double alpha) {
    strokeLine(ctx, {x + 0.5, y0}, {x + 0.5, y1}, color, alpha, 1);
}

}  // namespace

// Each decade takes a third of the width, so 200 Hz lies at w / 3. The frequency has to be above 0
// for the logarithm to be finite.
double axisX(double f, double w) {
    return w * std::log(f / 20) / kDecades;
}

// The inverse of axisX, used to find the frequency of a column; w must not be 0.
double axisFreq(double x, double w) {
    return 20 * std::pow(1000.0, x / w);
}

// --- FILTER CURVE --------------------------------------------------------------

std::vector<Point> filterCurvePoints(const In& in, double w, double h) {
    std::vector<Point> pts;
    // Written as a negation so that a NaN width returns an empty list as well as zero or less.
    if (!(w > 0)) return pts;
    const double hp = valueOr(in, "LOW CUT", "HPF", 20);
    const double lp = valueOr(in, "HIGH CUT", "LPF", 20000);
    // Resonance 0 to 100 maps to a q of 0.707 to 5.707; the floor keeps the division by 2q below
    // finite and positive for a negative setting.
    const double q = std::max(valueOr(in, "RESONANCE", 0) / 100 * 5 + 0.707, 0.05);
    const bool steep = switchOn(in, "SLOPE");

    std::vector<Biquad> sections;
    // At its default of 20 Hz the low cut adds no section, just as the high cut adds none at 20
    // kHz. With both open the list is empty and the curve is flat at 0 dB.
    if (hp > 21) {
        const Corner k = cornerAt(hp);
        sections.push_back(highPass(k, k.s / (2 * q)));
        // The second section has q fixed at 0.707, since 1.414 is twice that, so resonance shapes
        // the first section alone.
        if (steep) sections.push_back(highPass(k, k.s / 1.414));
    }
    if (lp < 19900) {
        const Corner k = cornerAt(lp);
        sections.push_back(lowPass(k, k.s / (2 * q)));
        if (steep) sections.push_back(lowPass(k, k.s / 1.414));
    }
    const int n = columns(w);
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double dB = sumDb(sections, axisFreq(i, w));
        // The scale runs from +12 dB at y = 1 to −36 dB at y = h − 1. With h = 50, 0 dB lands at 1
        // + 48 · 12 / 48 = 13. Values beyond either end are held at it, which also covers minus
        // infinity.
        const double y = dB < -36 ? 1 + (h - 2) : 1 + (h - 2) * (12 - std::min(dB, 12.0)) / 48;
        pts.push_back({static_cast<double>(i), y});
    }
    return pts;
}

namespace {
constexpr double kFilterGridHz[] = {100, 1000, 10000};
}  // namespace

void filterCurveGrid(Context& ctx, double w, double h) {
    ctx.setLineCap(zul::gfx::LineCap::Butt);
    for (double f : kFilterGridHz) gridLine(ctx, axisX(f, w), 0, h, kWhite, 0.10);
    // -24 and -12 dB, then 0 dB.
    for (auto [k, alpha] : {std::pair{0.75, 0.10}, {0.5, 0.10}, {0.25, 0.28}}) {
        // k is (12 − dB) / 48, the curve's own mapping, so 0 dB is 0.25; the extra half point
        // centres the line on a pixel row. Change the scale here and in filterCurvePoints
        // together.
        const double y = k * (h - 2) + 1.5;
        strokeLine(ctx, {0, y}, {w, y}, kWhite, alpha, 1);
    }
}

void filterCurve(Context& ctx, double w, double h, const In& in) {
    static constexpr const char* kGridText[] = {"100", "1k", "10k"};
    ctx.setLineCap(zul::gfx::LineCap::Butt);
    const std::vector<Point> pts = filterCurvePoints(in, w, h);
    curvePath(ctx, pts, h, 0xFF963C, 0.22, 0xFF9A3C, 1.6);
    for (int i = 0; i < 3; ++i) gridLabel(ctx, kGridText[i], axisX(kFilterGridHz[i], w), h - 2, w, kWhite, 0.45, 6);
}

// --- EQ CURVE ------------------------------------------------------------------

std::vector<EqBand> eqBands(const In& in) {
    std::vector<EqBand> bands;
    char name[16];
    const auto read = [&](int band, const char* what) {
        std::snprintf(name, sizeof name, "B%d %s", band, what);
        return in.value(name);
    };
    for (int b = 1; b <= 8; ++b) {
        const float freq = read(b, "FREQ");
        // A finite FREQ is what makes a band exist. The loop goes on after a gap, so later bands
        // are still found.
        if (!std::isfinite(freq)) continue;
        const float q = read(b, "Q");
        const float gain = read(b, "GAIN");
        const float on = read(b, "ON");
        // A band without a Q is a shelf, low for band 1 and high for the others, and gets 0.7071.
        // A missing GAIN counts as 0 dB and a missing ON as switched on.
        const bool peaking = std::isfinite(q);
        bands.push_back({freq, std::isfinite(gain) ? gain : 0.0, peaking ? q : 0.7071, !std::isfinite(on) || on >= 0.5f,
                         peaking  ? EqBand::kPeaking
                         : b == 1 ? EqBand::kLowShelf
                                  : EqBand::kHighShelf});
    }
    return bands;
}

std::vector<Biquad> eqSections(std::span<const EqBand> bands) {
    std::vector<Biquad> sections;
    for (const EqBand& b : bands) {
        // A band this close to 0 dB would not bend the curve, so it is left out; the negated test
        // drops a NaN gain too.
        if (!b.on || !(std::fabs(b.gain) > 0.01)) continue;
        const Corner k = cornerAt(b.freq);
        // Dividing by 40 and not 20 makes A the square root of the voltage gain: +12 dB gives
        // 1.995, whose square is the gain of 3.98.
        const double A = std::pow(10.0, b.gain / 40), alpha = k.s / (2 * std::max(b.q, 0.05));
        sections.push_back(b.type == EqBand::kPeaking    ? peaking(k, A, alpha)
                           : b.type == EqBand::kLowShelf ? lowShelf(k, A, alpha)
                                                         : highShelf(k, A, alpha));
    }
    return sections;
}

// Sections in series multiply their gains, so their dB values add; an empty list gives 0 dB.
double sumDb(std::span<const Biquad> sections, double f) {
    double dB = 0;
    for (const Biquad& s : sections) dB += biquadDb(s, f);
    return dB;
}

void eqCurve(Context& ctx, double w, double h, const In& in) {
    static constexpr int kCols[] = {0xFF5A5A, 0xFF9A3C, 0xFFD24A, 0x7CE05A, 0x3DDCC8, 0x5AA0FF, 0x9A7BFF, 0xFF6AD5};
    static constexpr double kGridHz[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000};
    static constexpr const char* kGridText[] = {"50", "100", "200", "500", "1k", "2k", "5k", "10k"};
    // The centre line is 0 dB, and ±18 dB lies 4 points inside the edges. With h = 100, +12 dB
    // falls at 50 − 12 / 18 · 46 = 19.3.
    const double m = h / 2, v = h / 2 - 4;
    // The canvas follows the meter: a screen under 8 points wide, or without room for the ±18 dB scale
    // (8 points tall or less), stays empty.
    if (!(w >= 8) || !(v > 0)) return;
    const auto yOf = [&](double dB) { return m - dB / 18 * v; };
    const bool wide = w > 220;
    ctx.setLineCap(zul::gfx::LineCap::Butt);

    for (double dB : {-12.0, 0.0, 12.0}) strokeLine(ctx, {0, yOf(dB) + 0.5}, {w, yOf(dB) + 0.5}, kWhite, 0.10, 1);
    for (double f : kGridHz) {
        const bool decade = f == 100 || f == 1000 || f == 10000;
        gridLine(ctx, axisX(f, w), 0, h, kWhite, decade ? 0.10 : 0.05);
    }
    if (wide) {
        for (int i = 0; i < 8; ++i)
            small(ctx, kGridText[i], axisX(kGridHz[i], w) + 3, h - 3, kWhite, 0.35, kAlignLeft, 8);
        for (int dB : {-12, 12}) small(ctx, whole(dB, true), 4, yOf(dB) - 2, kWhite, 0.35, kAlignLeft, 8);
    }

    const int n = columns(w);
    // Spectrum: 32 bins of 1/32 of the three decades, tilted +4.5 dB per octave about 1 kHz, -90 … -10 dB tall.
    if (std::isfinite(in.value("SPEC 1"))) {
        // One entry more than there are bins, so that the index equals the number in the
        // parameter's name; entry 0 is not used.
        std::array<double, 33> bin{};
        char name[16];
        for (int i = 1; i <= 32; ++i) {
            std::snprintf(name, sizeof name, "SPEC %d", i);
            bin[static_cast<std::size_t>(i)] = valueOr(in, name, -90);
        }
        Path area;
        area.moveTo({0, h});
        for (int j = 0; j < n; ++j) {
            const double f = axisFreq(j, w);
            // Bin centres lie half a bin in from their edges, hence the −0.5. Halfway across the
            // plot p is 15.5, which blends bins 16 and 17 equally.
            const double p = std::clamp(32 * std::log(f / 20) / kDecades - 0.5, 0.0, 31.0);
            // Limiting lo to 31 before adding 1 keeps hi at 32 when p reaches its top, so the last
            // bin blends with itself and the array is not overrun.
            const int lo = static_cast<int>(p) + 1, hi = std::min(lo, 31) + 1;
            const double t = p - std::floor(p);
            const double L = bin[static_cast<std::size_t>(lo)] * (1 - t) + bin[static_cast<std::size_t>(hi)] * t;
            // At 1 kHz the tilt is 0, so a level of −50 dB fills (−50 + 90) / 80 = half the
            // height; the same level at 2 kHz counts as −45.5 dB.
            const double u = std::clamp((4.5 * std::log2(f / 1000) + L + 90) / 80, 0.0, 1.0);
            area.lineTo({static_cast<double>(j), h - u * (h - 2)});
        }
        area.lineTo({w, h}).close();
        fillPath(ctx, area, 0x78C8FF, in.active ? 0.18 : 0.06);
    }

    const std::vector<EqBand> bands = eqBands(in);
    const std::vector<Biquad> sections = eqSections(bands);
    Path curve;
    for (int k = 0; k < n; ++k) {
        // The limits lie 4 points outside the canvas, so a curve beyond the scale leaves the
        // picture instead of running along its edge.
        const double y = std::clamp(yOf(sumDb(sections, axisFreq(k, w))), -4.0, h + 4);
        curve.lineTo({static_cast<double>(k), y});
    }
    strokePath(ctx, curve, 0x7DB4FF, 1, 1.6);

    for (std::size_t k = 0; k < bands.size(); ++k) {
        const EqBand& b = bands[k];
        // The dot shows the band's own gain, not the summed response, so it can lie off the curve
        // where bands overlap. Bands switched off keep a faint dot.
        const Point c{axisX(b.freq, w), yOf(b.gain)};
        const int col = kCols[k % 8];
        fillDisc(ctx, c, wide ? 5.5 : 2.6, col, b.on ? 1 : 0.35);
        if (wide) {
            strokePath(ctx, Path::ellipse({c.x - 5.5, c.y - 5.5, 11, 11}), 0x000000, 0.6, 1);
            small(ctx, std::to_string(k + 1), c.x, c.y - 7.5, col, 0.9, kAlignCentre, 8);
        }
    }
    if (wide)
        small(ctx, "DRAG THE DOTS · WHEEL = Q · DOUBLE-CLICK = RESET GAIN", w - 6, 12, kWhite, 0.3, kAlignRight, 7.5);
}

// --- LADDER CURVE ----------------------------------------------------------------

double ladderFeedback(double resonance) {
    // Resonance 30 gives 0.315 · 4.137 = 1.30. The cap holds anything above 100 at 4.34, just past
    // the 4 at which the denominator in ladderDb can reach zero.
    return std::min(resonance / 100 * 1.05, 1.05) * 4.2 * 0.985;
}

double ladderDb(double f, double cutoff, double feedback) {
    const std::complex<double> pole(1, f / cutoff);
    // Four equal poles with feedback around them. At the cutoff the fourth power of 1 + i is −4,
    // so the sum shrinks as feedback nears 4, and that is the resonant peak.
    const double z = std::abs(pole * pole * pole * pole + feedback);
    // Where the loop gain cancels the denominator exactly the curve is off the top of the scale anyway.
    const double m = z > 0 ? (0.5 * feedback + 1) / z : 1e300;
    // The floor keeps the logarithm finite, at −180 dB, which is far below the plotted range.
    return 20 * std::log10(std::max(m, 1e-9));
}

namespace {

// Top of the ladder's plot: under the two caption rows (the cutoff and, on the right, the drive), so that
// a resonant peak and the cutoff's marks never run through them.
constexpr double kLadderTop = 21;

}  // namespace

std::vector<Point> ladderCurvePoints(double cutoff, double resonance, double w, double h) {
    std::vector<Point> pts;
    if (!(w > 0)) return pts;
    const double K = ladderFeedback(resonance);
    const int n = columns(w);
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double dB = ladderDb(axisFreq(i, w), cutoff, K);
        // +18 dB lies at kLadderTop and −42 dB at h − 10. With h = 131 the plot is 100 high and 0
        // dB falls at 21 + 100 · 18 / 60 = 51.
        const double y = dB < -42 ? kLadderTop + (h - kLadderTop - 10)
                                  : kLadderTop + (h - kLadderTop - 10) * (18 - std::min(dB, 18.0)) / 60;
        pts.push_back({static_cast<double>(i), y});
    }
    return pts;
}

int ladderDriveColor(double d) {
    // Both halves meet at the same yellow when d is 0.5, so the colour has no jump; d is expected
    // within 0..1.
    if (d < 0.5) return zul::ui::mixc(0x5CFFA8, 0xFFE45C, 2 * d);
    return zul::ui::mixc(0xFFE45C, 0xFF7A2A, 2 * (d - 0.5));
}

void ladderCurveGrid(Context& ctx, double w, double h) {
    constexpr int kInk = 0x9CFFC8;
    ctx.setLineCap(zul::gfx::LineCap::Butt);
    freqGrid(ctx, w, h, kInk);
    // -24, +12 and 0 dB.
    for (auto [k, alpha] : {std::pair{0.7, 0.08}, {0.1, 0.08}, {0.3, 0.25}}) {
        // k is (18 − dB) / 60, as in ladderCurvePoints, so 0 dB is 0.3; the two have to change
        // together.
        const double y = k * (h - kLadderTop - 10) + kLadderTop + 0.5;
        strokeLine(ctx, {0, y}, {w, y}, kInk, alpha, 1);
    }
}

void ladderCurve(Context& ctx, double w, double h, const In& in, VizState& state) {
    constexpr int kInk = 0x9CFFC8;
    const double cutoff = valueOr(in, "CUTOFF", 3000);
    const double resonance = valueOr(in, "RESONANCE", 30);
    const double drive = valueOr(in, "DRIVE", 3);
    ctx.setLineCap(zul::gfx::LineCap::Butt);
    const std::vector<Point> pts = ladderCurvePoints(cutoff, resonance, w, h);
    const double g = followLoudness(in, state, 4, 0.25);
    const double d = std::clamp(drive / 24, 0.0, 1.0);
    const int driveColor = ladderDriveColor(d);

    // With 24 dB as full drive, the heat and glow start just under 0.5 dB.
    const bool hot = d > 0.02;
    if (hot) {
        const double flicker = in.active ? 0.9 + 0.1 * std::sin(17 * in.time) : 0.9;
        {
            // The clip belongs to the heat alone; its own scope ends it before the curve is drawn,
            // which may rise above this area.
            zul::gfx::SaveState heat(ctx);
            ctx.clipToRect({0, 0.35 * h, w, 0.65 * h});
            ctx.drawLinearGradient(
                photo::makeGrad({{0, zul::gfx::rgb(0xFF7A2A, 0.32 * d * flicker)}, {1, zul::gfx::rgb(0xFF7A2A, 0)}}),
                {0, h}, {0, 0.35 * h}, zul::gfx::Extend::Both);
        }
        // Holds the glow for the curve alone. The restore below depends on the same flag, so the
        // two stay paired.
        ctx.save();
        ctx.setShadow(0, 0, 5 * d + 2, zul::gfx::rgb(driveColor, 0.4 * d + 0.5));
    }
    const int fill = zul::ui::mixc(0x3CFF96, 0xFF8A3A, d);
    curvePath(ctx, pts, h, fill, 0.14 + 0.2 * g + 0.18 * d, driveColor, 1.6 + 1.4 * d);
    if (hot) ctx.restore();

    fillPath(ctx, Path::roundedRect({3, h - 24, 30, 16}, 2), 0x000000, 0.35);
    const double kappa = 9 * d + 1, phi = in.active ? in.time * 0.6 : 0;
    Path wave;
    for (int n = 0; n <= 26; ++n) {
        // A sine pushed through tanh: more drive raises kappa from 1 to 10 and squares the wave
        // off. Dividing by tanh(kappa) keeps its peak at 1, so the trace stays within 6 points of
        // its middle line at any drive.
        const double s = std::tanh(kappa * std::sin(2 * kPi * 1.5 * (n / 26.0 + phi))) / std::tanh(kappa);
        wave.lineTo({5.0 + n, (h - 16) - 6 * s});
    }
    strokePath(ctx, wave, driveColor, 0.45 * d + 0.55, 1.1);

    const double xc = axisX(cutoff, w);
    strokeLine(ctx, {xc + 0.5, kLadderTop}, {xc + 0.5, h - 8}, driveColor, 0.35, 1);
    const int dot = zul::ui::mixc(0xE6FFF0, 0xFFF0C8, d);
    // The lookup is held within the width, so a cutoff outside the axis takes the height of the
    // nearest end of the curve.
    fillDisc(ctx, {xc, yAtColumn(pts, std::clamp(xc, 0.0, w))}, 1.2 * d + 2.6, dot, 1);

    small(ctx, "24 dB/OCT  ·  RES " + whole(roundInt(resonance)) + "%", 4, 9, kInk, 0.75, kAlignLeft, 6);
    small(ctx, hertzText(cutoff), w - 4, 9, 0xE6FFF0, 0.9, kAlignRight, 6);
    if (drive > 0.5)
        small(ctx, "DRIVE +" + whole(roundInt(drive)) + " dB", w - 4, 17, driveColor, 0.4 * d + 0.6, kAlignRight, 6);
}

// --- AIR CURVE -------------------------------------------------------------------

namespace {

// The natural log of 20000 / 500: this plot covers 500 Hz to 20 kHz, not the full axis of the
// other curves.
const double kAirSpan = std::log(40.0);

double airX(double f, double w) {
    return w * std::log(f / 500) / kAirSpan;
}

}  // namespace

std::vector<Point> airCurvePoints(double air, double freq, double w, double h) {
    std::vector<Point> pts;
    if (!(w > 0)) return pts;
    const Corner k = cornerAt(freq);
    // AIR 100 is a shelf of +10 dB and the default 40 is +4 dB; the division by 40 follows the
    // same rule as in eqSections.
    const Biquad shelf = highShelf(k, std::pow(10.0, 10 * (air / 100) / 40), k.s / 1.2);
    const int n = columns(w);
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double dB = biquadDb(shelf, 500 * std::pow(40.0, i / w));
        // +11 dB lies at y = 14 and −1 dB at h − 10. With h = 144 the plot is 120 high, so 0 dB
        // falls at 14 + 120 · 11 / 12 = 124.
        const double y = dB < -1 ? 14 + (h - 24) : 14 + (h - 24) * (11 - std::min(dB, 11.0)) / 12;
        pts.push_back({static_cast<double>(i), y});
    }
    return pts;
}

void airCurveGrid(Context& ctx, double w, double h) {
    constexpr int kInk = 0x9BE8FF;
    ctx.setLineCap(zul::gfx::LineCap::Butt);
    static constexpr double kGridHz[] = {1000, 2000, 5000, 10000};
    // Matched by index to the frequencies above; the null leaves the 2 kHz line without a label.
    static constexpr const char* kGridText[] = {"1k", nullptr, "5k", "10k"};
    for (double f : kGridHz) gridLine(ctx, airX(f, w), 12, h, kInk, 0.10);
    for (int i = 0; i < 4; ++i) {
        if (kGridText[i]) gridLabel(ctx, kGridText[i], airX(kGridHz[i], w), h - 2, w, kInk, 0.45, 6);
    }
    // +3, +6 and +9 dB, then 0 dB.
    for (auto [k, alpha] : {std::pair{2.0 / 3, 0.07}, {5.0 / 12, 0.07}, {1.0 / 6, 0.07}, {11.0 / 12, 0.25}}) {
        // k is (11 − dB) / 12, the mapping of airCurvePoints, so +3 dB is 8 / 12.
        const double y = k * (h - 24) + 14.5;
        strokeLine(ctx, {0, y}, {w, y}, kInk, alpha, 1);
    }
}

void airCurveLine(Context& ctx, double w, double h, const In& in, double g) {
    const double air = valueOr(in, "AIR", 40), freq = valueOr(in, "FREQ", 12000);
    ctx.setLineCap(zul::gfx::LineCap::Butt);
    curvePath(ctx, airCurvePoints(air, freq, w, h), h, 0x16C7E8, 0.16 + 0.15 * g, 0x6FE3FF, 1.6);
}

void airCaptions(Context& ctx, double w, const In& in) {
    constexpr int kInk = 0x9BE8FF;
    const double a = valueOr(in, "AIR", 40) / 100, freq = valueOr(in, "FREQ", 12000), z = valueOr(in, "SILK", 30) / 100;
    small(ctx, "+" + fixed(10 * a, 1) + " dB", 4, 9, 0xE6FAFF, 0.9, kAlignLeft, 6);
    small(ctx, hertzText(freq), w - 4, 9, kInk, 0.8, kAlignRight, 6);
    small(ctx, "SILK " + whole(roundInt(100 * z)) + "%", w / 2, 9, kInk, 0.6, kAlignCentre, 6);
}

// Rounds the loudness to the nearest of 41 levels, so 0.33 becomes 13 / 40 = 0.325.
double airFillLoudness(double g) {
    // The fill's opacity moves 0.15 over the whole range of g: steps of 1/40
    // move it by less than one level of eight bits.
    return std::round(std::clamp(g, 0.0, 1.0) * 40) / 40;
}

void airSparkles(Context& ctx, double w, double h, const In& in, double g) {
    const double air = valueOr(in, "AIR", 40), freq = valueOr(in, "FREQ", 12000), silk = valueOr(in, "SILK", 30);
    const double a = air / 100, z = silk / 100;
    const std::vector<Point> pts = airCurvePoints(air, freq, w, h);

    // Sparkles rise 14·(0.4 + a) above the curve and fade, each on its own period.
    const double x0 = std::fmax(0.0, w * std::log(0.6 * freq / 500) / kAirSpan);
    // The minimum of 4 keeps the divisor of fmod positive when the start lies at or beyond the
    // right edge.
    const double span = std::max(w - x0, 4.0);
    // SILK 30 gives ⌊11.8⌋ = 11 sparkles and 100 gives 30; a strongly negative setting gives none.
    const int count = std::max(truncInt(std::floor(26 * z + 4)), 0);
    for (int n = 0; n < count; ++n) {
        // The multiple of 0.618 spreads the starting phases, and n % 3 picks one of three speeds:
        // 0.25, 0.35 or 0.45 cycles per unit of time.
        const double e = n * 0.618 + ((n % 3) * 0.1 + 0.25) * in.time;
        const double r = e - std::floor(e);
        // The place depends on n and the span alone, so a sparkle rises straight up and returns to
        // the same column while the settings hold.
        const double x = std::fmod(23.7 * n, span) + x0;
        const double base = yAtColumn(pts, std::min(w, x)) - 2;
        const double y = base - 14 * r * (0.4 + a);
        // The factor 1 − r brings the sparkle to nothing at the top, which hides its jump back to
        // the curve. Loudness below 0.25 counts as 0.25, so silence still leaves 0.4375 of the
        // full strength.
        const double alpha = std::min(1.0, (0.75 * std::max(0.25, g) + 0.25) * (1 - r) * (0.3 + z));
        fillRect(ctx, {x, y, 1.3, 1.3}, kWhite, alpha);
    }
}

void airCurve(Context& ctx, double w, double h, const In& in, VizState& state) {
    // Followed once per frame and shared: the fill takes the stepped value, the sparkles the
    // smooth one. The sparkles come last so that they lie over the curve and captions.
    const double g = followLoudness(in, state, 4, 0.25);
    airCurveLine(ctx, w, h, in, airFillLoudness(g));
    airCaptions(ctx, w, in);
    airSparkles(ctx, w, h, in, g);
}

}  // namespace zul::ui::viz
