#include "core/modules/tone/filter_svf.h"

#include <gtest/gtest.h>

#include <cmath>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::Svf;

// Gain in dB of the trapezoidal filter: the analog low, band and high pass
// 1/D, s/D, s^2/D with D = s^2 + s/Q + 1 at the pre-warped frequency.
double svfDb(int mode, double cutoff, double q, double freq) {
    const double w = std::tan(std::numbers::pi * freq / kFs) / std::tan(std::numbers::pi * cutoff / kFs);
    const std::complex<double> s(0.0, w);
    const std::complex<double> d = s * s + s / q + 1.0;
    const std::complex<double> low = 1.0 / d, band = s / d, high = s * s / d;
    const std::complex<double> out[] = {low, band, high, low + high, low - high};
    return db(std::abs(out[mode]));
}

TEST(Multimode, ResponsesOfEveryMode) {
    // At the cutoff low, band and high pass have gain Q and the peak 2Q; the
    // peak at Q 0.5 is flat.
    struct Case {
        int mode;
        float cutoff, q;
        double freq;
    };
    const Case cases[] = {
        {0, 1000, 0.7071f, 1000}, {0, 1000, 0.7071f, 100},  {0, 1000, 0.7071f, 8000}, {1, 1500, 4, 1500},
        {1, 1500, 4, 400},        {2, 2000, 0.7071f, 2000}, {2, 2000, 0.7071f, 200},  {3, 1200, 2, 300},
        {3, 1200, 2, 2400},       {4, 1500, 3, 1500},       {4, 1500, 0.5f, 30},      {4, 1500, 0.5f, 15000},
    };
    for (const auto& c : cases) {
        auto m = make("FILTER_MULTI", {{"MODE", float(c.mode)}, {"CUTOFF", c.cutoff}, {"RESONANCE", c.q}});
        EXPECT_NEAR(sineGainDb(*m, c.freq, kFs, 0.25, 0.5), svfDb(c.mode, c.cutoff, c.q, c.freq), 0.02)
            << "mode " << c.mode << " at " << c.freq;
    }
    EXPECT_NEAR(svfDb(0, 1000, 0.7071, 1000), -3.01, 0.01);
    EXPECT_NEAR(svfDb(4, 1500, 0.5, 30), 0.0, 0.01);
}

TEST(Multimode, NotchIsAtLeastFortyDecibelsDeepAtTheCutoff) {
    for (float cutoff : {100.0f, 1200.0f, 9000.0f}) {
        for (float q : {0.5f, 2.0f, 12.0f}) {
            auto m = make("FILTER_MULTI", {{"MODE", 3}, {"CUTOFF", cutoff}, {"RESONANCE", q}});
            EXPECT_LT(sineGainDb(*m, cutoff, kFs, 0.25, 1.0), -40.0) << cutoff << " Q " << q;
        }
    }
}

TEST(Multimode, PeakInvertsTheHighBand) {
    auto m = make("FILTER_MULTI", {{"MODE", 4}, {"CUTOFF", 500}, {"RESONANCE", 0.5f}});
    const auto in = sine(12000, kFs, 4800, 0.5);
    std::vector<std::vector<float>> x = {in, in};
    processInPlace(*m, x);
    double correlation = 0.0;
    for (int i = 2400; i < 4800; ++i) correlation += double(in[i]) * x[0][i];
    EXPECT_LT(correlation / 2400, -0.12);  // about -0.5^2 / 2
}

// Largest difference between y and the filter's high output for x, with the
// coefficients fixed at fc.
float offHigh(const std::vector<float>& y, const std::vector<float>& x, float fc, float q) {
    Svf f;
    f.tune(fc, q, static_cast<float>(kFs));
    float most = 0.0f;
    for (size_t i = 0; i < x.size(); ++i) most = std::max(most, std::fabs(y[i] - f.tick(0, x[i]).high));
    return most;
}

TEST(AutoFilter, SquareLfoAtFullDepthStopsAtTheRateClampUntilItsFirstSwitch) {
    // CUTOFF 12000 x 2^3 lies far above 0.45 fs: the first half period runs
    // the filter at 21.6 kHz.
    auto m = make("FILTER_AUTO", {{"MODE", 2}, {"CUTOFF", 12000}, {"DEPTH", 100}, {"SHAPE", 2}, {"RESONANCE", 2}});
    const auto in = noise(4000, 0.5f);
    std::vector<std::vector<float>> x = {in, in};
    processInPlace(*m, x);
    EXPECT_LT(offHigh(x[0], in, 0.45f * kFs, 2), 1e-6f);
}

