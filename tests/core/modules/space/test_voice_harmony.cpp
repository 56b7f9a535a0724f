// Voice harmony module: controls, the diatonic intervals in major and minor,
// the lead path, panning and the meters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/modules/space/voice_harmony.h"
#include "pitch_test_util.h"

namespace {

using namespace zul::test::pitch;
using zul::modules::VoiceHarmony;
namespace space = zul::test::space;

// Feeds steady harmonic tones of known pitch to the harmony module and checks what it sings, both
// from its note meters and from the spectrum or the samples of the output. Helpers look controls
// and meters up by name, while presets list their values in parameter order. Since space::run
// overwrites its buffer, tests that compare against the input or a second module copy the tone
// first. Output starts only after the module's latency, so spectra and levels are taken from later
// parts of the buffer.
constexpr double kFs = 48000.0;

std::unique_ptr<VoiceHarmony> makeHarmony(unsigned channels = 2) {
    auto m = std::make_unique<VoiceHarmony>();
    m->prepare(kFs, 4096, channels);
    return m;
}

// Meters sit in the same parameter list as the controls and are read the same way. A note meter at
// 0 means that no note is sounding.
float meter(const VoiceHarmony& m, const char* name) { return m.param(space::paramIndex(m, name)); }

void set(VoiceHarmony& m, const char* name, float v) { m.setParam(space::paramIndex(m, name), v); }

// Level of x[from, to) at freq relative to full scale, in dB.
double levelAt(const std::vector<float>& x, std::size_t from, std::size_t to, double freq) {
    return space::db(spectrumAt(x, from, to, freq, kFs));
}

TEST(VoiceHarmony, ControlsMetersAndPresets) {
    VoiceHarmony m;
    // Columns: name, minimum, maximum, default, unit, number of list labels (0 when not a list)
    // and whether it is a meter.
    const ParamRow rows[] = {
        {"KEY", 0, 11, 0, Unit::List, 12, false},
        {"SCALE", 0, 1, 0, Unit::List, 2, false},
        {"VOICE 1", 0, 8, 4, Unit::List, 9, false},
        {"VOICE 2", 0, 8, 6, Unit::List, 9, false},
        {"VOX", 0, 100, 70, Unit::Percent, 0, false},
        {"LEAD", 0, 100, 100, Unit::Percent, 0, false},
        {"WIDE", 0, 100, 70, Unit::Percent, 0, false},
        {"PITCH", 0, 127, 0, Unit::Generic, 0, true},
        {"NOTE 1", 0, 127, 0, Unit::Generic, 0, true},
        {"NOTE 2", 0, 127, 0, Unit::Generic, 0, true},
        {"LEVEL", -60, 6, -60, Unit::Decibels, 0, true},
    };
    ASSERT_NO_FATAL_FAILURE(expectParams(m, rows));
    const auto& ps = m.params();
    // The position in this list is the value of VOICE 1 and VOICE 2: the defaults 4 and 6 are "+3"
    // and "+5", and 0 switches a voice off.
    const std::vector<std::string> intervals = {"OFF", "-8va", "-5", "-3", "+3", "+4", "+5", "+6", "+8va"};
    EXPECT_EQ(ps[2].labels, intervals);
    EXPECT_EQ(ps[3].labels, intervals);
    EXPECT_EQ(ps[1].labels, (std::vector<std::string>{"MAJ", "MIN"}));

    const auto& pr = m.presets();
    ASSERT_EQ(pr.size(), 3u);
    EXPECT_EQ(pr[0].name, "Default");
    // Seven values for the seven controls; the four meters that follow them have none.
    EXPECT_EQ(pr[0].values, (std::vector<float>{0, 0, 4, 6, 70, 100, 70}));
    EXPECT_EQ(pr[1].name, "Octave Stack");
    EXPECT_EQ(pr[1].values, (std::vector<float>{0, 0, 1, 8, 60, 100, 50}));
    EXPECT_EQ(pr[2].name, "Choir Only");
    EXPECT_EQ(pr[2].values, (std::vector<float>{0, 0, 3, 4, 100, 0, 100}));

    EXPECT_EQ(m.tailSeconds(), 0.1);
    for (const double fs : {44100.0, 48000.0, 96000.0}) {
        m.prepare(fs, 4096, 2);
        // The latency is 50 ms in whole samples: 2205 at 44.1 kHz, 2400 at 48 kHz and 4800 at 96
        // kHz. It must follow every new prepare on the same module.
        EXPECT_DOUBLE_EQ(m.latencySeconds() * fs, std::floor(0.05 * fs + 0.5)) << fs;
    }
}

TEST(VoiceHarmony, SingsDiatonicIntervals) {
    // One voice alone (LEAD 0, VOICE 2 off), centred, on a steady lead note.
    struct Case {
        const char* what;
        float key, scale;
        double leadNote;
        float interval;
        int expected;
    };
    // Intervals count scale steps with the lead note as 1, so the semitones vary: "+3" is four
    // from C4 in C major (C D E) but three from A4 in A minor (A B C). KEY counts semitones up
    // from C, which makes A 9.
    const Case cases[] = {
        {"C major, C4 +3 is E4", 0, 0, 60, 4, 64},
        {"C major, C4 -5 is F3", 0, 0, 60, 2, 53},
        {"C major, C4 -8va is C3", 0, 0, 60, 1, 48},
        {"C major, E4 +4 is A4", 0, 0, 64, 5, 69},
        {"A minor, A4 +3 is C5", 9, 1, 69, 4, 72},
        {"A minor, E4 +6 is C5", 9, 1, 64, 7, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = makeHarmony();
        set(*m, "KEY", c.key);
        set(*m, "SCALE", c.scale);
        set(*m, "VOICE 1", c.interval);
        set(*m, "VOICE 2", 0);
        set(*m, "VOX", 100);
        set(*m, "LEAD", 0);
        set(*m, "WIDE", 0);
        const auto n = static_cast<std::size_t>(0.5 * kFs);
        Stereo s = harmonicTone(midiHz(c.leadNote), kFs, n);
        space::run(*m, s);
        EXPECT_NEAR(meter(*m, "PITCH"), c.leadNote, 0.05);
        EXPECT_EQ(meter(*m, "NOTE 1"), static_cast<float>(c.expected));
        EXPECT_EQ(meter(*m, "NOTE 2"), 0.0f);
        const double want = midiHz(c.expected);
        // The second half of the buffer starts 0.25 s in, well past the latency. The search range
        // of 0.8 to 1.25 times the wanted pitch, just under four semitones either way, leaves out
        // the octave harmonic.
        const double got = peakFrequency(s.l, n / 2, n, kFs, want * 0.8, want * 1.25);
        EXPECT_NEAR(cents(got, want), 0.0, 3.0) << got << " Hz";
        EXPECT_EQ(s.l, s.r);  // centred
    }
}

TEST(VoiceHarmony, PansTheVoicesApartByWidth) {
    // Pan law 1.414 (cos, sin) of (1 -+ WIDE) x 45 degrees: unity in the
    // centre; at full width voice 1 only left and voice 2 only right, +3 dB.
    struct Case {
        float voice1, voice2, wide;
        double left, right;  // gain against the same voice centred
    };
    // At WIDE 50 voice 1 sits at 22.5 degrees, giving 1.306 left and 0.541 right; voice 2 sits at
    // 67.5 degrees with the two swapped. The other voice is off in every case, so one pan position
    // is measured alone.
    const Case cases[] = {
        {4, 0, 100, 1.414, 0.0},
        {0, 6, 100, 0.0, 1.414},
        {4, 0, 50, 1.414 * std::cos(0.125 * std::numbers::pi), 1.414 * std::sin(0.125 * std::numbers::pi)},
        {0, 6, 50, 1.414 * std::cos(0.375 * std::numbers::pi), 1.414 * std::sin(0.375 * std::numbers::pi)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voice1 << " / " << c.voice2 << " at WIDE " << c.wide);
        auto centred = makeHarmony();
        auto panned = makeHarmony();
        for (auto* m : {centred.get(), panned.get()}) {
            set(*m, "VOICE 1", c.voice1);
            set(*m, "VOICE 2", c.voice2);
            set(*m, "LEAD", 0);
        }
        set(*centred, "WIDE", 0);
        set(*panned, "WIDE", c.wide);
        Stereo a = harmonicTone(midiHz(60), kFs, 14400, 3);
        Stereo b = a;
        space::run(*centred, a);
        space::run(*panned, b);
        // Two silent outputs would pass every comparison below, so the centred voice must be heard
        // first.
        ASSERT_GT(space::rms(a.l, 9600, 14400), 0.1);
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_NEAR(b.l[i], c.left * a.l[i], 1e-4) << i;
            ASSERT_NEAR(b.r[i], c.right * a.r[i], 1e-4) << i;
        }
    }
}

TEST(VoiceHarmony, BothVoicesOffPassTheScaledDelayedLead) {
    for (const unsigned channels : {1u, 2u}) {
        SCOPED_TRACE(channels);
        auto m = makeHarmony(channels);
        set(*m, "VOICE 1", 0);
        set(*m, "VOICE 2", 0);
        set(*m, "LEAD", 50);
        // Comes after the settings so that they hold from the first sample: the loop expects
        // exactly half the input as soon as the delay has passed.
        m->reset();
        const Stereo in = harmonicTone(midiHz(60), kFs, 9600, 3);
        Stereo out = in;
        space::run(*m, out, 512, channels);
        // Rounded because the product may land just below 2400, and a plain cast would then give
        // 2399.
        const auto delay = static_cast<std::size_t>(std::lround(m->latencySeconds() * kFs));
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Testing i against delay first also keeps the unsigned i - delay from wrapping
            // around.
            const float expected = i < delay ? 0.0f : in.l[i - delay] * 0.5f;
            ASSERT_FLOAT_EQ(out.l[i], expected) << i;
            // With one channel only the left buffer is processed, so the right one is not
            // compared.
            if (channels == 2) {
                ASSERT_FLOAT_EQ(out.r[i], expected) << i;
            }
        }
        EXPECT_EQ(meter(*m, "NOTE 1"), 0.0f);
        EXPECT_EQ(meter(*m, "NOTE 2"), 0.0f);
    }
}

