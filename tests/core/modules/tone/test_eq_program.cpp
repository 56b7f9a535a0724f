// Program EQ ("EQ_PROGRAM"): declarations, the exact 96-sample flat path,
// band gains at their frequencies, sections, presets, automatic makeup, VU.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "hosted_eq_util.h"
#include "tests/core/modules/module_test_rate.h"

namespace {

using namespace zul::test;
// Checks the program equaliser from the outside: its declared lists, latency, measured gains,
// meter and harmonics. A test builds a module unprepared with makeTone when it inspects
// declarations or applies a preset first, or with make when it wants knob settings and a sample
// rate in one step. Audio then runs through it in place, and the result is compared with numbers
// derived in the test itself. Table-driven tests build a fresh module for each row, so filter
// state and fades cannot leak from one case into the next.
constexpr const char* kProgramEqKey = "EQ_PROGRAM";

TEST(ProgramEq, DeclaresItsParametersPresetsLockPairAndLatency) {
    auto m = makeTone(kProgramEqKey);
    ASSERT_TRUE(m);
    EXPECT_EQ(paramNames(*m), (std::vector<std::string>{"LOW BOOST",     "LOW ATTEN",
                                                        "LOW FREQ",      "HIGH BOOST",
                                                        "BANDWIDTH",     "HIGH FREQ",
                                                        "HIGH ATTEN",    "ATTEN SEL",
                                                        "PROGRAM EQ IN", "MID PEAK LOW",
                                                        "MID LOW FREQ",  "MID DIP",
                                                        "DIP FREQ",      "MID PEAK HIGH",
                                                        "MID HIGH FREQ", "MID-RANGE EQ IN",
                                                        "LOW CUT",       "HIGH CUT",
                                                        "FILTER IN",     "OUTPUT",
                                                        "AUTO GAIN",     "ANALOG",
                                                        "PAGE",          "VU COLOUR",
                                                        "AUTO MAKEUP",   "VU"}));
    EXPECT_EQ(presetNames(*m), (std::vector<std::string>{"Default", "Kick Trick", "Bass Weight", "Air Lift",
                                                         "Vocal Presence", "Master Sheen", "Mid Scoop", "Telephone"}));
    const auto& ps = m->params();
    for (const auto& p : ps) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.isMeter, p.name == "AUTO MAKEUP" || p.name == "VU");
        EXPECT_EQ(p.noPreset, p.name == "PAGE" || p.name == "VU COLOUR");
        EXPECT_FALSE(p.noKnob);
        if (p.unit == zul::Unit::List) {
            // List values are label indices counted from 0, so eleven labels give a maximum of 10.
            EXPECT_EQ(p.max, static_cast<float>(p.labels.size() - 1));
        }
    }
    // The fixed indices follow the name order checked above: 16 is LOW CUT, 17 HIGH CUT, 19
    // OUTPUT, 20 AUTO GAIN and 21 ANALOG. Inserting a parameter ahead of them shifts these
    // lookups.
    EXPECT_EQ(ps[16].labels[6], "500 Hz");
    EXPECT_EQ(ps[17].labels[10], "Off");
    EXPECT_EQ(ps[19].unit, zul::Unit::Decibels);
    EXPECT_EQ(ps[21].unit, zul::Unit::Percent);
    EXPECT_EQ(ps[0].unit, zul::Unit::Generic);
    EXPECT_EQ(ps[20].def, 0.0f);
    EXPECT_EQ(m->param(indexOf(*m, "VU", true)), -20.0f);
    // The 22 values cover indices 0 to 21, LOW BOOST to ANALOG. The two view selectors and the two
    // meters sit behind them, so a preset ends before it reaches them. A new stored parameter has
    // to go before PAGE, and this count grows with it.
    for (const auto& p : m->presets()) EXPECT_EQ(p.values.size(), 22u) << p.name;
    for (size_t i = 0; i < 22; ++i) EXPECT_EQ(m->presets()[0].values[i], ps[i].def) << ps[i].name;

    expectLockPair(*m, "OUTPUT", "AUTO GAIN");
    EXPECT_DOUBLE_EQ(m->latencySeconds(), 96.0 / 48000.0);  // before prepare
    for (double fs : {44100.0, 48000.0, 96000.0}) {
        m->prepare(fs, 512, 2);
        // The latency is a fixed number of samples, so its length in seconds follows the rate: 2
        // ms at 48 kHz but 1 ms at 96 kHz. Multiplying by fs gets the 96 back.
        EXPECT_NEAR(m->latencySeconds() * fs, 96.0, 1e-9);
        EXPECT_EQ(m->tailSeconds(), 0.0);
    }
}