TEST(AutoFilter, DepthZeroIsAStaticFilterAtCutoff) {
    auto m = make("FILTER_AUTO", {{"MODE", 2}, {"CUTOFF", 700}, {"DEPTH", 0}, {"RESONANCE", 0.8f}});
    const auto in = noise(6000, 0.5f);
    std::vector<std::vector<float>> x = {in, in};
    processInPlace(*m, x);
    EXPECT_LT(offHigh(x[0], in, 700, 0.8f), 1e-6f);
}

// Start of each 10 ms window in which the level of x falls through -18 dB
// of its maximum window level.
std::vector<double> fallingEdges(const std::vector<float>& x, double fs) {
    const int w = static_cast<int>(fs / 100);
    std::vector<double> level;
    for (size_t i = 0; i + w <= x.size(); i += w) level.push_back(rms(x.data(), static_cast<int>(i), static_cast<int>(i) + w));
    const double top = *std::max_element(level.begin(), level.end());
    std::vector<double> edges;
    for (size_t k = 1; k < level.size(); ++k)
        if (level[k - 1] > top / 8 && level[k] <= top / 8) edges.push_back(static_cast<double>(k * w) / fs);
    return edges;
}

TEST(AutoFilter, LfoRateFollowsTheNoteAndTheTempo) {
    // Square LFO on a low pass: the 1 kHz tone is passed while the cutoff is
    // at 8 kHz and stopped while it is at 125 Hz; it stops at half a period.
    struct Case {
        float rate;
        double bpm, wantHz;
    };
    const Case cases[] = {{7, 120, 4.0}, {0, 120, 0.5}, {4, 90, 1.5}, {10, 150, 10.0}};
    for (const auto& c : cases) {
        auto m = makeTone("FILTER_AUTO");
        for (const Knob& k : {Knob{"CUTOFF", 1000}, Knob{"DEPTH", 100}, Knob{"RATE", c.rate}, Knob{"SHAPE", 2},
                              Knob{"RESONANCE", 0.7071f}})
            set(*m, k.name, k.value);
        m->setTempo(c.bpm);
        m->prepare(kFs, 512, 2);
        const int frames = static_cast<int>(kFs * 1.6 / c.wantHz);
        std::vector<std::vector<float>> x(2, sine(1000, kFs, frames, 0.5));
        processInPlace(*m, x);
        const auto edges = fallingEdges(x[0], kFs);
        ASSERT_GE(edges.size(), 2u) << c.rate;
        EXPECT_NEAR(edges[0], 0.5 / c.wantHz, 0.011) << c.rate;
        EXPECT_NEAR(edges[1], 1.5 / c.wantHz, 0.011) << c.rate;
    }
}

TEST(AutoWah, CutoffSitsAtTheEndOfTheSweepThatTheLevelSelects) {
    // Probe tone level against the filter held at the expected cutoff.
    struct Case {
        const char* what;
        float direction;
        double amp;
        bool invertRight;  // out-of-phase stereo: the detector sees nothing
        double wantOctaves;  // above FREQ, RANGE 75 spans three octaves
    };
    const Case cases[] = {
        {"quiet up", 0, 1e-4, false, 0.0},
        {"quiet down", 1, 1e-4, false, 3.0},
        {"loud up", 0, 0.5, false, 3.0},
        {"loud down", 1, 0.5, false, 0.0},
        {"out of phase up", 0, 0.5, true, 0.0},
    };
    const float freq = 400, q = 4;
    const double probe = 1000;
    for (const auto& c : cases) {
        auto m = make("FILTER_WAH", {{"SENSITIVITY", 100}, {"FREQ", freq}, {"RANGE", 75}, {"Q", q},
                                     {"DIRECTION", c.direction}});
        const int frames = 24000;
        std::vector<std::vector<float>> x(2, sine(probe, kFs, frames, c.amp));
        if (c.invertRight)
            for (float& v : x[1]) v = -v;
        processInPlace(*m, x);

        Svf ref;
        ref.tune(freq * std::exp2(static_cast<float>(c.wantOctaves)), q, static_cast<float>(kFs));
        std::vector<float> y = sine(probe, kFs, frames, c.amp);
        for (float& v : y) {
            const auto o = ref.tick(0, v);
            v = 1.4f * o.band + 0.3f * o.low;
        }
        EXPECT_NEAR(db(toneAmplitude(x[0], 12000, probe, kFs) / toneAmplitude(y, 12000, probe, kFs)), 0.0, 0.1)
            << c.what;
    }
}

}  // namespace
