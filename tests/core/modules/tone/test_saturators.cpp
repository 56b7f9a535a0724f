/*
 * Sends sines, noise, constant levels and silence through the SAT_WARM, SAT_HARMONICS and SAT_LOFI
 * modules and checks gain, harmonic amplitudes, quantised levels and noise. Each case builds its
 * own module, so no filter or noise state carries over from one case to the next. Buffers are
 * overwritten in place, and tests that need the input afterwards keep a copy or generate it again.
 * Tone amplitudes are read from the second half of a 24000-frame render, after start-up
 * transients.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;


// Output of a mono sine through m on both channels; channel 0 returned.
std::vector<float> through(zul::Module& m, double freq, double amp, int frames = 24000) {
    std::vector<std::vector<float>> x(2, sine(freq, kFs, frames, amp));
    processInPlace(m, x);
    return x[0];
}

TEST(WarmSat, GainsAtSmallSignal) {
    struct Case {
        std::initializer_list<Knob> knobs;
        double freq, wantDb, tol;
    };
    // The expected value comes from the shelf design itself. TONE -100 must give the same figure
    // negated, since an equal cut mirrors the boost in dB.
    const double toneShelf15k = chainDb({design(BT::HighShelf, 3000, 0.6f, 6, kFs)}, 15000, kFs);
    // With 30 dB of drive, the makeup takes back 0.8 x 30 = 24 dB and leaves 6 dB.
    const Case cases[] = {
        // Makeup g^-0.8: DRIVE 30 dB raises small signals by 6 dB.
        {{{"DRIVE", 30}, {"WARMTH", 0}}, 1000, 6.02, 0.05},
        {{{"DRIVE", 0}, {"WARMTH", 0}}, 1000, 0.0, 0.02},
        {{{"DRIVE", 0}, {"WARMTH", 0}, {"TONE", 100}}, 15000, toneShelf15k, 0.05},
        {{{"DRIVE", 0}, {"WARMTH", 0}, {"TONE", -100}}, 15000, -toneShelf15k, 0.05},
        // Mix 0: the dry signal times OUTPUT.
        {{{"DRIVE", 30}, {"MIX", 0}, {"OUTPUT", -6}}, 1000, -6.0, 0.02},
    };
    for (const auto& c : cases) {
        auto m = make("SAT_WARM", c.knobs);
        // At amplitude 1e-3 tanh is almost linear: even after 30 dB of drive the peak is about
        // 0.032, where the curve bends by only some 0.03 %.
        EXPECT_NEAR(sineGainDb(*m, c.freq, kFs, 1e-3), c.wantDb, c.tol) << c.freq;
    }
}

TEST(WarmSat, WarmthBiasAddsEvenHarmonics) {
    auto second = [](float warmth) {
        auto m = make("SAT_WARM", {{"DRIVE", 12}, {"WARMTH", warmth}});
        const auto y = through(*m, 500, 0.5);
        // Dividing by the fundamental cancels any output gain, so the two WARMTH settings compare
        // fairly.
        return toneAmplitude(y, 12000, 1000, kFs) / toneAmplitude(y, 12000, 500, kFs);
    };
    EXPECT_LT(second(0), 1e-4);  // plain tanh is odd-symmetric
    EXPECT_GT(second(100), 1e-2);
}

TEST(WarmSat, DriveZeroWarmthZeroIsPlainTanh) {
    auto m = make("SAT_WARM", {{"DRIVE", 0}, {"WARMTH", 0}});
    const auto y = through(*m, 200, 2.0);
    std::vector<float> ref = sine(200, kFs, 24000, 2.0);
    for (float& v : ref) v = std::tanh(v);
    // Comparing amplitudes at 200 Hz and its third harmonic, not samples, keeps the check
    // independent of phase.
    EXPECT_NEAR(toneAmplitude(y, 12000, 200, kFs), toneAmplitude(ref, 12000, 200, kFs), 1e-3);
    EXPECT_NEAR(toneAmplitude(y, 12000, 600, kFs), toneAmplitude(ref, 12000, 600, kFs), 1e-3);
}

TEST(Harmonics, NoHarmonicsMeansTheInputPassesUnchanged) {
    auto m = make("SAT_HARMONICS", {{"EVEN", 0}, {"ODD", 0}});
    const auto in = noise(4096, 0.9f);
    std::vector<std::vector<float>> x = {in, in};
    processInPlace(*m, x);
    // Bit equality also rules out any delay or rounding on this path.
    EXPECT_TRUE(bitExact(x[0], in));
}

TEST(Harmonics, EvenAndOddKnobsPickTheirHarmonics) {
    struct Case {
        float even, odd;
        bool wantSecond, wantThird;
    };
    const Case cases[] = {{100, 0, true, false}, {0, 100, false, true}, {60, 60, true, true}};
    for (const auto& c : cases) {
        auto m = make("SAT_HARMONICS", {{"EVEN", c.even}, {"ODD", c.odd}, {"FOCUS", 8000}});
        const auto y = through(*m, 300, 0.5);
        const double h2 = toneAmplitude(y, 12000, 600, kFs);
        const double h3 = toneAmplitude(y, 12000, 900, kFs);
        EXPECT_EQ(h2 > 1e-2, c.wantSecond) << c.even << "/" << c.odd << " h2 " << h2;
        EXPECT_EQ(h3 > 1e-2, c.wantThird) << c.even << "/" << c.odd << " h3 " << h3;
        // The check above would let a leak of 0.001 through, as it is below 1e-2; an unwanted
        // harmonic must also stay under 1e-4.
        if (!c.wantSecond) {
            EXPECT_LT(h2, 1e-4);
        }
        if (!c.wantThird) {
            EXPECT_LT(h3, 1e-4);
        }
    }
}

TEST(Harmonics, SilenceInGivesSilenceOutFromTheFirstSample) {
    auto m = make("SAT_HARMONICS", {{"EVEN", 100}});
    std::vector<std::vector<float>> x(2, std::vector<float>(48000, 0.0f));
    processInPlace(*m, x);
    float tail = 0;
    for (int i = 43200; i < 48000; ++i) tail = std::max(tail, std::abs(x[0][i]));
    EXPECT_LT(tail, 1e-5f);
    float start = 0;
    for (int i = 0; i < 480; ++i) start = std::max(start, std::abs(x[0][i]));
    EXPECT_LT(start, 1e-5f);  // the static -0.35 x EVEN offset is taken off: no thump before the tracker settles
}

TEST(LoFi, QuantisesToTheNearestStep) {
    struct Case {
        float bits, in, want;
    };
    // The step is 2^(1 - BITS): 0.5 at 2 bits, 0.25 at 3. So 0.38 / 0.25 = 1.52 rounds to 2 steps,
    // or 0.5.
    const Case cases[] = {
        {2, 0.3f, 0.5f}, {2, 0.24f, 0.0f}, {2, -0.26f, -0.5f}, {16, 0.3f, 0.3f}, {3, 0.3f, 0.25f}, {3, 0.38f, 0.5f},
    };
    for (const auto& c : cases) {
        auto m = make("SAT_LOFI", {{"BITS", c.bits}, {"RATE", 48000}, {"NOISE", 0}, {"BANDWIDTH", 20000}});
        std::vector<std::vector<float>> x(2, std::vector<float>(4800, c.in));
        processInPlace(*m, x);
        // The last sample is read so that filters have settled on the constant; the tolerance is
        // one 16-bit step.
        EXPECT_NEAR(x[0].back(), c.want, 1.0f / 32768) << c.bits << " " << c.in;
    }
}

TEST(LoFi, RateReductionMakesImagesAroundTheHoldRate) {
    auto image = [](float rate) {
        auto m = make("SAT_LOFI", {{"BITS", 16}, {"RATE", rate}, {"NOISE", 0}, {"BANDWIDTH", 20000}});
        const auto y = through(*m, 100, 0.5);
        return toneAmplitude(y, 12000, 900, kFs);
    };
    // Holding at 48000 Hz puts the nearest images 100 Hz either side of 48000, so 900 Hz stays
    // empty.
    EXPECT_LT(image(48000), 1e-4);
    EXPECT_GT(image(1000), 1e-2);  // 1000 - 100 Hz
}

TEST(LoFi, NoiseIsPresentOnSilenceAndStartsAgainOnReset) {
    auto quiet = make("SAT_LOFI", {{"NOISE", 0}});
    std::vector<std::vector<float>> x(2, std::vector<float>(4800, 0.0f));
    processInPlace(*quiet, x);
    for (float v : x[0]) ASSERT_EQ(v, 0.0f);

    auto noisy = make("SAT_LOFI", {{"NOISE", 100}});
    std::vector<std::vector<float>> a(2, std::vector<float>(4800, 0.0f)), b = a;
    processInPlace(*noisy, a);
    // Reset has to restart the noise sequence as well, or the second render would differ from the
    // first.
    noisy->reset();
    processInPlace(*noisy, b);
    const double level = rms(a[0].data(), 480, 4800);
    EXPECT_GT(level, 2e-3);   // 0.02 full-scale uniform noise, band-limited to 9 kHz
    // Uniform noise within ±0.02 has an RMS of 0.02 / sqrt(3), about 0.0115, so this bound sits
    // just above the unfiltered level.
    EXPECT_LT(level, 0.012);
    // Two renders from reset are the same, noise included.
    EXPECT_TRUE(bitExact(a[0], b[0]));
}

}  // namespace
