#pragma once
// The responses behind FILTER CURVE, EQ CURVE, LADDER CURVE and AIR CURVE, as
// pure functions of the module's published values (drawn by viz_curves.cpp).
// Curves are sampled at the integer columns 0 … ⌊w⌋ of a canvas w × h, y down.
#include <span>
#include <vector>

#include "core/draw/meters/biquad_response.h"
#include "core/draw/meters/viz_state.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::viz {

// x of f on a logarithmic 20 Hz … 20 kHz axis of width w, and the frequency of column x.
double axisX(double f, double w);
double axisFreq(double x, double w);

// FILTER CURVE: the high- and low-pass response ("LOW CUT"/"HPF", "HIGH CUT"/"LPF",
// "RESONANCE", "SLOPE"), 0 dB at y = 1 + (h − 2)/4, +12 dB at the top, below −36 dB on the floor.
std::vector<zul::gfx::Point> filterCurvePoints(const In& in, double w, double h);

// One EQ CURVE band, read from "B%d FREQ", "B%d GAIN", "B%d Q" and "B%d ON".
struct EqBand {
    enum Type { kPeaking = 2, kLowShelf = 3, kHighShelf = 4 };
    double freq;  // Hz
    double gain;  // dB
    double q;
    bool on;
    int type;
};
// The bands 1 … 8 whose FREQ is published, in band order: peaking when Q is
// published, else a shelf (low for band 1, high for the others) with Q 0.7071.
std::vector<EqBand> eqBands(const In& in);
// The sections of the bands that are on and move the curve (|gain| > 0.01 dB).
std::vector<Biquad> eqSections(std::span<const EqBand> bands);
// Sum of the sections' gains at f, dB.
double sumDb(std::span<const Biquad> sections, double f);

// Feedback of the 4-pole ladder at a RESONANCE in percent: min(R/100·1.05, 1.05)·4.2·0.985 (at most 4.34385).
double ladderFeedback(double resonance);
// Gain of the ladder in dB at f: |(0.5K + 1) / ((1 + jf/cutoff)⁴ + K)|, floored at 1e-9.
double ladderDb(double f, double cutoff, double feedback);
// LADDER CURVE's points: +18 dB at y = 21 (under the captions), below −42 dB on y = h − 10 (over the
// frequency labels).
std::vector<zul::gfx::Point> ladderCurvePoints(double cutoff, double resonance, double w, double h);
// The ladder's drive colour for d = DRIVE/24 in 0..1: 0x5CFFA8 through 0xFFE45C to 0xFF7A2A.
int ladderDriveColor(double d);

// AIR CURVE: a high shelf of AIR/10 dB at FREQ (AIR in percent) on a 500 Hz … 20 kHz axis, +11 dB at
// y = 14, below −1 dB on y = h − 10, 0 dB at 11/12 of the way down.
std::vector<zul::gfx::Point> airCurvePoints(double air, double freq, double w, double h);

}  // namespace zul::ui::viz
