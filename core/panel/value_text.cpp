/*
 * Turns parameter values into readouts and into the legends round a knob, and picks the colour a
 * readout is printed in. Both kinds of text take value names through nameAt before looking at the
 * unit, and otherwise print their numbers by unit, the legend in a shorter form. drawValueScale
 * chooses the stops, has valueScaleText write each one, then measures the text and centres it
 * outside the knob.
 */
#include "core/panel/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/document/design.h"
#include "core/document/numeric.h"
#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/brick_plate.h"
#include "core/face/param_norm.h"
#include "core/panel/text_measure.h"

namespace zul {

namespace {

// printf's "%.<decimals>f" (or "%g" for decimals < 0) in the C locale, in a 64-byte buffer.
std::string cNumber(double v, int decimals) {
    char buf[64];
    const std::to_chars_result r = decimals < 0
                                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6)
                                       : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // A number that does not fit the buffer makes to_chars fail, and the result is then an empty
    // string, not a cut-off number.
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// printf's "%+.1f": a plus sign before values without a minus.
std::string signedNumber(double v) {
    std::string s = cNumber(v, 1);
    // Tests the sign bit instead of v < 0 because to_chars writes negative zero with its minus,
    // and a comparison would give "+-0.0".
    if (!std::signbit(v)) s.insert(s.begin(), '+');
    return s;
}

long roundedWhole(double v) {
    return truncSat<long>(std::round(v));
}

// The value name at round(v − min), clamped to the names.
const std::string& nameAt(const FlatParam& p, double v) {
    // Needs at least one name, which both callers check: with none, last is -1 and the bounds of
    // the clamp cross. With min 1 and three names, 2.6 gives round(1.6) = 2, the third name, and 9
    // is held at 2 as well.
    const long last = static_cast<long>(p.labels.size()) - 1;
    return p.labels[static_cast<std::size_t>(std::clamp(roundedWhole(v - p.min), 0L, last))];
}

}  // namespace

std::string formatValue(const FlatParam& p, float v) {
    if (!p.labels.empty()) return nameAt(p, v);
    const double d = v;
    switch (p.unit) {
        case Unit::Decibels:
            // Small negatives print +0.0 dB, never -0.0 dB.
            return signedNumber(std::fabs(v) < 0.05f ? 0.0 : d) + " dB";
        case Unit::Percent:
            return cNumber(d, 0) + " %";
        case Unit::Milliseconds:
            return cNumber(d, v < 10 ? 1 : 0) + " ms";
        case Unit::Seconds:
            return cNumber(d, 2) + " s";
        case Unit::Hertz:
            if (v >= 1000) return cNumber(d / 1000, 1) + " kHz";
            return cNumber(d, v < 10 ? 2 : v < 100 ? 1 : 0) + " Hz";
        case Unit::Ratio:
            if (v >= 59.5f) return "\xE2\x88\x9E:1";
            return cNumber(d, 1) + ":1";
        default:
            return cNumber(d, std::fabs(p.max - p.min) <= 20 ? 1 : 0);
    }
}

}  // namespace zul

