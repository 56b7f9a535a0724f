// Pitch correction module: controls, latency, the tuner meters, correction by
// key, scale, amount, retune and transpose, and the in-tune identity.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/modules/space/pitch_correct.h"
#include "pitch_test_util.h"

namespace {

using namespace zul::test::pitch;
using zul::modules::PitchCorrect;
namespace space = zul::test::space;

// Returns the concrete type, which meter and setControl take. The channel count has to match the
// one later given to run.
std::unique_ptr<PitchCorrect> makeCorrect(double fs, unsigned channels = 2) {
    auto m = std::make_unique<PitchCorrect>();
    m->prepare(fs, 4096, channels);
    return m;
}

// Meters are read through param like controls. Looking the index up by name keeps the tests
// independent of the parameter order.
float meter(const PitchCorrect& m, const char* name) { return m.param(space::paramIndex(m, name)); }

void setControl(PitchCorrect& m, const char* name, float v) { m.setParam(space::paramIndex(m, name), v); }

TEST(PitchCorrect, ControlsMetersAndPresets) {
    PitchCorrect m;
    // Each row gives name, minimum, maximum, default, unit, number of labels and whether it is a
    // meter. A list has one label per step, so KEY runs from 0 to 11 with 12 labels.
    const ParamRow rows[] = {
        {"KEY", 0, 11, 0, Unit::List, 12, false},
        {"SCALE", 0, 4, 0, Unit::List, 5, false},
        {"RETUNE", 0, 400, 20, Unit::Milliseconds, 0, false},
        {"AMOUNT", 0, 100, 100, Unit::Percent, 0, false},
        {"TRANSPOSE", -12, 12, 0, Unit::Other, 0, false},
        {"PITCH", 0, 127, 0, Unit::Generic, 0, true},
        {"TARGET", 0, 127, 0, Unit::Generic, 0, true},
        {"CORRECTION", -100, 100, 0, Unit::Generic, 0, true},
        {"LEVEL", -60, 6, -60, Unit::Decibels, 0, true},
    };
    ASSERT_NO_FATAL_FAILURE(expectParams(m, rows));
    const auto& ps = m.params();
    EXPECT_EQ(ps[0].labels.front(), "C");
    EXPECT_EQ(ps[0].labels.back(), "B");
    EXPECT_EQ(ps[1].labels, (std::vector<std::string>{"CHR", "MAJ", "MIN", "PNT", "mPN"}));

    const auto& pr = m.presets();
    ASSERT_EQ(pr.size(), 3u);
    EXPECT_EQ(pr[0].name, "Default");
    // Presets cover the five controls only; the four meters come after them and have no value
    // here.
    EXPECT_EQ(pr[0].values, (std::vector<float>{0, 0, 20, 100, 0}));
    EXPECT_EQ(pr[1].name, "Hard Tune");
    EXPECT_EQ(pr[1].values, (std::vector<float>{0, 0, 0, 100, 0}));
    EXPECT_EQ(pr[2].name, "Natural C Major");
    EXPECT_EQ(pr[2].values, (std::vector<float>{0, 1, 80, 70, 0}));

    EXPECT_EQ(m.tailSeconds(), 0.1);
    EXPECT_EQ(m.lockTarget(), -1);
    EXPECT_EQ(m.lockSwitch(), -1);
}

TEST(PitchCorrect, ReadsPitchSixtyNineWithinAHundredMilliseconds) {
    // Latency is a whole number of samples: 50 ms at every rate.
    for (const double fs : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(fs);
        auto m = makeCorrect(fs);
        // Adding 0.5 before floor rounds to the nearest sample: 2205 at 44.1 kHz and 2400 at 48
        // kHz.
        EXPECT_DOUBLE_EQ(m->latencySeconds() * fs, std::floor(0.05 * fs + 0.5));
        EXPECT_EQ(meter(*m, "PITCH"), 0.0f);
        Stereo s = harmonicTone(440.0, fs, static_cast<std::size_t>(0.1 * fs));
        runWatching(*m, s, 512, 2, [](std::size_t) {});
        EXPECT_NEAR(meter(*m, "PITCH"), 69.0f, 0.05f);
        // TARGET is a whole MIDI note and can be compared exactly, while PITCH is measured and may
        // be off by 0.05 semitone, which is 5 cents.
        EXPECT_EQ(meter(*m, "TARGET"), 69.0f);
        EXPECT_NEAR(meter(*m, "CORRECTION"), 0.0f, 1.0f);
    }
}

TEST(PitchCorrect, InTuneInputIsTheDelayedInput) {
    for (const double fs : {44100.0, 48000.0}) {
        SCOPED_TRACE(fs);
        auto m = makeCorrect(fs);
        const auto n = static_cast<std::size_t>(0.5 * fs);
        const Stereo in = harmonicTone(midiHz(57), fs, n, 5);  // A3 with four overtones
        Stereo out = in;
        space::run(*m, out);
        // The latency in seconds times the rate can land just under a whole number, so it is
        // rounded; truncating could compare against the input one sample off.
        const auto delay = static_cast<std::size_t>(std::lround(m->latencySeconds() * fs));
        // The comparison covers the second half only, past the latency and the start of detection.
        // The match is a bound of -30 dB, not bit equality, because the signal is resynthesised.
        EXPECT_LT(residualDb(out.l, in.l, delay, n / 2, n), -30.0);
        EXPECT_LT(residualDb(out.r, in.r, delay, n / 2, n), -30.0);
    }
}

TEST(PitchCorrect, PullsNotesToTheScale) {
    struct Case {
        const char* what;
        double inHz;
        float key, scale, retune, amount, transpose;
        double outHz;
        float target, correction;  // meters: MIDI note, cents
    };
    // In C major the neighbours are D (62) and E (64), with the boundary at 63. From 62.98 the
    // note goes to D, 0.98 semitone down; 70 % of that is 0.686, hence the output pitch and the
    // -68.6 cents in the table.
    const double nearEFlat = midiHz(62.98);  // a hair below the D/E boundary
    // 452 Hz is MIDI 69.466, so full correction to A is -46.6 cents. TARGET includes TRANSPOSE (69
    // + 12 = 81) but CORRECTION does not and stays at 0 there. In D major, C raised by a factor of
    // 1.004 is 60.069, just past the middle between B (59) and C# (61), so it goes up by 93.1
    // cents.
    const Case cases[] = {
        {"452 Hz, hard", 452.0, 0, 0, 0, 100, 0, 440.0, 69, -46.6f},
        {"natural C major: E-flat 70 % towards D", nearEFlat, 0, 1, 80, 70, 0, midiHz(62.98 - 0.686), 62, -68.6f},
        {"amount 0 leaves the pitch, transpose an octave", 452.0, 0, 0, 0, 0, 12, 904.0, 81, 0.0f},
        {"in tune, transpose down a fourth", 440.0, 0, 0, 20, 100, -5, midiHz(64), 64, 0.0f},
        {"D major: C natural up to C#", midiHz(60) * 1.004, 2, 1, 0, 100, 0, midiHz(61), 61, 93.1f},
        {"minor pentatonic: D up to E-flat", midiHz(62), 0, 4, 0, 100, 0, midiHz(63), 63, 100.0f},
    };
    const double fs = 48000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = makeCorrect(fs);
        setControl(*m, "KEY", c.key);
        setControl(*m, "SCALE", c.scale);
        setControl(*m, "RETUNE", c.retune);
        setControl(*m, "AMOUNT", c.amount);
        setControl(*m, "TRANSPOSE", c.transpose);
        // The first 0.3 s take in the latency and most of the slowest glide, 80 ms; the frequency
        // is measured over the second 0.3 s.
        const auto n = static_cast<std::size_t>(0.6 * fs);
        Stereo s = harmonicTone(c.inHz, fs, n);
        space::run(*m, s);
        // The search spans 10 % either side of the expected frequency. That is wide enough to find
        // an uncorrected 452 Hz near 440 Hz and report it as an error in cents.
        const double got = peakFrequency(s.l, n / 2, n, fs, c.outHz * 0.9, c.outHz * 1.1);
        EXPECT_NEAR(cents(got, c.outHz), 0.0, 2.0) << got << " Hz";
        EXPECT_NEAR(cents(peakFrequency(s.r, n / 2, n, fs, c.outHz * 0.9, c.outHz * 1.1), c.outHz), 0.0, 2.0);
        EXPECT_EQ(meter(*m, "TARGET"), c.target);
        EXPECT_NEAR(meter(*m, "CORRECTION"), c.correction, 1.5f);
    }
}

