#pragma once
// Signal helpers for the space module tests: stereo buffers, generated
// signals, levels and decay-time measurement by Schroeder integration.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine/module.h"

namespace zul::test::space {

// Two channels of equal length.
struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(std::size_t n = 0) : l(n, 0.0f), r(n, 0.0f) {}
    std::size_t size() const { return l.size(); }
};

inline Stereo sine(double freq, double fs, std::size_t n, double amp = 1.0) {
    Stereo s(n);
    for (std::size_t i = 0; i < n; ++i)
        s.l[i] = s.r[i] = static_cast<float>(amp * std::sin(2.0 * std::numbers::pi * freq * i / fs));
    return s;
}

// Independent white noise per channel, uniform in [-amp, amp), fixed seed.
inline Stereo noise(std::size_t n, double amp = 0.5, std::uint32_t seed = 12345u) {
    Stereo s(n);
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    };
    for (std::size_t i = 0; i < n; ++i) {
        s.l[i] = static_cast<float>(amp) * next();
        s.r[i] = static_cast<float>(amp) * next();
    }
    return s;
}

// Runs a module over the whole buffer in place, in blocks of `block` frames.
inline void run(Module& m, Stereo& s, std::size_t block = 512, unsigned channels = 2) {
    for (std::size_t start = 0; start < s.size(); start += block) {
        const auto n = static_cast<unsigned>(std::min(block, s.size() - start));
        float* ch[2] = {s.l.data() + start, s.r.data() + start};
        m.process(ch, ch, channels, n);
    }
}

inline double rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, to - from)));
}

// Amplitude of the freq component of x[from..), by correlation with a complex
// exponential (exact for whole periods, close otherwise).
inline double toneAmplitude(const std::vector<float>& x, double freq, double fs, std::size_t from = 0) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = from; i < x.size(); ++i) {
        const double w = 2.0 * std::numbers::pi * freq * static_cast<double>(i) / fs;
        re += x[i] * std::cos(w);
        im -= x[i] * std::sin(w);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(x.size() - from);
}

// (L - R) / 2 per sample.
inline std::vector<float> sideOf(const Stereo& s) {
    std::vector<float> d(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) d[i] = (s.l[i] - s.r[i]) * 0.5f;
    return d;
}

// First sample above `relative` x the peak, on either channel.
inline std::size_t onset(const Stereo& s, float relative) {
    const float threshold = relative * [&] {
        float p = 0.0f;
        for (std::size_t i = 0; i < s.size(); ++i) p = std::max({p, std::fabs(s.l[i]), std::fabs(s.r[i])});
        return p;
    }();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s.l[i]) > threshold || std::fabs(s.r[i]) > threshold) return i;
    return s.size();
}

// Seconds from the start to the last sample that is not exactly zero (0 when all are).
inline double lastSoundingSecond(const Stereo& s, double fs) {
    for (std::size_t i = s.size(); i-- > 0;)
        if (s.l[i] != 0.0f || s.r[i] != 0.0f) return static_cast<double>(i) / fs;
    return 0.0;
}

inline double db(double linear) { return 20.0 * std::log10(std::max(linear, 1e-30)); }

inline float peak(const Stereo& s, std::size_t from = 0) {
    float p = 0.0f;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max({p, std::fabs(s.l[i]), std::fabs(s.r[i])});
    return p;
}

inline bool allFinite(const Stereo& s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!std::isfinite(s.l[i]) || !std::isfinite(s.r[i])) return false;
    return true;
}

// Reverberation time (s) of an impulse response: Schroeder's backward energy
// integral over both channels, a least-squares line fitted between hiDb and
// loDb below its start, extrapolated to 60 dB.
inline double decayTime(const Stereo& ir, double fs, double hiDb = -5.0, double loDb = -35.0) {
    const std::size_t n = ir.size();
    std::vector<double> edc(n + 1, 0.0);
    for (std::size_t i = n; i-- > 0;)
        edc[i] = edc[i + 1] + static_cast<double>(ir.l[i]) * ir.l[i] + static_cast<double>(ir.r[i]) * ir.r[i];
    if (edc[0] <= 0.0) return 0.0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double level = 10.0 * std::log10(std::max(edc[i] / edc[0], 1e-300));
        if (level > hiDb || level < loDb) continue;
        const double t = static_cast<double>(i) / fs;
        sx += t;
        sy += level;
        sxx += t * t;
        sxy += t * level;
        ++count;
    }
    if (count < 2) return 0.0;
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return slope < 0.0 ? -60.0 / slope : 0.0;
}

inline int paramIndex(const Module& m, const char* name) {
    const auto& ps = m.params();
    for (std::size_t i = 0; i < ps.size(); ++i)
        if (ps[i].name == name && !ps[i].isMeter) return static_cast<int>(i);
    for (std::size_t i = 0; i < ps.size(); ++i)
        if (ps[i].name == name) return static_cast<int>(i);
    return -1;
}

// Applies a factory preset the way recall does: meters and noPreset skipped.
inline void applyPreset(Module& m, const PresetInfo& p) {
    const auto& ps = m.params();
    for (std::size_t i = 0; i < p.values.size() && i < ps.size(); ++i)
        if (!ps[i].isMeter && !ps[i].noPreset) m.setParam(static_cast<int>(i), p.values[i]);
}

// For a reverb with "WIDTH" and "MIX": WIDTH 0 at MIX 100 gives identical
// channels (up to the rounding of the base's blend), and one channel gives the
// mid, i.e. what WIDTH 0 gives in stereo for the same input on both sides.
// `make` returns a prepared module.
inline void expectWidthZeroGivesMid(const std::function<std::unique_ptr<Module>()>& make) {
    auto narrow = make();
    narrow->setParam(paramIndex(*narrow, "WIDTH"), 0.0f);
    narrow->setParam(paramIndex(*narrow, "MIX"), 100.0f);
    narrow->reset();
    Stereo s = noise(9600);
    run(*narrow, s);
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(s.l[i], s.r[i], 1e-7f) << i;

    auto mono = make();
    auto stereo = make();
    stereo->setParam(paramIndex(*stereo, "WIDTH"), 0.0f);
    Stereo a = noise(9600);
    a.r = a.l;
    Stereo b = a;
    run(*mono, a, 512, 1);
    run(*stereo, b);
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a.l[i], b.l[i], 1e-6f) << i;
}

}  // namespace zul::test::space
