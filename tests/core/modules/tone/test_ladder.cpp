#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;

// Small-signal gain in dB of the ladder at four times the rate: four one-pole
// stages s += G (in - s), G = 1 - exp(-2 pi fc / fo), fed back by k times the
// mean of the two previous stage-4 values; input scaled by 2.4 (1 + k/2) and
// the drive, output by 0.6666666 / 0.35 and 1 / sqrt(drive).
double ladderDb(double cutoff, double resonance, double driveDb, double freq) {
    const double fo = 4 * kFs;
    const double g = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / fo);
    const double k = std::min(resonance / 100 * 1.05, 1.05) * 4.2;
    const double d = std::pow(10.0, driveDb / 20);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * freq / fo);
    const std::complex<double> h4 = std::pow(g / (1.0 - (1.0 - g) * z1), 4);
    const std::complex<double> h = 2.4 * (1 + k / 2) * h4 / (1.0 + k * h4 * (z1 + z1 * z1) / 2.0);
    return db(std::abs(h) * 0.35 * d * 0.6666666 / 0.35 / std::sqrt(d));
}

TEST(Ladder, SmallSignalResponseIsTheFourPoleLadder) {
    struct Case {
        float cutoff, resonance, drive;
        double freq;
    };
    const Case cases[] = {
        {1000, 0, 0, 100},   {1000, 0, 0, 1000},  {1000, 0, 0, 4000},   {300, 0, 0, 300},
        {1000, 0, 12, 100},  {1000, 0, 24, 100},  {2000, 50, 0, 2000},  {2000, 50, 0, 200},
        {800, 80, 6, 800},   {800, 80, 6, 1600},  {5000, 30, 3, 5000},  {5000, 30, 3, 12000},
    };
    for (const auto& c : cases) {
        auto m = make("FILTER_LADDER", {{"CUTOFF", c.cutoff}, {"RESONANCE", c.resonance}, {"DRIVE", c.drive}});
        EXPECT_NEAR(sineGainDb(*m, c.freq, kFs, 1e-3, 0.5), ladderDb(c.cutoff, c.resonance, c.drive, c.freq), 0.05)
            << c.cutoff << " res " << c.resonance << " drive " << c.drive << " at " << c.freq;
    }
    // Plain four-pole: 12 dB down at the cutoff against the pass band; the
    // drive raises the small-signal level by half its decibels.
    EXPECT_NEAR(ladderDb(1000, 0, 0, 1000) - ladderDb(1000, 0, 0, 10), -12.0, 0.2);
    EXPECT_NEAR(ladderDb(1000, 0, 24, 10) - ladderDb(1000, 0, 0, 10), 12.0, 1e-9);
}

TEST(Ladder, CutoffIsLimitedToPoint8OfTheRateAnd20kHz) {
    struct Case {
        double fs;
        float a, b;
        bool same;
    };
    const Case cases[] = {
        {22050, 20000, 17640, true},   // both at 0.8 fs
        {22050, 17640, 17000, false},
        {44100, 20000, 17640, false},  // 20 kHz used as is
        {96000, 20000, 19999, false},
    };
    const auto in = noise(4000, 0.3f);
    for (const auto& c : cases) {
        auto a = make("FILTER_LADDER", {{"CUTOFF", c.a}}, c.fs);
        auto b = make("FILTER_LADDER", {{"CUTOFF", c.b}}, c.fs);
        std::vector<std::vector<float>> x = {in, in}, y = {in, in};
        processInPlace(*a, x);
        processInPlace(*b, y);
        EXPECT_EQ(bitExact(x[0], y[0]), c.same) << c.fs << " " << c.a << " " << c.b;
    }
}

TEST(Ladder, CutoffJumpGlidesOverTensOfMilliseconds) {
    const double probe = 5000, amp = 0.01;
    auto steady = make("FILTER_LADDER", {{"CUTOFF", 10000}, {"RESONANCE", 0}});
    const double final = sineGainDb(*steady, probe, kFs, amp);

    auto m = make("FILTER_LADDER", {{"CUTOFF", 100}, {"RESONANCE", 0}});
    const int jump = 4800, frames = jump + 4800;
    std::vector<std::vector<float>> x(2, sine(probe, kFs, frames, amp));
    std::vector<std::vector<float>> before = {std::vector<float>(x[0].begin(), x[0].begin() + jump),
                                              std::vector<float>(x[1].begin(), x[1].begin() + jump)};
    processInPlace(*m, before, 480);
    set(*m, "CUTOFF", 10000);
    std::vector<std::vector<float>> after = {std::vector<float>(x[0].begin() + jump, x[0].end()),
                                             std::vector<float>(x[1].begin() + jump, x[1].end())};
    processInPlace(*m, after, 480);
    // 12 ms on a log2 scale from 6.6 to 13.3: 5 kHz is reached after ~23 ms.
    const double early = db(toneAmplitude(after[0].data(), 0, 240, probe, kFs) / amp);
    const double middle = db(toneAmplitude(after[0].data(), 960, 1200, probe, kFs) / amp);
    const double late = db(toneAmplitude(after[0].data(), 3840, 4800, probe, kFs) / amp);
    EXPECT_LT(early, final - 30.0);
    EXPECT_GT(middle, early + 10.0);
    EXPECT_LT(middle, final - 1.0);
    EXPECT_NEAR(late, final, 0.3);
}

TEST(Ladder, SilenceStaysSilentAtAnySetting) {
    for (const char* preset : {"Default", "Squelch", "Acid"}) {
        auto m = makeTone("FILTER_LADDER");
        applyPreset(*m, preset);
        set(*m, "RESONANCE", 100);
        set(*m, "DRIVE", 24);
        m->prepare(kFs, 512, 2);
        std::vector<std::vector<float>> x(2, std::vector<float>(4800, 0.0f));
        processInPlace(*m, x);
        for (float v : x[0]) ASSERT_EQ(v, 0.0f) << preset;
    }
}

TEST(Ladder, FullResonanceStaysBoundedOnLoudInput) {
    auto m = make("FILTER_LADDER", {{"CUTOFF", 2000}, {"RESONANCE", 100}, {"DRIVE", 24}});
    std::vector<std::vector<float>> x(2, noise(24000, 1.0f));
    processInPlace(*m, x);
    float peak = 0.0f;
    for (float v : x[0]) peak = std::max(peak, std::fabs(v));
    // Every stage is held within ±1 by its saturator: |y| <= 0.6666666 / 0.35 / sqrt(d) plus ripple.
    EXPECT_LT(peak, 1.905f / std::sqrt(15.85f) * 1.2f);
    EXPECT_GT(peak, 0.1f);
}

}  // namespace