TEST(VoiceHarmony, ChoirOnlyLeavesOutTheLead) {
    auto m = makeHarmony();
    space::applyPreset(*m, m->presets()[2]);  // "-3" and "+3", LEAD 0, WIDE 100
    const auto n = static_cast<std::size_t>(0.5 * kFs);
    Stereo s = harmonicTone(midiHz(60), kFs, n);
    space::run(*m, s);
    EXPECT_EQ(meter(*m, "NOTE 1"), 57.0f);  // A3
    EXPECT_EQ(meter(*m, "NOTE 2"), 64.0f);  // E4
    // Full width: voice 1 entirely left, voice 2 entirely right, no lead anywhere.
    const double a3 = midiHz(57), c4 = midiHz(60), e4 = midiHz(64);
    // The lower limit is about -7.5 dB. The other voice must stay 30 dB below this one, and the
    // lead's C4 under about -36 dB on both sides.
    EXPECT_GT(levelAt(s.l, n / 2, n, a3), space::db(0.5) - 1.5);
    EXPECT_LT(levelAt(s.l, n / 2, n, e4), levelAt(s.l, n / 2, n, a3) - 30.0);
    EXPECT_GT(levelAt(s.r, n / 2, n, e4), space::db(0.5) - 1.5);
    EXPECT_LT(levelAt(s.r, n / 2, n, a3), levelAt(s.r, n / 2, n, e4) - 30.0);
    for (const auto* ch : {&s.l, &s.r}) EXPECT_LT(levelAt(*ch, n / 2, n, c4), space::db(0.5) - 30.0);
}

