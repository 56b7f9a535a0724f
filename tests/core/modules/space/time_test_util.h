#pragma once
// Helpers for the delay, modulation and buffer-effect tests: modules made as
// the catalogue makes them, parameters set by name, impulses, echo search and
// the frequency of a spectral peak.
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <string_view>
#include <vector>

#include "core/engine/module.h"
#include "core/modules/registry.h"
#include "space_test_util.h"

namespace zul::test::timefx {

using space::Stereo;

// The module of catalogue key `key`, prepared for fs, 4096 frames and `channels`.
inline std::unique_ptr<Module> make(std::string_view key, double fs = 48000.0, unsigned channels = 2) {
    for (const auto& row : spaceFactories())
        if (row.key == key) {
            auto m = row.make();
            m->prepare(fs, 4096, channels);
            return m;
        }
    ADD_FAILURE() << "no factory for " << key;
    return nullptr;
}

// Sets a control by name (failing the test for an unknown name).
inline void set(Module& m, const char* name, float value) {
    const int i = space::paramIndex(m, name);
    ASSERT_GE(i, 0) << name;
    m.setParam(i, value);
}

inline float get(const Module& m, const char* name) { return m.param(space::paramIndex(m, name)); }

// A type's declared controls and presets: every parameter name (its level
// meter last), the controls' defaults, the preset names; the first preset
// holds the defaults and every preset sets every control.
struct Controls {
    const char* key;
    std::vector<const char*> names;
    std::vector<float> defaults;
    std::vector<const char*> presets;
};

inline void expectControls(const Controls& r) {
    SCOPED_TRACE(r.key);
    const auto m = make(r.key);
    const auto& ps = m->params();
    ASSERT_EQ(ps.size(), r.names.size());
    for (std::size_t i = 0; i < ps.size(); ++i) EXPECT_EQ(ps[i].name, r.names[i]);
    for (std::size_t i = 0; i < r.defaults.size(); ++i) EXPECT_EQ(ps[i].def, r.defaults[i]) << ps[i].name;
    EXPECT_TRUE(ps.back().isMeter);
    const auto& pr = m->presets();
    ASSERT_EQ(pr.size(), r.presets.size());
    for (std::size_t i = 0; i < pr.size(); ++i) {
        EXPECT_EQ(pr[i].name, r.presets[i]);
        EXPECT_EQ(pr[i].values.size(), r.defaults.size()) << pr[i].name;
    }
    EXPECT_EQ(pr[0].values, r.defaults);
}

inline Stereo impulse(std::size_t n, float left = 1.0f, float right = 1.0f, std::size_t at = 0) {
    Stereo s(n);
    s.l[at] = left;
    s.r[at] = right;
    return s;
}

// A sine burst of `length` samples from sample 0 on both channels (left only
// when `rightToo` is false), silence after it.
inline Stereo burst(std::size_t n, double freq, double fs, float amp, std::size_t length, bool rightToo = true) {
    Stereo s(n);
    for (std::size_t i = 0; i < length && i < n; ++i) {
        s.l[i] = amp * static_cast<float>(std::sin(2.0 * std::numbers::pi * freq * static_cast<double>(i) / fs));
        if (rightToo) s.r[i] = s.l[i];
    }
    return s;
}

// Frames [from, to) of s.
inline Stereo slice(const Stereo& s, std::size_t from, std::size_t to) {
    Stereo out(to - from);
    std::copy(s.l.begin() + from, s.l.begin() + to, out.l.begin());
    std::copy(s.r.begin() + from, s.r.begin() + to, out.r.begin());
    return out;
}

// Index of the largest magnitude in x[from, to).
inline std::size_t argmaxAbs(const std::vector<float>& x, std::size_t from, std::size_t to) {
    std::size_t best = from;
    for (std::size_t i = from; i < to && i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[best])) best = i;
    return best;
}

inline float maxAbs(const std::vector<float>& x, std::size_t from, std::size_t to) {
    return std::fabs(x[argmaxAbs(x, from, to)]);
}

// Magnitude of the Hann-windowed spectrum of x[from, to) at freq, scaled so
// that a steady sine of amplitude a gives about a.
inline double amplitudeAt(const std::vector<float>& x, std::size_t from, std::size_t to, double freq, double fs) {
    const std::size_t n = to - from;
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * freq / fs);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / n);
        sum += w * x[from + i] * phasor;
        phasor *= step;
    }
    return 4.0 * std::abs(sum) / static_cast<double>(n);
}

// Frequency in [lo, hi] with the strongest component: searched in `step` Hz,
// then refined to a tenth of it around the best.
inline double peakFrequency(const std::vector<float>& x, std::size_t from, std::size_t to, double fs, double lo,
                            double hi, double step) {
    double best = lo, bestAmp = -1.0;
    const auto scan = [&](double a, double b, double d) {
        for (double f = a; f <= b; f += d) {
            const double amp = amplitudeAt(x, from, to, f, fs);
            if (amp > bestAmp) {
                bestAmp = amp;
                best = f;
            }
        }
    };
    scan(lo, hi, step);
    scan(best - step, best + step, step / 10.0);
    return best;
}

// The delay of a modulated wet path over time: an impulse every `period`
// samples, and for each the distance (samples) of the output's largest
// magnitude from it, searched from `skip` samples after it. Left channel, or
// right with `right`.
inline std::vector<float> delayCurve(Module& m, std::size_t period, std::size_t count, std::size_t skip = 1,
                                     bool right = false) {
    Stereo s(period * count);
    for (std::size_t k = 0; k < count; ++k) s.l[k * period] = s.r[k * period] = 0.25f;
    space::run(m, s);
    std::vector<float> d(count);
    const std::vector<float>& x = right ? s.r : s.l;
    for (std::size_t k = 0; k < count; ++k)
        d[k] = static_cast<float>(argmaxAbs(x, k * period + skip, (k + 1) * period) - k * period);
    return d;
}

// Average frequency of the modulation of a gain curve: rising crossings of its
// mean per second over x[from, to).
inline double crossingRate(const std::vector<float>& x, std::size_t from, std::size_t to, double fs) {
    double mean = 0.0;
    for (std::size_t i = from; i < to; ++i) mean += x[i];
    mean /= static_cast<double>(to - from);
    std::size_t first = 0, last = 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (x[i - 1] < mean && x[i] >= mean) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    return crossings < 2 ? 0.0 : (crossings - 1) * fs / static_cast<double>(last - first);
}

}  // namespace zul::test::timefx
