// TRUE PEAK on the mastering limiter, checked as a delivery check would: the
// true peak of programme (hot noise, bright bursts, two bass-heavy mixes, a
// sine sweep to 20 kHz) driven 12 dB into the clean limiter (PUSH 12,
// CEILING at its −0.1 dB default) at 44.1, 48 and 96 kHz, measured by
// libebur128, an independent BS.1770 meter. On, no interpolated peak passes
// the ceiling by more than 0.05 dB; off, the peaks between the samples pass
// it (the sound in either mode is held to its earlier version by
// tests/core/modules/tolerance_test.cpp).
#include <ebur128.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "core/engine/dsp/true_peak.h"
#include "core/engine/hosted.h"
#include "core/modules/dynamics/mst_limiter.h"
#include "tests/core/modules/dynamics/module_runner.h"
#include "tests/core/modules/dynamics/signal_util.h"

namespace {

namespace dynamics = zul::test::dynamics;

struct Rng {
    std::uint32_t state;
    float uniform() {  // −1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

enum class Material { HotNoise, BrightBursts, BassMix, SubBass, Sweep };

// Two channels of programme at `fs`, scaled to a sample peak of 0 dBFS and
// followed by 50 ms of silence that carries the limiter's last output out.
std::array<std::vector<float>, 2> programme(Material m, double fs, double seconds) {
    const std::size_t n = std::size_t(seconds * fs);
    std::array<std::vector<float>, 2> x{std::vector<float>(n), std::vector<float>(n)};
    constexpr double twoPi = 2.0 * std::numbers::pi;
    Rng rng{0x9E3779B9u};
    switch (m) {
        case Material::HotNoise:
            for (std::size_t i = 0; i < n; ++i) {
                x[0][i] = rng.uniform();
                x[1][i] = 0.5f * x[0][i] + 0.5f * rng.uniform();
            }
            break;
        case Material::BrightBursts: {
            // 40 ms bursts every 100 ms, switched on and off at once, of
            // 5..16 kHz tones at random phases, the left one with a partial
            // at 1.5 times the frequency (folded back where it passes fs/2).
            const double freqs[] = {5200.0, 7900.0, 11300.0, 13700.0, 15900.0, 9100.0};
            const std::size_t period = std::size_t(0.1 * fs), length = std::size_t(0.04 * fs);
            for (std::size_t start = 0, k = 0; start < n; start += period, ++k) {
                const double f = std::min(freqs[k % 6], 0.45 * fs);
                const double ph0 = twoPi * (rng.uniform() + 1.0), ph1 = twoPi * (rng.uniform() + 1.0);
                for (std::size_t i = start; i < std::min(n, start + length); ++i) {
                    const double w = twoPi * f * double(i - start) / fs;
                    x[0][i] = float(std::sin(w + ph0) + 0.3 * std::sin(1.5 * w));
                    x[1][i] = float(std::sin(w + ph1));
                }
            }
            break;
        }
        case Material::SubBass: {
            // A bass-heavy mix: a 41 Hz sine bass with its octave, long
            // 808-style kicks gliding from 120 Hz down to 38 Hz, and a quiet
            // top (a hi-hat of noise every 0.25 s).
            double kickPhase = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                const double t = double(i) / fs;
                const double beat = std::fmod(t, 0.75);
                kickPhase += twoPi * (38.0 + 82.0 * std::exp(-beat / 0.05)) / fs;
                const double kick = 1.2 * std::exp(-beat / 0.6) * std::sin(kickPhase);
                const double bass = std::sin(twoPi * 41.0 * t) + 0.4 * std::sin(twoPi * 82.0 * t + 1.1);
                const double hat = std::fmod(t, 0.25) < 0.01 ? 0.1 * rng.uniform() : 0.0;
                x[0][i] = float(kick + bass + hat);
                x[1][i] = float(kick + 0.95 * bass - hat);
            }
            break;
        }
        case Material::Sweep: {
            // A sine sweeping up from 20 Hz to 20 kHz (or to 0.45 fs) over the
            // run, exponentially, the right channel a quarter turn ahead.
            const double top = std::min(20000.0, 0.45 * fs);
            double phase = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                const double f = 20.0 * std::pow(top / 20.0, double(i) / double(n));
                phase += twoPi * f / fs;
                x[0][i] = float(std::sin(phase));
                x[1][i] = float(std::sin(phase + 0.5 * std::numbers::pi));
            }
            break;
        }
        case Material::BassMix: {
            // A 55 Hz bass line, a kick every 0.5 s (a falling sweep), chords and hi-hats.
            double kickPhase = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                const double t = double(i) / fs;
                const double beat = std::fmod(t, 0.5);
                const double kickFreq = 45.0 + 120.0 * std::exp(-beat / 0.03);
                kickPhase += twoPi * kickFreq / fs;
                const double kick = std::exp(-beat / 0.15) * std::sin(kickPhase);
                const double bass = 0.8 * std::sin(twoPi * 55.0 * t) + 0.3 * std::sin(twoPi * 110.0 * t + 0.5);
                const double chord =
                    0.15 * (std::sin(twoPi * 440.0 * t) + std::sin(twoPi * 554.4 * t) + std::sin(twoPi * 659.3 * t));
                const double hat = std::fmod(t, 0.125) < 0.02 ? 0.25 * rng.uniform() : 0.0;
                x[0][i] = float(kick + bass + chord + hat);
                x[1][i] = float(kick + 0.9 * bass - chord + hat);
            }
            break;
        }
    }
    double peak = 0.0;
    for (const auto& c : x) peak = std::max(peak, dynamics::peak(c.data(), c.size()));
    for (auto& c : x) {
        for (float& v : c) v = float(v / peak);
        c.resize(n + std::size_t(0.05 * fs), 0.0f);
    }
    return x;
}