// With nothing engaged the output is the input of 96 samples earlier times
// the output gain, exactly; also after a band was on and has faded out.
TEST(ProgramEq, FlatSettingsDelayTheInputBy96SamplesExactly) {
    struct Case {
        double fs;
        float output;
        bool bandWasOn;
    };
    for (const Case c : {Case{48000, 0, false}, Case{44100, 0, false}, Case{96000, -6, false}, Case{48000, 0, true},
                         Case{48000, 4.5f, true}}) {
        SCOPED_TRACE(testing::Message() << c.fs << " Hz, OUTPUT " << c.output << ", band was on " << c.bandWasOn);
        auto m = make(kProgramEqKey, {{"OUTPUT", c.output}, {"MID PEAK LOW", c.bandWasOn ? 10.0f : 0.0f}}, c.fs);
        // At 48 kHz this is 38400 frames with the split at 9600. When a band was on, comparison
        // starts near 9600 + 16800 = 26400, which leaves about 12000 samples to check after the
        // fade.
        const int frames = static_cast<int>(0.8 * c.fs), off = frames / 4;
        // The two channels carry different noise, so swapped or mixed channels would fail the
        // comparison.
        const std::vector<float> in[2] = {noise(frames, 0.5f, 11u), noise(frames, 0.5f, 13u)};
        std::vector<std::vector<float>> head, tail;
        for (const auto& v : in) {
            head.emplace_back(v.begin(), v.begin() + off);
            tail.emplace_back(v.begin() + off, v.end());
        }
        processInPlace(*m, head);
        set(*m, "MID PEAK LOW", 0);
        processInPlace(*m, tail);

        const float gain = std::pow(10.0f, c.output / 20.0f);
        // After a band the processing mix fades out within about 0.28 s.
        const int from = c.bandWasOn ? off + static_cast<int>(0.35 * c.fs) : 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = from; n < frames; ++n) {
                const float got = n < off ? head[ch][static_cast<size_t>(n)] : tail[ch][static_cast<size_t>(n - off)];
                // The delay line starts out silent, hence 96 zeros. The expected sample comes from
                // the unsplit input because the first 96 samples of tail still belong to the end
                // of head.
                const float want = n < 96 ? 0.0f : in[ch][static_cast<size_t>(n - 96)] * gain;
                // The comparison is bit-exact, so the flat path may not run through filters that
                // merely cancel out. The gain is computed in float for the same reason; at OUTPUT
                // 0 it is exactly 1.
                ASSERT_EQ(got, want) << "channel " << ch << " sample " << n;
            }
    }
}

