/*
 * Exercises the FILTER module through its named knobs, comparing output samples or the measured
 * gain of a sine with what Butterworth sections predict. A side set close enough to its end of the
 * range is bypassed, which lets the other tests isolate one side by leaving the opposite knob at
 * 20 or 20000. The remaining tests cover a preset, the design ceiling, a slope change on a running
 * instance and the level meter.
 */
#include <gtest/gtest.h>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;

struct Setting {
    float lowCut, highCut, slope, resonance;
};

std::unique_ptr<zul::Module> filter(const Setting& s, double fs = kFs) {
    return make("FILTER", {{"LOW CUT", s.lowCut}, {"HIGH CUT", s.highCut}, {"SLOPE", s.slope}, {"RESONANCE", s.resonance}}, fs);
}

TEST(CutFilter, PassesTheSignalBitExactlyWhileBothSidesAreBypassed) {
    // SLOPE and RESONANCE vary here because neither may alter the signal while both cuts are
    // bypassed. 20.5 and 19999 still count as bypassed.
    const Setting cases[] = {
        {20, 20000, 0, 0}, {20, 20000, 1, 100}, {20.5f, 20000, 1, 50}, {20, 19999, 0, 100}, {20.5f, 19999, 1, 0},
    };
    const auto in = noise(4096);
    for (const auto& s : cases) {
        auto m = filter(s);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        EXPECT_TRUE(bitExact(x[0], in)) << s.lowCut << " " << s.highCut;
    }
    // Just past the thresholds each side engages.
    for (const Setting& s : {Setting{20.6f, 20000, 0, 0}, Setting{20, 19998, 0, 0}}) {
        auto m = filter(s);
        std::vector<std::vector<float>> x = {in, in};
        processInPlace(*m, x);
        EXPECT_FALSE(bitExact(x[0], in)) << s.lowCut << " " << s.highCut;
    }
}

struct GainCase {
    Setting s;
    double freq, wantDb, tolDb;
};

// An octave into the stop band, Butterworth gives 10 log10(1 + 2^4) = 12.3 dB of loss for one
// section and 10 log10(1 + 2^8) = 24.1 dB for the pair. The high cut at 2000 Hz gets a wider
// tolerance, as frequency warping steepens it slightly.
TEST(CutFilter, CornersSlopesAndResonance) {
    const GainCase cases[] = {
        // 12 dB: one Butterworth section per side, -3 dB at the corner.
        {{1000, 20000, 0, 0}, 1000, -3.01, 0.05},
        {{20, 1000, 0, 0}, 1000, -3.01, 0.05},
        {{1000, 20000, 0, 0}, 500, -12.3, 0.3},
        // 24 dB: the 0.541/1.307 pair, -3 dB at the corner, 24 dB/octave.
        {{1000, 20000, 1, 0}, 1000, -3.01, 0.05},
        {{20, 1000, 1, 0}, 1000, -3.01, 0.05},
        {{1000, 20000, 1, 0}, 500, -24.1, 0.5},
        {{20, 1000, 1, 0}, 2000, -24.6, 0.8},
        {{1000, 20000, 0, 0}, 8000, 0.0, 0.05},
        // Full resonance: Q 3.707 (12 dB) and 0.541 x 6.853 (24 dB) at the corner.
        {{20, 1000, 0, 100}, 1000, 11.38, 0.1},
        {{20, 1000, 1, 100}, 1000, 16.72 - 5.34, 0.1},
        // "Telephone" passes its band with mild resonance bumps.
        {{400, 3200, 1, 30}, 1200, 0.0, 1.0},
    };
    for (const auto& k : cases) {
        // A new instance for each case keeps filter state from one measurement out of the next.
        auto m = filter(k.s);
        EXPECT_NEAR(sineGainDb(*m, k.freq, kFs), k.wantDb, k.tolDb)
            << k.s.lowCut << "/" << k.s.highCut << " slope " << k.s.slope << " res " << k.s.resonance << " at "
            << k.freq;
    }
}

TEST(CutFilter, TelephoneStopsTwoOctavesOutsideItsBand) {
    // 100 is 400 / 4 and 12800 is 3200 x 4. Two octaves at 24 dB each give about 48 dB, leaving
    // some margin to the bound.
    for (double f : {100.0, 12800.0}) {
        auto m = makeTone("FILTER");
        applyPreset(*m, "Telephone");
        m->prepare(kFs, 512, 2);
        EXPECT_LT(sineGainDb(*m, f, kFs), -40.0) << f;
    }
}

TEST(CutFilter, HighCutAboveTheCeilingIsDesignedAtPoint45OfTheRate) {
    // At 44.1 kHz 19990 Hz lies above 0.45 x 44100 = 19845 Hz.
    auto a = filter({20, 19990, 0, 0}, 44100);
    auto b = filter({20, 19845, 0, 0}, 44100);
    // 15 kHz is close enough to the corner to tell the designs apart: a corner really at 19990 Hz
    // would differ by about 0.007 dB, far above the tolerance.
    EXPECT_NEAR(sineGainDb(*a, 15000, 44100), sineGainDb(*b, 15000, 44100), 1e-4);
}

TEST(CutFilter, SlopeChangeMidStreamRedesignsWithoutClearingState) {
    auto m = filter({1000, 20000, 0, 0});
    EXPECT_NEAR(sineGainDb(*m, 500, kFs), -12.3, 0.3);
    set(*m, "SLOPE", 1);
    // The same instance is measured again without another prepare, so the new slope has to take
    // effect while it runs.
    EXPECT_NEAR(sineGainDb(*m, 500, kFs), -24.1, 0.5);
}

TEST(CutFilter, LevelMeterFollowsTheOutput) {
    auto m = filter({20, 20000, 0, 0});
    EXPECT_EQ(meter(*m, "LEVEL"), -60.0f);
    // Called only to feed the module; the returned gain is not needed. With both sides bypassed
    // the output keeps amplitude 0.5, so the meter should read its peak, -6.02 dB, not the RMS
    // level of -9.03 dB.
    sineGainDb(*m, 1000, kFs, 0.5);
    EXPECT_NEAR(meter(*m, "LEVEL"), db(0.5), 0.1);
}

}  // namespace