TEST(VoiceHarmony, MonoVoicesSitInTheCentre) {
    // Mono ignores WIDE: the voices come out as stereo with WIDE 0 gives them.
    auto mono = makeHarmony(1);
    auto stereo = makeHarmony(2);
    set(*stereo, "WIDE", 0);
    Stereo a = harmonicTone(midiHz(62), kFs, 24000, 3);
    Stereo b = a;
    space::run(*mono, a, 512, 1);
    space::run(*stereo, b);
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_FLOAT_EQ(a.l[i], b.l[i]) << i;
        // Confirms that the stereo reference really is centred, so that its left channel can stand
        // for the mono result.
        ASSERT_FLOAT_EQ(b.l[i], b.r[i]) << i;
    }
    // Guards against both modules agreeing only because they are silent.
    EXPECT_GT(space::rms(a.l, 12000, 24000), 0.3);
}

// One module goes through silence, a note and silence again without a reset, so the last part
// shows the voices ending by themselves.
TEST(VoiceHarmony, MetersRestOnSilenceAndVoicesFadeWithTheNote) {
    auto m = makeHarmony();
    Stereo silence(static_cast<std::size_t>(0.2 * kFs));
    space::run(*m, silence);
    EXPECT_EQ(space::peak(silence), 0.0f);
    for (const char* name : {"PITCH", "NOTE 1", "NOTE 2"}) EXPECT_EQ(meter(*m, name), 0.0f) << name;

    Stereo note = harmonicTone(midiHz(67), kFs, static_cast<std::size_t>(0.3 * kFs));
    space::run(*m, note);
    EXPECT_EQ(meter(*m, "NOTE 1"), 71.0f);  // G4 "+3": B4
    EXPECT_EQ(meter(*m, "NOTE 2"), 74.0f);  // "+5": D5
    Stereo after(static_cast<std::size_t>(0.3 * kFs));
    space::run(*m, after);
    for (const char* name : {"PITCH", "NOTE 1", "NOTE 2"}) EXPECT_EQ(meter(*m, name), 0.0f) << name;
    // The delayed end of the note still comes out early in this buffer. The check starts at 0.15
    // s, which is the 50 ms latency plus the 0.1 s that tailSeconds reports.
    EXPECT_LT(space::peak(after, after.size() / 2), 1e-6f);
}

}  // namespace