TEST(ProgramEq, BandsReachTheirCurveGainsAtTheirFrequencies) {
    struct Case {
        // This is only a view of a braced list. The list lives as long as the cases array because
        // the rows are initialised in place, so use a row by reference and do not keep a copy
        // beyond the array.
        std::initializer_list<Knob> knobs;
        double freq, wantDb, tol;
    };
    // The corners lie above the nominal 60 Hz, at about 129 Hz for the boost and 190 Hz for the
    // attenuation.
    const double lbCorner = 60 * std::pow(10.0, 0.333), laCorner = 60 * std::pow(10.0, 0.5);
    // Knob values follow a curve, not a straight line: 5 gives 3.2 dB and 7.5 gives 6.4 dB, so 6
    // lies at 3.2 + 0.4 · 3.2 = 4.48 dB. One octave beyond its corner a third-order Butterworth
    // loses 10 · log10(1 + 2^6), about 18.1 dB, which is where the 65 comes from.
    const Case cases[] = {
        {{{"MID PEAK LOW", 10}}, 500, 10, 0.02},
        {{{"MID PEAK LOW", 5}}, 500, 3.2, 0.02},
        {{{"MID PEAK LOW", 6}}, 500, 4.48, 0.02},                         // between curve points 5 and 7.5
        {{{"MID PEAK LOW", 10}, {"MID LOW FREQ", 2.4f}}, 500, 10, 0.02},  // list steps round half up
        {{{"MID PEAK LOW", 10}, {"MID LOW FREQ", 2.5f}}, 700, 10, 0.02},
        {{{"MID DIP", 10}}, 1000, -10, 0.02},
        {{{"MID DIP", 10}, {"DIP FREQ", 10}}, 7000, -10, 0.02},
        {{{"MID PEAK HIGH", 7.5f}, {"MID HIGH FREQ", 4}}, 5000, 6.4, 0.02},
        {{{"HIGH BOOST", 10}, {"HIGH FREQ", 3}}, 8000 * 1.059, 12, 0.02},
        {{{"HIGH BOOST", 5}, {"HIGH FREQ", 3}, {"BANDWIDTH", 0}}, 8000 * 1.059, 3.25, 0.02},
        {{{"HIGH ATTEN", 10}}, 10000 * 0.708, -22.88 / 2, 0.05},  // high shelf: half its gain at the corner
        {{{"LOW BOOST", 10}, {"LOW FREQ", 2}}, lbCorner, 18.75 / 2, 0.1},
        {{{"LOW ATTEN", 10}, {"LOW FREQ", 2}}, laCorner, -10, 0.1},
        {{{"LOW CUT", 6}}, 500, -3.01, 0.05},  // third-order Butterworth at 500 Hz
        {{{"LOW CUT", 6}}, 250, -10 * std::log10(65.0), 0.1},
        {{{"HIGH CUT", 2}}, 3000, -3.01, 0.05},
        {{{"HIGH CUT", 2}}, 6000, -10 * std::log10(65.0), 0.15},
        // Section switches.
        {{{"LOW CUT", 6}, {"FILTER IN", 0}}, 250, 0, 0.01},
        {{{"MID PEAK LOW", 10}, {"MID-RANGE EQ IN", 0}}, 500, 0, 0.01},
        {{{"HIGH BOOST", 10}, {"HIGH FREQ", 3}, {"PROGRAM EQ IN", 0}}, 8000 * 1.059, 0, 0.01},
        {{{"MID PEAK LOW", 10}, {"PROGRAM EQ IN", 0}}, 500, 10, 0.02},
        {{{"OUTPUT", -7.5f}}, 1000, -7.5, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knobs.begin()->name << " " << c.knobs.begin()->value << " at " << c.freq
                                        << " Hz");
        auto m = make(kProgramEqKey, c.knobs, kFs);
        EXPECT_NEAR(steadyGainDb(*m, c.freq, kFs), c.wantDb, c.tol);
    }
}

// BANDWIDTH sets the high peak's Q = 2.5 · 0.12^(BANDWIDTH/10): compare an
// octave below the peak with the analog peak of that Q.
TEST(ProgramEq, BandwidthWidensTheHighPeak) {
    // The exponent is 12 / 40 because the peak's centre gain is a squared: a is about 1.995, and
    // its square 3.98 is 12 dB.
    const double f0 = 8000 * 1.059, a = std::pow(10.0, 12 / 40.0), w = 2 * std::numbers::pi * f0;
    for (float bw : {0.0f, 5.0f, 10.0f}) {
        // The three settings give a Q of 2.5, about 0.87 and 0.3. At the centre the analog peak
        // has the same gain for any Q, so only a frequency off the centre can tell them apart.
        const double q = 2.5 * std::pow(0.12, bw / 10.0);
        auto m = make(kProgramEqKey, {{"HIGH BOOST", 10}, {"HIGH FREQ", 3}, {"BANDWIDTH", bw}}, kFs);
        EXPECT_NEAR(steadyGainDb(*m, f0 / 2, kFs), analogDb({1, a * w / q, w * w}, {1, w / (a * q), w * w}, f0 / 2),
                    0.1)
            << "BANDWIDTH " << bw;
    }
}

TEST(ProgramEq, TelephonePresetIsABandPassAndLeavesTheViewSelectorsAlone) {
    auto m = makeTone(kProgramEqKey);
    set(*m, "PAGE", 2);
    set(*m, "VU COLOUR", 0);
    applyPreset(*m, "Telephone");
    EXPECT_EQ(m->param(indexOf(*m, "LOW CUT")), 6.0f);   // 500 Hz
    EXPECT_EQ(m->param(indexOf(*m, "HIGH CUT")), 2.0f);  // 3 kHz
    EXPECT_EQ(m->param(indexOf(*m, "MID PEAK LOW")), 4.0f);
    EXPECT_EQ(m->param(indexOf(*m, "MID LOW FREQ")), 4.0f);  // 1 kHz
    EXPECT_EQ(m->param(indexOf(*m, "PAGE")), 2.0f);
    EXPECT_EQ(m->param(indexOf(*m, "VU COLOUR")), 0.0f);
    m->prepare(kFs, 512, 2);
    // +2.08 dB of mid peak (curve 0.208 at 4) on 1 kHz; the cuts take the ends away.
    EXPECT_NEAR(steadyGainDb(*m, 1000, kFs), 2.08 - 0.07, 0.1);
    // At 100 Hz the low cut alone takes 10 · log10(1 + 5^6), about 42 dB, and at 10 kHz the high
    // cut takes about 31 dB; the limits leave a few dB of room. The same formula gives the 0.07 dB
    // lost at 1 kHz.
    EXPECT_LT(steadyGainDb(*m, 100, kFs), -35);
    EXPECT_LT(steadyGainDb(*m, 10000, kFs), -28);
}

