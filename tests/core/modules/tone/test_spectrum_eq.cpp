/*
 * Checks the spectrum equaliser from two sides: what its analyser meters report and what its bands
 * do to the signal. Each test builds a fresh module, runs whole buffers through it in place, then
 * reads the SPEC meters or measures the gain of a sine. Meter expectations come from the
 * analyser's own band centres, while filter expectations come from a chain of separately designed
 * sections. Settings made before prepare apply from the first sample, whereas a later change has
 * to glide.
 */
#include "core/modules/tone/spectrum_eq.h"

#include <gtest/gtest.h>

#include <string>

#include "module_harness.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
using zul::modules::BT;
using zul::modules::design;
using zul::modules::SpectrumEQ;

std::unique_ptr<zul::Module> spectrum(double fs = kFs, unsigned channels = 2) {
    auto m = makeTone("EQ_SPECTRUM");
    m->prepare(fs, 512, channels);
    return m;
}

// Takes a band counted from zero, as analyserCentre does, while the meter names count from one:
// band 16 reads "SPEC 17".
float spec(const zul::Module& m, int band) { return meter(m, "SPEC " + std::to_string(band + 1)); }

TEST(SpectrumEQ, FlatBandsPassTheInputWhileTheAnalyserListens) {
    auto m = spectrum();
    // Before any audio has run, the meters already rest at the -90 dB floor.
    for (int j = 0; j < 32; ++j) EXPECT_EQ(spec(*m, j), -90.0f);
    const auto in = sine(SpectrumEQ::analyserCentre(16), kFs, 24000);
    std::vector<std::vector<float>> x = {in, in};
    processInPlace(*m, x);
    EXPECT_TRUE(bitExact(x[0], in));
    EXPECT_NEAR(spec(*m, 16), 0.0f, 0.3f);
}

TEST(SpectrumEQ, AnalyserBandReadsASineAtItsCentre) {
    struct Case {
        int band;
        double fs;
        unsigned channels;
        bool oneSideOnly;
        float wantDb;
    };
    const Case cases[] = {
        {8, 48000, 2, false, 0.0f},  {16, 48000, 2, false, 0.0f}, {24, 48000, 2, false, 0.0f},
        {16, 96000, 2, false, 0.0f},  // centres stay put at a new rate
        {12, 44100, 1, false, 0.0f},  // mono is analysed as is
        {16, 48000, 2, true, -6.02f},  // (L + R) / 2 of one side
    };
    for (const auto& c : cases) {
        auto m = spectrum(c.fs, c.channels);
        const double f = SpectrumEQ::analyserCentre(c.band);
        // Half a second at each rate, so the meters get the same time to settle: 24000 frames at
        // 48 kHz, 48000 at 96 kHz.
        const int n = static_cast<int>(0.5 * c.fs);
        std::vector<std::vector<float>> x(c.channels, sine(f, c.fs, n));
        if (c.oneSideOnly) std::fill(x[1].begin(), x[1].end(), 0.0f);
        processInPlace(*m, x);
        SCOPED_TRACE(testing::Message() << "band " << c.band << " at " << c.fs);
        EXPECT_NEAR(spec(*m, c.band), c.wantDb, 0.3f);
        // The tested bands lie between 8 and 24, so both neighbours exist. Being 3 dB lower there
        // shows that the sine lands in its own band.
        EXPECT_LT(spec(*m, c.band - 1), c.wantDb - 3.0f);
        EXPECT_LT(spec(*m, c.band + 1), c.wantDb - 3.0f);
    }
    // The three centres fit a constant ratio of about 1.24 a band: eight bands up from 22.3 Hz is
    // a factor of about 5.6, giving 125.3 Hz.
    EXPECT_NEAR(SpectrumEQ::analyserCentre(0), 22.3f, 0.1f);
    EXPECT_NEAR(SpectrumEQ::analyserCentre(8), 125.3f, 0.1f);
    EXPECT_NEAR(SpectrumEQ::analyserCentre(31), 17940.0f, 20.0f);
}

TEST(SpectrumEQ, SilenceDrivesEveryMeterToTheFloor) {
    auto m = spectrum();
    std::vector<std::vector<float>> x(2, noise(9600, 0.5f));
    processInPlace(*m, x);
    // Shows that the noise did lift a meter, so the floor read below is reached by falling and not
    // by never having moved.
    EXPECT_GT(spec(*m, 20), -30.0f);
    x.assign(2, std::vector<float>(96000, 0.0f));
    processInPlace(*m, x);
    for (int j = 0; j < 32; ++j) EXPECT_EQ(spec(*m, j), -90.0f) << j;
}

TEST(SpectrumEQ, SmilePresetSettlesOnItsBands) {
    const double fs = kFs;
    const float shelfQ = 0.70710677f;
    for (double f : {60.0, 400.0, 1000.0, 5000.0, 14000.0}) {
        auto m = makeTone("EQ_SPECTRUM");
        applyPreset(*m, "Smile");
        m->prepare(fs, 512, 2);
        // Sections in series add up in dB, and the flat -1.5 dB is subtracted after them.
        const double want = chainDb({design(BT::LowShelf, 60, shelfQ, 4, fs), design(BT::Peak, 150, 1, 1, fs),
                                     design(BT::Peak, 400, 0.8f, -2, fs), design(BT::Peak, 1000, 0.8f, -1.5f, fs),
                                     design(BT::Peak, 5000, 1, 1.5f, fs), design(BT::Peak, 9000, 0.8f, 2, fs),
                                     design(BT::HighShelf, 14000, shelfQ, 4, fs)},
                                    f, fs) -
                             1.5;
        EXPECT_NEAR(sineGainDb(*m, f, fs, 0.1, 0.5), want, 0.02) << f;
    }
}

TEST(SpectrumEQ, BandChangesGlideInsteadOfJumping) {
    // B4 jumps from 1000 Hz to 4000 Hz at +12 dB: the 4 kHz gain rises over tens of ms.
    auto m = makeTone("EQ_SPECTRUM");
    set(*m, "B4 GAIN", 12);
    m->prepare(kFs, 32, 2);
    // Running silence first settles the band at 1000 Hz without leaving any signal in the filters,
    // so the change below starts from a steady state.
    std::vector<std::vector<float>> warm(2, std::vector<float>(4800, 0.0f));
    processInPlace(*m, warm, 32);
    set(*m, "B4 FREQ", 4000);
    const int n = static_cast<int>(0.3 * kFs);
    std::vector<std::vector<float>> x(2, sine(4000, kFs, n, 0.1));
    processInPlace(*m, x, 32);
    const double early = db(toneAmplitude(x[0].data(), 0, 480, 4000, kFs) / 0.1);  // first 10 ms
    // The last 100 ms, long after the change, where the full 12 dB must have arrived.
    const double late = db(toneAmplitude(x[0].data(), n - 4800, n, 4000, kFs) / 0.1);
    EXPECT_LT(early, 6.0);
    EXPECT_NEAR(late, 12.0, 0.05);
}

}  // namespace
