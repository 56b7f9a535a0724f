/*
 * Runs whole chains of probe modules through the engine and compares the output sample by sample
 * with a computed expectation. The rig builds and prepares an engine, then feeds it a stereo
 * signal in blocks, with a hook before each block through which a test changes values at a known
 * frame. Expected signals are the input shifted by the chain's latency plus the safety limiter's
 * delay, so most indices carry that offset. Test levels that must pass unaltered stay below the
 * limiter's ceiling, where it acts as a pure delay. Other tests cover meters, parameter pushes,
 * channel counts, slicing and allocations.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "tests/core/engine/probe_module.h"
#include "tests/support/alloc_counter.h"

namespace {

using zul::ChainSetup;
using zul::Engine;
using zul::test::ProbeModule;
using zul::test::probeAt;
using zul::test::probeMaker;
using zul::test::slotSpec;

using Signal = std::vector<float>;
using Stereo = std::array<Signal, 2>;

constexpr int kDelay48k = 71;  // safety limiter look-ahead 72 at 48 kHz, minus one

// Deterministic noise in -amp..amp (xorshift32).
Signal noise(std::size_t n, float amp, std::uint32_t seed) {
    Signal s(n);
    for (float& v : s) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // Dividing by 2^31 maps the 32-bit range to 0..2, and subtracting one centres it on zero.
        v = amp * (static_cast<float>(seed) / 2147483648.0f - 1.0f);
    }
    return s;
}

// Covers the frames from `from` up to but excluding `to`, which must be greater than `from` or the
// division is by zero. The sum is kept in double so that thousands of small squares don't lose
// precision.
float rms(const Signal& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// x delayed by d samples (zeros before), scaled.
float delayed(const Signal& x, std::size_t t, std::size_t d, float scale = 1.0f) {
    // The comparison has to come first: t - d is unsigned and would wrap round to a huge index for
    // t < d.
    return t < d ? 0.0f : x[t - d] * scale;
}

// An engine built from probe modules and prepared, run the way the player
// runs it: in place, under flush-to-zero.
struct Rig {
    // Building comes before preparing, since the chain has to exist before it can be set up for a
    // rate and block size.
    explicit Rig(const ChainSetup& setup, double rate = 48000.0, unsigned maxFrames = 4096, unsigned channels = 2) {
        engine.build(setup, probeMaker());
        engine.prepare(rate, maxFrames, channels);
    }

    // Processes `in` in blocks of `block` frames; before block b runs, at(b) may change values.
    template <class Hook>
    Stereo run(const Stereo& in, unsigned block, Hook at) {
        // Working on a copy lets the engine run in place while the caller keeps the input for
        // comparison.
        Stereo out = in;
        const std::size_t total = in[0].size();
        std::size_t b = 0;
        for (std::size_t done = 0; done < total; done += block, ++b) {
            // Called before the block is processed, so a value set here applies from frame b *
            // block on. It runs outside the flush-to-zero scope, which is opened afresh for each
            // block.
            at(b);
            // The last block may be shorter: 4000 frames in blocks of 333 give twelve full ones
            // and a final one of 4.
            const auto n = static_cast<unsigned>(std::min<std::size_t>(block, total - done));
            float* io[2] = {out[0].data() + done, out[1].data() + done};
            const zul::FlushToZeroScope ftz;
            engine.process(io, io, 2, 2, n);
        }
        return out;
    }
    Stereo run(const Stereo& in, unsigned block) {
        return run(in, block, [](std::size_t) {});
    }

    Engine engine;
};

// Parameters are given by name with their stored values; whatever isn't listed is left to the
// slot's defaults.
ChainSetup oneProbe(std::vector<std::pair<std::string, float>> values, bool on = true) {
    ChainSetup setup;
    setup.slots = {slotSpec("FILTER", "P", on, std::move(values))};
    return setup;
}

// Indices into the engine's flat value list: the slot's on-switch, followed by its module's
// parameters from 8 on.
constexpr int kOnSwitch = 7;  // the first slot's on-switch
constexpr int kProbeGain = 8 + ProbeModule::kGain;
constexpr int kProbeEcho = 8 + ProbeModule::kEcho;

TEST(EngineProcess, EmptyChainDelaysByTheLimiterLookAheadOnly) {
    // The look-ahead follows the sample rate: 72 samples at 48 kHz are 1.5 ms, which is about 66
    // at 44.1 kHz, and one less gives 65.
    const struct {
        double rate;
        int delay;
    } cases[] = {{48000.0, kDelay48k}, {44100.0, 65}};
    for (const auto& c : cases) {
        Rig rig(ChainSetup{}, c.rate);
        EXPECT_EQ(rig.engine.limiterDelay(), c.delay);
        // Peaks of 0.9 stay under the limiter's ceiling, so no gain reduction occurs and exact
        // equality can be demanded.
        const Stereo in = {noise(3000, 0.9f, 1), noise(3000, 0.9f, 2)};
        const Stereo out = rig.run(in, 512);
        for (std::size_t t = 0; t < 3000; ++t) {
            ASSERT_EQ(out[0][t], delayed(in[0], t, static_cast<std::size_t>(c.delay))) << "rate " << c.rate << " t " << t;
            ASSERT_EQ(out[1][t], delayed(in[1], t, static_cast<std::size_t>(c.delay))) << "rate " << c.rate << " t " << t;
        }
    }
}

TEST(EngineProcess, ChainEndingInMasteringLimiterHasNoSafetyLimiter) {
    // The safety limiter is left out because of the last slot's type, whether or not that slot is
    // switched on. The slot holds a probe that doesn't limit, so samples of 1.5 come out
    // unchanged.
    for (const bool lastOn : {true, false}) {
        ChainSetup setup;
        setup.slots = {slotSpec("FILTER"), slotSpec("MST_LIMITER", "", lastOn)};
        Rig rig(setup);
        EXPECT_EQ(rig.engine.limiterDelay(), 0);
        const Stereo in = {Signal(1000, 1.5f), Signal(1000, -1.2f)};
        const Stereo out = rig.run(in, 256);
        EXPECT_EQ(out, in) << "last slot on: " << lastOn;  // no delay, nothing held under 0.966
        // The meter follows the louder channel, 1.5 against 1.2, and reads about +3.5 dB, so it
        // isn't capped at 0 dB.
        EXPECT_NEAR(rig.engine.value(zul::kGlobalOutLevel), 20.0f * std::log10(1.5f), 1e-4f);
    }
    // With the same two types in the opposite order the safety limiter is back, and it must hold
    // the 1.5 input under its ceiling.
    ChainSetup notLast;
    notLast.slots = {slotSpec("MST_LIMITER"), slotSpec("FILTER")};
    Rig rig(notLast);
    const Stereo out = rig.run({Signal(1000, 1.5f), Signal(1000, -1.5f)}, 256);
    for (const Signal& ch : out)
        for (float v : ch) ASSERT_LE(std::fabs(v), zul::SafetyLimiter::kCeiling);
}

TEST(EngineProcess, GainsStartAtTheirTargetsThenGlideOver20ms) {
    ChainSetup setup;
    setup.inputDb = 20.0f * std::log10(2.0f);
    Rig rig(setup);
    const Stereo in = {Signal(9600, 0.25f), Signal(9600, 0.25f)};
    const Stereo out = rig.run(in, 480, [&](std::size_t b) {
        // Block 2 starts at frame 960. The change reaches the output 71 samples later, which is
        // why the checks below add the limiter's delay.
        if (b == 2) rig.engine.setValue(zul::kGlobalInput, 0.0f);
    });
    EXPECT_NEAR(out[0][kDelay48k], 0.5f, 1e-6f);        // the first sample already at +6 dB
    EXPECT_NEAR(out[0][kDelay48k + 959], 0.5f, 1e-6f);  // held until the change at frame 960
    // A one-pole with a 20 ms time constant covers 1 - 1/e of the way in 960 samples.
    const float after = out[0][kDelay48k + 960 + 960];
    // 0.25 is the target and 0.25 / e, about 0.092, is the distance still to go, so roughly 0.342
    // is expected.
    EXPECT_NEAR(after, 0.25f + 0.25f / std::exp(1.0f), 2e-4f);
    // About 8.9 time constants after the change, the rest of the glide is far below the tolerance.
    EXPECT_NEAR(out[0].back(), 0.25f, 1e-3f);
}

TEST(EngineProcess, MixZeroPassesTheDryInputDelayedByChainAndLimiter) {
    // The module's gain of 3 and both level settings are deliberately far from unity: at mix 0
    // none of them may show in the output. The module's 100 samples of latency still count, making
    // the total delay 171.
    ChainSetup setup = oneProbe({{"DELAY", 100.0f}, {"GAIN", 3.0f}});
    setup.mix = 0.0f;
    setup.inputDb = 12.0f;
    setup.outputDb = -6.0f;
    Rig rig(setup);
    const Stereo in = {noise(4000, 0.9f, 4), noise(4000, 0.9f, 5)};
    const Stereo out = rig.run(in, 333);
    for (std::size_t t = 0; t < 4000; ++t) {
        ASSERT_EQ(out[0][t], delayed(in[0], t, 100 + kDelay48k)) << t;
        ASSERT_EQ(out[1][t], delayed(in[1], t, 100 + kDelay48k)) << t;
    }
}

TEST(EngineProcess, MixBlendsAgainstTheLatencyAlignedDrySignal) {
    // Wet = 0.5 × input delayed 100 samples; at 50 % the aligned blend is
    // 0.75 × the delayed input, where an unaligned dry path would comb.
    ChainSetup setup = oneProbe({{"DELAY", 100.0f}, {"GAIN", 0.5f}});
    setup.mix = 50.0f;
    Rig rig(setup);
    const Stereo in = {noise(4000, 0.9f, 6), noise(4000, 0.9f, 7)};
    const Stereo out = rig.run(in, 512);
    // Compared with a tolerance because blending two scaled signals can round, unlike the pure
    // delay at mix 0.
    for (std::size_t t = 0; t < 4000; ++t) ASSERT_NEAR(out[0][t], delayed(in[0], t, 100 + kDelay48k, 0.75f), 1e-6f) << t;
}

TEST(EngineProcess, SwitchingASlotCrossfadesOver960Samples) {
    Rig rig(oneProbe({{"GAIN", 0.0f}}));  // the slot mutes while it runs
    // Both switch points are multiples of the 64-frame block, because the hook can act only at
    // block starts: blocks 20 and 60, frames 1280 and 3840. The 2560 frames between them leave
    // room for the first fade of 960 to finish.
    const std::size_t offAt = 64 * 20, onAt = 64 * 60;
    const Stereo in = {Signal(64 * 100, 0.5f), Signal(64 * 100, 0.5f)};
    int resetsBeforeOn = 0;
    const Stereo out = rig.run(in, 64, [&](std::size_t b) {
        if (b * 64 == offAt) rig.engine.setValue(kOnSwitch, 0.0f);
        if (b * 64 == onAt) {
            // Read before the switch is written, so that a reset caused by switching on is counted
            // whether it happens at once or with the next block.
            resetsBeforeOn = probeAt(rig.engine, 0).resets;
            rig.engine.setValue(kOnSwitch, 1.0f);
        }
    });
    const Signal& y = out[0];
    EXPECT_EQ(y[offAt - 1 + kDelay48k], 0.0f);
    // The muted module contributes nothing, so the output shows the bypass share directly:
    // halfway, at i = 480, it is 0.25. The ramp is linear and spans fifteen blocks, so it must
    // continue smoothly over block borders.
    for (std::size_t i = 0; i <= 960; ++i)  // fade out: module output to bypass
        ASSERT_NEAR(y[offAt + i + kDelay48k], 0.5f * static_cast<float>(i) / 960.0f, 1e-6f) << i;
    EXPECT_EQ(y[offAt + 2000 + kDelay48k], 0.5f);
    for (std::size_t i = 0; i <= 960; ++i)  // fade in: bypass to module output
        ASSERT_NEAR(y[onAt + i + kDelay48k], 0.5f * (1.0f - static_cast<float>(i) / 960.0f), 1e-6f) << i;
    EXPECT_EQ(probeAt(rig.engine, 0).resets, resetsBeforeOn + 1);  // switched on from a cleared module
    EXPECT_EQ(y[onAt + 1500 + kDelay48k], 0.0f);
}

TEST(EngineProcess, SlotStoredOffIsBypassedFromTheFirstBlock) {
    Rig rig(oneProbe({{"GAIN", 0.0f}}, false));
    const Stereo in = {noise(2048, 0.5f, 8), noise(2048, 0.5f, 9)};
    const Stereo out = rig.run(in, 256);
    for (std::size_t t = 0; t < 2048; ++t) ASSERT_EQ(out[0][t], delayed(in[0], t, kDelay48k)) << t;
    // The module is not processed even once, and no fade is pending: a stored off state doesn't
    // fade out from on, as a switch during playback does.
    EXPECT_EQ(probeAt(rig.engine, 0).blocks, 0);
    EXPECT_FALSE(rig.engine.slots()[0].on);
    EXPECT_EQ(rig.engine.slots()[0].fadeLeft, -1);
}

TEST(EngineProcess, TogglingASlotWithLatencyKeepsTheOutputAligned) {
    Rig rig(oneProbe({{"DELAY", 100.0f}}));
    const Stereo in = {noise(64 * 80, 0.8f, 10), noise(64 * 80, 0.8f, 11)};
    // Off at frame 640, on again at frame 2560. While off, the slot must go on delaying its input
    // by 100 samples, otherwise the signal would jump in time at each switch.
    const Stereo out = rig.run(in, 64, [&](std::size_t b) {
        if (b == 10) rig.engine.setValue(kOnSwitch, 0.0f);
        if (b == 40) rig.engine.setValue(kOnSwitch, 1.0f);
    });
    // The module's first 100 samples after its reset are silence, so the
    // fade-in starts from a gap in the wet path; compare outside it.
    for (std::size_t t = 0; t < out[0].size(); ++t) {
        // Skips output frames 2631 to 2730. The gap is small but audible to the comparison: by its
        // end the silent wet path already has a share of about 99/960.
        if (t >= 64 * 40 + kDelay48k && t < 64 * 40 + 100 + kDelay48k) continue;
        ASSERT_NEAR(out[0][t], delayed(in[0], t, 100 + kDelay48k), 1e-6f) << t;
    }
}

// The history rings are never cleared: what a reset or a new prepare leaves
// behind must not reach the output. A loud first run fills every ring round
// (positions start again at 0, so a read before it lands at the ring's end);
// then each path that reads history delays the second run's input by the
// chain's 100 samples and the limiter's look-ahead, with silence before it.
TEST(EngineProcess, HistoryFromBeforeAResetReadsAsSilence) {
    enum class Path { DryMix, SlotStoredOff, SlotFadingOut, MasterBypass };
    const struct {
        const char* name;
        Path path;
    } cases[] = {
        {"dry path at mix 0", Path::DryMix},
        {"slot stored off: its input delayed by its latency", Path::SlotStoredOff},
        {"slot switched off at once: the crossfade's aligned input", Path::SlotFadingOut},
        {"master bypass: the input delayed by the whole latency", Path::MasterBypass},
    };
    // Longer than the ring, so each position has been overwritten with loud samples before the
    // second run begins.
    const std::size_t round = Engine::kDryRingLength + 1000;
    const Stereo loud = {Signal(round, 0.9f), Signal(round, -0.9f)};
    const Stereo in = {noise(3000, 0.5f, 30), noise(3000, 0.5f, 31)};
    for (const auto& c : cases) {
        for (const bool prepareAgain : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (prepareAgain ? ", prepared again" : ", reset"));
            // Mix 0, a slot stored off, a slot fading out and master bypass take different routes,
            // yet with a unity-gain module each must yield the same result, the input 171 frames
            // late. One expectation therefore serves the four cases.
            ChainSetup setup = oneProbe({{"DELAY", 100.0f}}, c.path != Path::SlotStoredOff);
            if (c.path == Path::DryMix) setup.mix = 0.0f;
            Rig rig(setup);
            rig.engine.setBypassed(c.path == Path::MasterBypass);
            rig.run(loud, 4096);
            if (prepareAgain)
                rig.engine.prepare(48000.0, 1024, 2);
            else
                rig.engine.reset();
            // Switching off before the first block starts the crossfade at frame 0, when the ring
            // holds nothing but samples from the earlier run.
            const Stereo out = rig.run(in, 64, [&](std::size_t b) {
                if (b == 0 && c.path == Path::SlotFadingOut) rig.engine.setValue(kOnSwitch, 0.0f);
            });
            std::size_t wrong = 0;  // the first frame out of line
            // The size check comes first to keep the index in range. The loop stops at the first
            // mismatch in either channel, so a failure reports one frame number instead of
            // thousands of lines; reaching the end means that both channels match throughout.
            while (wrong < in[0].size() && out[0][wrong] == delayed(in[0], wrong, 100 + kDelay48k) &&
                   out[1][wrong] == delayed(in[1], wrong, 100 + kDelay48k))
                ++wrong;
            EXPECT_EQ(wrong, in[0].size());
        }
    }
}

TEST(EngineProcess, AutoGainMatchesOutputPowerToInputPower) {
    ChainSetup setup = oneProbe({{"GAIN", 0.5f}});
    setup.autoGain = true;
    Rig rig(setup);
    // 72000 frames, 1.5 s, to give the power measurement and the gain time to settle.
    const std::size_t n = 48000 * 3 / 2;
    const Stereo in = {noise(n, 0.3f, 12), noise(n, 0.3f, 13)};
    const Stereo out = rig.run(in, 480);
    // The module halves the amplitude, so a factor of 2, about +6.02 dB, restores it.
    EXPECT_NEAR(rig.engine.value(zul::kGlobalAutoGainDb), 20.0f * std::log10(2.0f), 0.05f);
    // Only the last quarter second is measured, after the gain has settled. The input window is
    // moved back by the limiter's delay so that both figures cover the same samples.
    EXPECT_NEAR(rms(out[0], n - 12000, n), rms(in[0], n - 12000 - kDelay48k, n - kDelay48k), 0.02f * rms(in[0], 0, n));

    // Switched off, the gain glides back to unity.
    rig.engine.setValue(zul::kGlobalAutoGain, 0.0f);
    // Continues on the same engine without a reset, so the gain starts from its settled value and
    // has another 1.5 s to return.
    rig.run(in, 480);
    EXPECT_NEAR(rig.engine.value(zul::kGlobalAutoGainDb), 0.0f, 0.01f);
}

TEST(EngineProcess, AutoGainStaysAtUnityWhenOffOrOnSilence) {
    ChainSetup off = oneProbe({{"GAIN", 0.5f}});
    Rig loud(off);
    loud.run({Signal(480, 0.5f), Signal(480, 0.5f)}, 480);
    EXPECT_EQ(loud.engine.value(zul::kGlobalAutoGainDb), 0.0f);  // from the first block after a reset

    ChainSetup silent = oneProbe({{"GAIN", 0.5f}});
    silent.autoGain = true;
    Rig quiet(silent);
    // On silence there is no power ratio to follow. The gain has to stay at exactly 0 dB for the
    // whole second, even with auto gain on and a module that attenuates.
    quiet.run({Signal(48000, 0.0f), Signal(48000, 0.0f)}, 480);
    EXPECT_EQ(quiet.engine.value(zul::kGlobalAutoGainDb), 0.0f);
}

TEST(EngineProcess, LevelMetersHoldPeaksAndDecayPerBlock) {
    Rig rig(ChainSetup{});
    Signal loud(480 * 200, 0.0f);
    std::fill_n(loud.begin(), 480, 0.5f);
    // The peak falls by a factor of e in 0.3 s. One block is 480 / 14400, a thirtieth of that, and
    // 20 / ln 10 turns it into decibels.
    const float stepDb = 480.0f / (0.3f * 48000.0f) * 20.0f / std::log(10.0f);  // 0.2895 dB per block
    std::vector<float> inLevels, outLevels;
    // The hook runs before a block, so at b it sees the meters left by block b - 1. Skipping b = 0
    // makes entry k the level after block k.
    rig.run({loud, loud}, 480, [&](std::size_t b) {
        if (b == 0) return;
        inLevels.push_back(rig.engine.value(zul::kGlobalInLevel));
        outLevels.push_back(rig.engine.value(zul::kGlobalOutLevel));
    });
    EXPECT_NEAR(inLevels[0], -6.0206f, 1e-3f);
    for (std::size_t k = 1; k < 150; ++k) ASSERT_NEAR(inLevels[k], inLevels[0] - stepDb * static_cast<float>(k), 2e-3f) << k;
    // Falling from -6.02 dB to the floor takes about 187 blocks, and the list ends at entry 198,
    // so the meter must be resting at exactly -60 by then.
    EXPECT_EQ(inLevels.back(), -60.0f);
    EXPECT_NEAR(outLevels[0], -6.0206f, 1e-3f);
    // Checked more loosely than the input: the limiter's delay carries the last 71 loud samples
    // into the second block, so the output meter begins to fall one block later.
    EXPECT_LT(outLevels[100], outLevels[50]);
    EXPECT_EQ(outLevels.back(), -60.0f);
}

TEST(EngineProcess, ControlsArePushedOnlyWhenChangedAndMetersAlwaysReadBack) {
    // The slot is stored off to show that values are pushed and meters read back independently of
    // audio processing.
    Rig rig(oneProbe({}, false));
    const Stereo in = {Signal(256, 0.1f), Signal(256, 0.1f)};
    rig.run(in, 128);
    const ProbeModule& m = probeAt(rig.engine, 0);
    // One call at build, one with the first block; meters are never pushed.
    EXPECT_EQ(m.setCalls[ProbeModule::kGain], 2);
    EXPECT_EQ(m.setCalls[ProbeModule::kTilt], 2);
    EXPECT_EQ(m.setCalls[ProbeModule::kEcho], 1);

    // One changed control causes one more call for that control, while its neighbour's count stays
    // where it was.
    rig.engine.setValue(kProbeGain, 2.5f);
    rig.run(in, 128);
    EXPECT_EQ(m.setCalls[ProbeModule::kGain], 3);
    EXPECT_EQ(m.setCalls[ProbeModule::kTilt], 2);
    // The slot is off and never processed, yet its meter is read back.
    EXPECT_EQ(m.blocks, 0);
    // The probe's meter now reports the gain just pushed, so the value went to the module and came
    // back within one block.
    EXPECT_EQ(rig.engine.value(kProbeEcho), 2.5f);

    rig.engine.reset();
    rig.run(in, 128);
    EXPECT_EQ(m.setCalls[ProbeModule::kGain], 4);  // after a reset everything goes through again
    EXPECT_EQ(m.setCalls[ProbeModule::kTilt], 3);
}

TEST(EngineProcess, MonoOutputUsesTheFirstChannelOnly) {
    Rig rig(oneProbe({{"GAIN", 0.5f}}));
    const Signal left = noise(1000, 0.5f, 14);
    Signal right = noise(1000, 0.5f, 15);
    // Filled with 7 so that a write to the second output, which the call doesn't announce, would
    // be noticed.
    Signal out(1000, 7.0f), spare(1000, 7.0f);
    const float* in[2] = {left.data(), right.data()};
    float* outs[2] = {out.data(), spare.data()};
    rig.engine.process(in, outs, 2, 1, 1000);
    // The right input is different noise, so mixing it into the mono output would break this
    // match.
    for (std::size_t t = 0; t < 1000; ++t) ASSERT_NEAR(out[t], delayed(left, t, kDelay48k, 0.5f), 1e-7f);
    EXPECT_EQ(spare, Signal(1000, 7.0f));
    EXPECT_EQ(probeAt(rig.engine, 0).lastChannels, 1u);

    // A mono input feeds both channels of a stereo block.
    Signal l2(1000), r2(1000);
    float* outs2[2] = {l2.data(), r2.data()};
    rig.engine.reset();
    // The array still holds two pointers, but the count says one channel. Equal outputs show that
    // the right input was not used.
    rig.engine.process(in, outs2, 1, 2, 1000);
    EXPECT_EQ(l2, r2);
    EXPECT_EQ(probeAt(rig.engine, 0).lastChannels, 2u);
}

TEST(EngineProcess, BlocksLongerThanPreparedAreProcessedInSlices) {
    ChainSetup setup = oneProbe({{"DELAY", 100.0f}, {"GAIN", 0.5f}});
    setup.mix = 50.0f;
    const Stereo in = {noise(10000, 0.9f, 16), noise(10000, 0.9f, 17)};

    Rig whole(setup, 48000.0, 4096);
    // A single call with 10000 frames on an engine prepared for 4096, so the engine has to divide
    // the block itself; the probe's largest block confirms that it did.
    const Stereo once = whole.run(in, 10000);
    EXPECT_LE(probeAt(whole.engine, 0).largestBlock, 4096u);
    for (std::size_t t = 0; t < 10000; ++t) ASSERT_NEAR(once[0][t], delayed(in[0], t, 100 + kDelay48k, 0.75f), 1e-6f) << t;

    Rig pieces(setup, 48000.0, 4096);
    // Exact equality: where the block borders fall must not affect a single sample as long as no
    // value changes during the run.
    EXPECT_EQ(pieces.run(in, 1000), once);
}

TEST(EngineProcess, CallerArraysReplaceTheLiveValues) {
    Rig rig(ChainSetup{});
    // The arrays are indexed like the parameter list. Mix has to be set explicitly, since zero
    // would select the dry path and hide the input gain. The 99 in the meter array marks entries
    // that were not written.
    std::vector<float> controls(rig.engine.params().size(), 0.0f), meters(controls.size(), 99.0f);
    controls[zul::kGlobalInput] = 20.0f * std::log10(2.0f);
    controls[zul::kGlobalMix] = 100.0f;
    Signal x = noise(512, 0.2f, 18), y(512);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    rig.engine.process(in, out, 1, 1, 512, controls.data(), meters.data());
    for (std::size_t t = 0; t < 512; ++t) ASSERT_NEAR(y[t], delayed(x, t, kDelay48k, 2.0f), 1e-6f);
    EXPECT_GT(meters[zul::kGlobalInLevel], -60.0f);
    EXPECT_EQ(meters[zul::kGlobalMix], 99.0f);  // controls are never written
    // The meter result went to the caller's array, so the engine's own value keeps its initial
    // level.
    EXPECT_EQ(rig.engine.value(zul::kGlobalInLevel), -60.0f);
}

TEST(EngineProcess, ZeroFramesChangeNothing) {
    Rig a(oneProbe({{"DELAY", 10.0f}})), b(oneProbe({{"DELAY", 10.0f}}));
    float* none[2] = {nullptr, nullptr};
    // Null channel pointers are acceptable here because with zero frames there is no sample to
    // read or write.
    a.engine.process(none, none, 2, 2, 0);
    EXPECT_FALSE(a.engine.slots()[0].seen);
    EXPECT_EQ(a.engine.value(zul::kGlobalInLevel), -60.0f);
    const Stereo in = {noise(700, 0.5f, 19), noise(700, 0.5f, 20)};
    // The second rig never had the empty call. Identical output shows that it advanced no delay
    // line, gain or fade in the first.
    EXPECT_EQ(a.run(in, 100), b.run(in, 100));
}

TEST(EngineProcess, RenderPathAllocatesNothing) {
    ChainSetup setup;
    setup.autoGain = true;
    setup.mix = 70.0f;
    setup.slots = {slotSpec("A", "A", true, {{"DELAY", 30.0f}}), slotSpec("B", "B", false),
                  slotSpec("C", "C", true, {{"GAIN", 0.7f}})};
    Rig rig(setup);
    Stereo block = {noise(9000, 0.5f, 21), noise(9000, 0.5f, 22)};
    float* io[2] = {block[0].data(), block[1].data()};
    // Opened after the engine and buffers exist, so their allocations don't count. Value changes
    // and the reset inside the loop do count, along with the processing.
    const zul::test::AllocationScope scope;
    for (int k = 0; k < 40; ++k) {
        if (k == 5) rig.engine.setValue(7, 0.0f);
        // Each slot takes one on-switch plus its module's parameters, so this index is the second
        // slot's on-switch, which was stored off.
        if (k == 9) rig.engine.setValue(7 + ProbeModule::kCount + 1, 1.0f);
        if (k == 12) rig.engine.setValue(zul::kGlobalOutput, -3.0f);
        if (k == 20) rig.engine.reset();
        const zul::FlushToZeroScope ftz;
        // Block sizes differ from call to call, and the one of 9000 exceeds the prepared 4096, so
        // slicing is covered too. The buffers are reused in place, as the sample values don't
        // matter here.
        rig.engine.process(io, io, 2, 2, k == 30 ? 9000u : 1000u + static_cast<unsigned>(k));
    }
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
