#pragma once
// Signal helpers for the pitch module tests: tuned tones, block-wise runs that
// watch a meter, and the frequency of a spectral peak.
#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

#include "core/engine/module.h"
#include "space_test_util.h"

namespace zul::test::pitch {

using space::Stereo;
using zul::Unit;

inline double midiHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// A steady tone with `harmonics` partials of amplitude amp / k, same on both channels.
inline Stereo harmonicTone(double freq, double fs, std::size_t n, int harmonics = 1, double amp = 0.5) {
    Stereo s(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = 0.0;
        for (int k = 1; k <= harmonics; ++k) v += std::sin(2.0 * std::numbers::pi * freq * k * i / fs) / k;
        s.l[i] = s.r[i] = static_cast<float>(amp * v);
    }
    return s;
}

// Processes `s` in place in blocks of `block` frames and calls `after(end)`
// with the frame count processed so far after every block.
inline void runWatching(Module& m, Stereo& s, std::size_t block, unsigned channels,
                        const std::function<void(std::size_t)>& after) {
    for (std::size_t start = 0; start < s.size(); start += block) {
        const auto n = static_cast<unsigned>(std::min(block, s.size() - start));
        float* ch[2] = {s.l.data() + start, s.r.data() + start};
        m.process(ch, ch, channels, n);
        after(start + n);
    }
}

// Magnitude of the Hann-windowed spectrum of x[from, to) at freq.
inline double spectrumAt(const std::vector<float>& x, std::size_t from, std::size_t to, double freq, double fs) {
    const std::size_t n = to - from;
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * freq / fs);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n);
        sum += w * x[from + i] * phasor;
        phasor *= step;
    }
    return 2.0 * std::abs(sum) / (0.5 * n);
}

// Frequency of the largest spectral peak of x[from, to) between lo and hi Hz,
// found on a 0.5 Hz grid and refined by golden-section search.
inline double peakFrequency(const std::vector<float>& x, std::size_t from, std::size_t to, double fs, double lo,
                            double hi) {
    double best = lo, bestMag = -1.0;
    for (double f = lo; f <= hi; f += 0.5) {
        const double m = spectrumAt(x, from, to, f, fs);
        if (m > bestMag) {
            bestMag = m;
            best = f;
        }
    }
    double a = best - 0.5, b = best + 0.5;
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    while (b - a > 0.005) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (spectrumAt(x, from, to, c, fs) > spectrumAt(x, from, to, d, fs))
            b = d;
        else
            a = c;
    }
    return 0.5 * (a + b);
}

// Level of x[from, to) - reference[from - delay, to - delay) relative to the reference, in dB.
inline double residualDb(const std::vector<float>& x, const std::vector<float>& reference, std::size_t delay,
                         std::size_t from, std::size_t to) {
    double e = 0.0, p = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double r = reference[i - delay];
        e += (x[i] - r) * (x[i] - r);
        p += r * r;
    }
    return 10.0 * std::log10(std::max(e, 1e-30) / std::max(p, 1e-30));
}

inline double cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// One expected parameter declaration.
struct ParamRow {
    const char* name;
    float min, max, def;
    Unit unit;
    std::size_t labels;  // number of value names
    bool meter;
};

// The module declares exactly `rows`, in order; no parameter hides from
// presets or knobs.
inline void expectParams(const Module& m, std::span<const ParamRow> rows) {
    const auto& ps = m.params();
    ASSERT_EQ(ps.size(), rows.size());
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const ParamRow& r = rows[i];
        EXPECT_EQ(ps[i].name, r.name);
        EXPECT_EQ(ps[i].min, r.min) << r.name;
        EXPECT_EQ(ps[i].max, r.max) << r.name;
        EXPECT_EQ(ps[i].def, r.def) << r.name;
        EXPECT_EQ(ps[i].unit, r.unit) << r.name;
        EXPECT_EQ(ps[i].labels.size(), r.labels) << r.name;
        EXPECT_EQ(ps[i].isMeter, r.meter) << r.name;
        EXPECT_FALSE(ps[i].noPreset || ps[i].noKnob) << r.name;
    }
}

}  // namespace zul::test::pitch