TEST(PitchCorrect, RetuneSetsTheGlide) {
    // 452 Hz wants -46.6 cents. RETUNE 0 applies it at the first voiced
    // grain; 400 ms glides there with that time constant.
    const double fs = 48000, full = -46.6;
    for (const float retune : {0.0f, 400.0f}) {
        SCOPED_TRACE(retune);
        auto m = makeCorrect(fs);
        setControl(*m, "RETUNE", retune);
        Stereo s = harmonicTone(452.0, fs, static_cast<std::size_t>(0.6 * fs));
        // Zero means that no pitch has been seen yet, which works because the callback gets the
        // number of frames already done.
        std::size_t firstValid = 0;
        float atFirst = 0.0f, afterTau = 0.0f;
        runWatching(*m, s, 128, 2, [&](std::size_t done) {
            if (!firstValid && meter(*m, "PITCH") > 0.0f) {
                firstValid = done;
                atFirst = meter(*m, "CORRECTION");
            }
            // Dividing by 128 and multiplying back rounds 0.4 s down to a whole number of calls
            // (19200 frames, 150 calls). Otherwise done might never equal the sum and afterTau
            // would stay 0.
            if (firstValid && done == firstValid + static_cast<std::size_t>(0.4 * fs) / 128 * 128)
                afterTau = meter(*m, "CORRECTION");
        });
        ASSERT_GT(firstValid, 0u);
        EXPECT_LE(firstValid, static_cast<std::size_t>(0.06 * fs));
        if (retune == 0.0f) {
            EXPECT_NEAR(atFirst, full, 0.5);
        } else {
            // Both values are negative, so greater means less correction: at the first reading
            // under 5 % of the -46.6 cents may be applied, less than 2.4 cents.
            EXPECT_GT(atFirst, 0.05 * full);
            // One time constant after the first reading, 63 % of the correction should be in
            // place, about -29.5 cents.
            EXPECT_NEAR(afterTau / full, 1.0 - std::exp(-1.0), 0.06);
        }
    }
}