namespace zul::ui {

namespace {

// Relative luminance of an sRGB colour (the sRGB transfer curve undone, Rec. 709 weights).
double relativeLuminance(int rgb) {
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

// colour at alpha laid over plate, per 8-bit channel.
int over(int colour, double alpha, int plate) {
    int out = 0;
    for (int shift : {16, 8, 0}) {
        const double c = alpha * ((colour >> shift) & 0xFF) + (1 - alpha) * ((plate >> shift) & 0xFF);
        // Rounded, not truncated: white at 0.75 over black is 191.25 and gives 191 in each
        // channel.
        out |= static_cast<int>(std::lround(c)) << shift;
    }
    return out;
}

}  // namespace

double contrastRatio(int a, int b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

gfx::Color valueTextColor(const Brick& b, const LiveLook& look) {
    if (b.valueColor >= 0) return kit::rgb(b.valueColor, 1);
    if (look.valueColor != -2) return kit::rgb(look.valueColor, 1);
    const bool painted = b.material == hw::kPainted || b.material == hw::kEnamel;
    const int colour = painted ? b.ink : luminance(b.color) > 0.55 ? mixc(b.accent, 0x000000, 0.35) : b.accent;
    const double alpha = painted ? 0.75 : 0.95;
    // The blended colour is what gets tested, since the alpha brings the text closer to the plate
    // than the pure colour is.
    if (contrastRatio(over(colour, alpha, b.color), b.color) < 3) return kit::rgb(b.ink, 1);
    return kit::rgb(colour, alpha);
}

std::string valueScaleText(const FlatParam& p, double f) {
    f = std::clamp(f, 0.0, 1.0);
    const double lo = p.min, hi = p.max;
    // A logarithmic entry moves by equal ratios: from 20 to 20000, f = 0.5 gives 20 * sqrt(1000),
    // about 632, where the linear formula would give 10010.
    const double v = isLogParam(p) ? lo * std::pow(hi / lo, f) : lo + (hi - lo) * f;
    const double vr = std::round(v);
    if (!p.labels.empty()) return nameAt(p, vr);
    const double x = p.unit == Unit::List ? vr : v;
    switch (p.unit) {
        case Unit::Decibels: {
            // The sign is chosen after rounding, so -0.4 prints "0" and 0.6 prints "+1".
            const long whole = roundedWhole(x);
            return whole == 0 ? "0" : (whole > 0 ? "+" : "") + std::to_string(whole);
        }
        case Unit::Milliseconds:
            if (x >= 1000) return cNumber(x / 1000, 1) + "s";
            return cNumber(x, x < 10 ? 1 : 0);
        case Unit::Seconds:
            return cNumber(x, x < 10 ? 1 : 0);
        case Unit::Hertz:
            // Less than 50 above a whole thousand drops the decimal: 2040 prints "2k", 2500 prints
            // "2.5k".
            if (x >= 1000) return cNumber(x / 1000, std::fmod(x, 1000) < 50 ? 0 : 1) + "k";
            // Rounding to a tenth and then printing in general format leaves out a trailing zero:
            // 2.53 gives "2.5" and 2.0 gives "2".
            if (x < 10) return cNumber(std::round(x * 10) / 10, -1);
            return cNumber(x, 0);
        case Unit::Ratio:
            if (x >= 59.5) return "\xE2\x88\x9E";
            return cNumber(x, x < 10 ? 1 : 0);
        default:
            return cNumber(x, std::fabs(hi - lo) <= 10 ? 1 : 0);
    }
}

void drawValueScale(gfx::Context& c, const FlatParam& p, gfx::Point centre, double radius, int colour, bool nameStops,
                    double radiusFactor) {
    const int n = static_cast<int>(p.labels.size());
    std::vector<double> stops;
    if (nameStops && n >= 1) {
        // A single name sits at 0, which also avoids dividing by zero. Nine names give the stops
        // 0, 0.25, 0.5, 0.75 and 1; eight give 0, 2/7, 4/7 and 6/7, so the last name is not
        // written.
        for (int i = 0; i < n; i += n <= 7 ? 1 : 2) stops.push_back(n == 1 ? 0.0 : double(i) / (n - 1));
    } else {
        stops = {0, 0.25, 0.5, 0.75, 1};
    }
    const double size = std::clamp(0.3 * radius, 6.0, 12.0);
    const gfx::TextStyle style(panelFont("AvenirNextCondensed-DemiBold", size, gfx::Weight::Bold),
                               kit::rgb(colour, 0.85), 0);
    const double ring = radius * (radiusFactor + 0.3);
    for (const double f : stops) {
        const std::string text = valueScaleText(p, f);
        const gfx::TextMetrics m = gfx::measureText(text, style);
        // The distance grows with the larger side of the text, so a long name is centred further
        // out than a short number.
        const double rr = ring + 0.55 * std::max(m.width, m.height);
        // Angle 0 is straight above the centre, reached at f = 0.5; f = 0 gives -135 degrees, at
        // the lower left.
        const double a = kit::radians(std::clamp(f, 0.0, 1.0) * 270 - 135);
        c.drawText(text, {centre.x + std::sin(a) * rr - m.width / 2, centre.y - std::cos(a) * rr - m.height / 2},
                   style);
    }
}

}  // namespace zul::ui
