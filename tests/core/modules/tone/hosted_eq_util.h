#pragma once
// Helpers of the hosted equaliser tests: parameter and preset names, the lock
// pair, gains relative to a flat setting, and long steady signals.
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "module_harness.h"

namespace zul::test {

inline std::vector<std::string> paramNames(const Module& m) {
    std::vector<std::string> n;
    for (const auto& p : m.params()) n.push_back(p.name);
    return n;
}

inline std::vector<std::string> presetNames(const Module& m) {
    std::vector<std::string> n;
    for (const auto& p : m.presets()) n.push_back(p.name);
    return n;
}

// The lock rule: while the switch is on, the target reads 0 whatever is
// written; switching it on zeroes the target.
inline void expectLockPair(Module& m, const char* target, const char* lock) {
    const int t = indexOf(m, target), s = indexOf(m, lock);
    EXPECT_EQ(m.lockTarget(), t);
    EXPECT_EQ(m.lockSwitch(), s);
    m.setParam(s, 0.0f);
    m.setParam(t, 6.0f);
    EXPECT_EQ(m.param(t), 6.0f);
    m.setParam(s, 1.0f);
    EXPECT_EQ(m.param(t), 0.0f);
    m.setParam(t, -5.0f);
    EXPECT_EQ(m.param(t), 0.0f);
    m.setParam(s, 0.0f);
    m.setParam(t, -5.0f);
    EXPECT_EQ(m.param(t), -5.0f);
}

// Runs a steady sine of `freq` through m for `seconds` (the same signal on
// every channel) and returns its gain in dB over the last half.
inline double steadyGainDb(Module& m, double freq, double fs, double seconds = 0.5, double amp = 0.25,
                           unsigned channels = 2) {
    return sineGainDb(m, freq, fs, amp, seconds, channels);
}

// Gain at freq of the module set to `knobs`, less that of the module set to
// `flat`: the response of the setting without the fixed resampler path.
inline double relativeGainDb(std::string_view key, std::initializer_list<Knob> flat, std::initializer_list<Knob> knobs,
                             double freq, double fs = 48000, double seconds = 0.5) {
    auto a = make(key, flat, fs);
    auto b = make(key, flat, fs);
    for (const auto& k : knobs) set(*b, k.name, k.value);
    b->prepare(fs, 512, 2);
    return steadyGainDb(*b, freq, fs, seconds) - steadyGainDb(*a, freq, fs, seconds);
}

// dB of an analog prototype H(s) = N(s)/D(s), both quadratics (s², s, 1), at f.
inline double analogDb(const double (&num)[3], const double (&den)[3], double f) {
    const std::complex<double> s(0.0, 2.0 * std::numbers::pi * f);
    return db(std::abs((num[0] * s * s + num[1] * s + num[2]) / (den[0] * s * s + den[1] * s + den[2])));
}

// AUTO GAIN on a module whose knobs give boostDb at freq: the K-weighted
// output loudness settles on the input's (AUTO MAKEUP = -boostDb), holds in
// silence, and once switched off the makeup glides back to 0 with 80 ms
// while OUTPUT applies again.
inline void expectAutoGainCancels(std::string_view key, std::initializer_list<Knob> knobs, double freq, double boostDb,
                                  double fs = 48000) {
    auto m = make(key, knobs, fs);
    set(*m, "AUTO GAIN", 1);
    EXPECT_NEAR(steadyGainDb(*m, freq, fs, 5.0), 0.0, 0.1);
    EXPECT_NEAR(meter(*m, "AUTO MAKEUP"), -boostDb, 0.1);
    std::vector<std::vector<float>> quiet(2, std::vector<float>(static_cast<size_t>(fs), 0.0f));
    processInPlace(*m, quiet);
    EXPECT_NEAR(meter(*m, "AUTO MAKEUP"), -boostDb, 0.1);
    set(*m, "AUTO GAIN", 0);
    set(*m, "OUTPUT", -3);
    EXPECT_NEAR(steadyGainDb(*m, freq, fs, 1.0), boostDb - 3.0, 0.02);
    EXPECT_NEAR(meter(*m, "AUTO MAKEUP"), 0.0, 0.01);
}

// Every factory preset renders in place exactly as with separate buffers,
// allocates nothing and stays within a sane level.
inline void expectEveryPresetRendersInPlace(std::string_view key) {
    const auto n = makeTone(key)->presets().size();
    for (size_t p = 0; p < n; ++p) {
        SCOPED_TRACE(p);
        const auto out = renderInPlaceAndApart(key, p);
        EXPECT_LT(rms(out.data(), 0, static_cast<int>(out.size())), 2.0);
    }
}

}  // namespace zul::test