// AUTO GAIN matches the K-weighted output loudness to the input's; switched
// off, the makeup glides back to 0 with 80 ms and OUTPUT applies again.
TEST(ProgramEq, AutoGainCancelsABoostAndFadesOutWhenOff) {
    expectAutoGainCancels(kProgramEqKey, {{"MID PEAK LOW", 10}, {"MID LOW FREQ", 4}}, 1000, 10.0);
}

TEST(ProgramEq, VuReadsTheRectifiedOutputLevel) {
    struct Case {
        double amp;
        float output;
        unsigned channels;
        float wantVu, tol;
    };
    // 0 VU: a mean rectified level of 0.9 · 10^(-18/20), i.e. a sine of 0.178.
    const double zeroVu = 0.9 * std::pow(10.0, -18 / 20.0) * std::numbers::pi / 2;
    // Dividing the amplitude by the square root of 10 lowers it by 10 dB. Full scale is about 15
    // dB above 0 VU and so hits the stop at 3, while silence rests at -20; both ends are compared
    // without tolerance. The OUTPUT 2 row shows that the meter reads behind the output gain.
    const Case cases[] = {
        {0, 0, 2, -20, 0},
        {zeroVu, 0, 2, 0, 0.1f},
        {zeroVu, 0, 1, 0, 0.1f},
        {zeroVu, 2, 2, 2, 0.1f},
        {zeroVu / std::sqrt(10.0), 0, 2, -10, 0.1f},
        {1.0, 0, 2, 3, 0},  // pinned at the top
    };
    for (const auto& c : cases) {
        auto m = make(kProgramEqKey, {{"OUTPUT", c.output}}, kFs, c.channels);
        std::vector<std::vector<float>> x(c.channels, sine(1000, kFs, 48000, c.amp));
        processInPlace(*m, x);
        EXPECT_NEAR(meter(*m, "VU"), c.wantVu, c.tol) << c.amp << " " << c.channels;
    }
}

// ANALOG is a biased rational tanh normalised to unit small-signal gain.
TEST(ProgramEq, AnalogAddsHarmonicsToLoudSignalsOnly) {
    auto run = [](float analog, double amp) {
        auto m = make(kProgramEqKey, {{"ANALOG", analog}}, kFs);
        std::vector<std::vector<float>> x(2, sine(100, kFs, 48000, amp));
        processInPlace(*m, x);
        struct {
            // Levels are taken relative to the input amplitude, so the quiet and the loud run can
            // be held against the same kind of limit.
            double fundamental, second, third;
        } r{db(toneAmplitude(x[0], 24000, 100, kFs) / amp), db(toneAmplitude(x[0], 24000, 200, kFs) / amp),
            db(toneAmplitude(x[0], 24000, 300, kFs) / amp)};
        return r;
    };
    const auto quiet = run(100, 0.01);
    EXPECT_NEAR(quiet.fundamental, 0.0, 0.02);
    EXPECT_LT(quiet.second, -55);
    // A symmetric curve would produce odd harmonics only, so the second harmonic is the evidence
    // for the bias.
    const auto loud = run(100, 0.9);
    EXPECT_GT(loud.second, -40);
    EXPECT_GT(loud.third, -55);
    // The same loud sine with ANALOG at 0 proves that the harmonics come from that stage and not
    // from the rest of the path.
    const auto clean = run(0, 0.9);
    EXPECT_LT(clean.second, -100);
    EXPECT_LT(clean.third, -100);
}

TEST(ProgramEq, EveryPresetRendersInPlaceLikeApartWithoutAllocating) {
    expectEveryPresetRendersInPlace(kProgramEqKey);
}

}  // namespace