TEST(PitchCorrect, KeepsANoteWithinTheHysteresis) {
    // After A4 was found, a slow vibrato between 69.0 and 69.6 crosses the
    // A/B-flat boundary but stays within 0.62 of A: the target stays A. One
    // reaching 69.8 moves to B-flat and back.
    const double fs = 48000;
    for (const double depth : {0.3, 0.5}) {
        SCOPED_TRACE(depth);
        auto m = makeCorrect(fs);
        setControl(*m, "RETUNE", 0.0f);
        const auto n = static_cast<std::size_t>(1.2 * fs);
        Stereo s(n);
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / fs;
            // At t = 0.3 the cosine is 1, so the note starts from 69.3 - depth: 69.0 for 0.3, with
            // no jump, and 68.8 for 0.5, still within 0.62 of A.
            const double note = t < 0.3 ? 69.0 : 69.3 - depth * std::cos(2.0 * std::numbers::pi * 3.0 * (t - 0.3));
            // The phase is summed in cycles from the momentary frequency. Computing it as
            // frequency times t would make the tone jump in phase as the note moves.
            phase += midiHz(note) / fs;
            s.l[i] = s.r[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * phase));
        }
        // The starting values are the opposite ends of the meter's range, so the first reading
        // replaces both.
        float lowest = 127.0f, highest = 0.0f;
        runWatching(*m, s, 256, 2, [&](std::size_t done) {
            // Readings before 0.2 s are skipped, since TARGET is 0 until a pitch is found and
            // would spoil the minimum.
            if (done < static_cast<std::size_t>(0.2 * fs)) return;
            lowest = std::min(lowest, meter(*m, "TARGET"));
            highest = std::max(highest, meter(*m, "TARGET"));
        });
        EXPECT_EQ(lowest, 69.0f);
        // The note peaks at 69.3 + depth and leaves A beyond 69.62, which puts the limit at a
        // depth of 0.32. From B-flat it returns below 69.38, which 68.8 reaches.
        EXPECT_EQ(highest, depth < 0.32 ? 69.0f : 70.0f);
    }
}

TEST(PitchCorrect, MetersRestOnSilenceAndAfterTheNoteEnds) {
    const double fs = 48000;
    auto m = makeCorrect(fs);
    Stereo silence(static_cast<std::size_t>(0.2 * fs));
    space::run(*m, silence);
    EXPECT_EQ(space::peak(silence), 0.0f);
    for (const char* name : {"PITCH", "TARGET", "CORRECTION"}) EXPECT_EQ(meter(*m, name), 0.0f) << name;

    Stereo note = harmonicTone(452.0, fs, static_cast<std::size_t>(0.3 * fs));
    space::run(*m, note);
    EXPECT_GT(meter(*m, "PITCH"), 69.0f);
    Stereo after(static_cast<std::size_t>(0.3 * fs));
    space::run(*m, after);
    for (const char* name : {"PITCH", "TARGET", "CORRECTION"}) EXPECT_EQ(meter(*m, name), 0.0f) << name;

    m->reset();
    // run works in place, so note now holds the output of the first pass, already pulled towards
    // A, and not the 452 Hz tone.
    space::run(*m, note);
    m->reset();
    // reset leaves the last meter readings standing; they go to 0 only when the next frames are
    // processed, here 512 frames of silence.
    for (const char* name : {"PITCH", "TARGET", "CORRECTION"}) EXPECT_NE(meter(*m, name), 0.0f) << name;
    Stereo quiet(512);
    space::run(*m, quiet);
    for (const char* name : {"PITCH", "TARGET", "CORRECTION"}) EXPECT_EQ(meter(*m, name), 0.0f) << name;
}

TEST(PitchCorrect, MonoMatchesTheLeftChannel) {
    const double fs = 48000;
    auto mono = makeCorrect(fs, 1);
    auto stereo = makeCorrect(fs, 2);
    for (auto* m : {mono.get(), stereo.get()}) setControl(*m, "RETUNE", 0.0f);
    Stereo a = harmonicTone(452.0, fs, 24000, 3);
    Stereo b = a;
    space::run(*mono, a, 512, 1);
    space::run(*stereo, b);
    // The comparison is exact: the left channel may not depend, even by rounding, on how many
    // channels are processed.
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a.l[i], b.l[i]) << i;
}

}  // namespace