// True peak in dB of both channels by the project's meter (48 taps per phase).
double truePeakDb(const std::array<std::vector<float>, 2>& x) {
    double peak = 0.0;
    for (const auto& channel : x) {
        zul::dsp::TruePeakMeter meter;
        for (const float v : channel) meter.push(v);
        meter.flush();  // the programme ends in silence, so the flush adds no edge
        peak = std::max(peak, double(meter.peak()));
    }
    return dynamics::db(peak);
}

// True peak in dB of both channels by libebur128 (its own interpolator: 4×
// below 96 kHz, 2× from there).
double referenceTruePeakDb(const std::array<std::vector<float>, 2>& x, double fs) {
    ebur128_state* st = ebur128_init(2, static_cast<unsigned long>(fs), EBUR128_MODE_TRUE_PEAK);
    if (!st) {
        ADD_FAILURE() << "ebur128_init failed";
        return 0.0;
    }
    std::vector<float> interleaved(2 * x[0].size());
    for (std::size_t i = 0; i < x[0].size(); ++i) {
        interleaved[2 * i] = x[0][i];
        interleaved[2 * i + 1] = x[1][i];
    }
    EXPECT_EQ(ebur128_add_frames_float(st, interleaved.data(), x[0].size()), EBUR128_SUCCESS);
    double peak = 0.0;
    for (unsigned c = 0; c < 2; ++c) {
        double p = 0.0;
        EXPECT_EQ(ebur128_true_peak(st, c, &p), EBUR128_SUCCESS);
        peak = std::max(peak, p);
    }
    ebur128_destroy(&st);
    return dynamics::db(peak);
}

// Largest interpolated magnitude of x past its first 2·kTaps samples (a tone
// switched on at once rings at its start).
double steadyTruePeak(const std::vector<float>& x) {
    zul::dsp::TruePeakInterpolator interp;
    double peak = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float p = interp.pushPeak(x[i]);
        if (i >= std::size_t(2 * zul::dsp::TruePeakInterpolator::kTaps)) peak = std::max(peak, double(p));
    }
    return peak;
}

// A quarter-rate sine sampled at ±45° reads its crest between the samples;
// tones up to 0.45·fs read within the 4× grid's reach of their amplitude and
// 0.003 above it, never below their sample peak.
TEST(TruePeakMeter, ReadsInterSamplePeaks) {
    const auto quarter = dynamics::sine(12000.0, 1.0, 48000.0, 4800, std::numbers::pi / 4);
    EXPECT_NEAR(dynamics::peak(quarter.data(), quarter.size()), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(steadyTruePeak(quarter), 1.0, 3e-3);

    for (const double f : {100.0, 997.0, 5000.0, 11025.0, 15000.0, 19845.0})
        for (const double phase : {0.1, 1.3, 2.9}) {
            const auto tone = dynamics::sine(f, 0.5, 44100.0, 8820, phase);
            const double peak = steadyTruePeak(tone);
            // The grid comes within an eighth of a sample of the crest.
            EXPECT_GE(peak, 0.5 * std::cos(std::numbers::pi * f / (4 * 44100.0)) * 0.997) << f;
            EXPECT_LE(peak, 0.5 * 1.003) << f;
            EXPECT_GE(peak, dynamics::peak(tone.data() + 96, tone.size() - 96)) << f;
        }

    // The meter reads everything pushed, the last samples once flushed.
    zul::dsp::TruePeakMeter meter;
    for (const float v : quarter) meter.push(v * 0.25f);
    meter.push(0.9f);
    EXPECT_LT(meter.peak(), 0.5f);
    meter.flush();
    EXPECT_NEAR(meter.peak(), 0.9f, 1e-6f);
    meter.clear();
    EXPECT_EQ(meter.peak(), 0.0f);
}

TEST(LimqorTruePeak, OnHoldsTheCeilingOffPassesIt) {
    struct Case {
        Material material;
        const char* name;
    };
    const Case materials[] = {{Material::HotNoise, "hot noise"},
                              {Material::BrightBursts, "bright bursts"},
                              {Material::BassMix, "bass mix"},
                              {Material::SubBass, "sub-bass mix"},
                              {Material::Sweep, "sweep to 20 kHz"}};
    const double ceilingDb = -0.1;
    double worstOver = -100.0;
    for (const Case& c : materials)
        for (const double rate : {44100.0, 48000.0, 96000.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << rate << " Hz");
            for (const float truePeak : {0.0f, 1.0f}) {
                dynamics::ModuleRunner r(zul::hosted<zul::modules::mst_limiter::Limqor>(), rate, 2, 512);
                r.set("PUSH", 12);
                r.set("TRUE PEAK", truePeak);
                auto x = programme(c.material, rate, 2.0);
                r.run(x[0], &x[1]);
                if (truePeak > 0.5f) {
                    const double tp = referenceTruePeakDb(x, rate);
                    worstOver = std::max(worstOver, tp - ceilingDb);
                    EXPECT_LE(tp, ceilingDb + 0.05);
                    // Still limiting at the ceiling, not turned down below it.
                    EXPECT_GE(tp, ceilingDb - 0.5);
                    // The project's meter (finer than libebur128's) agrees that it holds.
                    EXPECT_LE(truePeakDb(x), ceilingDb + 0.05);
                } else if (c.material != Material::Sweep && c.material != Material::SubBass) {
                    // The overshoot that the true-peak mode removes.
                    EXPECT_GT(truePeakDb(x), ceilingDb + 0.3);
                }
            }
        }
    std::printf("TRUE PEAK on: at most %+.3f dB over the ceiling by libebur128\n", worstOver);
}

}  // namespace
