// The limiter's faster forms against the ones they stand for, bit for bit:
// the clean limiter four and eight frames at a time against one at a time,
// the two-channel K-weighting against one weighting per channel, and the
// chunked delay and running mean against DelayLine and RunningMean; the
// AVX2 kernels against the baseline ones in the clean limiter. The whole
// module, whose AVX2 build fuses its multiply-adds where the processor has
// FMA, within -100 dB of its baseline build.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "core/engine/flush_to_zero.h"
#include "core/engine/hosted.h"
#include "core/modules/dynamics/block_delay.h"
#include "core/modules/dynamics/clean_limiter.h"
#include "core/modules/dynamics/k_weighting_pair.h"
#include "core/modules/dynamics/mst_limiter.h"
#include "core/modules/dynamics/master_kit.h"

namespace {

// Compares by bit pattern because == would take 0.0 and -0.0 for equal, and a NaN never equals
// itself. memcpy reads the bits without breaking the aliasing rules.
std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Noise whose level steps between quiet, moderate and far over the ceiling
// every few hundred frames, with bright and low content.
struct Material {
    // Fixed seed: each new Material replays the same sequence, which lets two separate renders get
    // identical input. It must not be zero, since the shifts and XORs would then yield zero
    // forever.
    std::uint32_t state = 0x9E3779B9u;
    // Each call advances the one state shared by both lanes, so the noise depends on the order of
    // calls; i and lane only choose the level and the phase of the tone. Whoever compares two runs
    // must draw in the same order or store the samples first.
    float next(std::size_t i, int lane) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to -1 to 1: 0x80000000 is 2147483648, which gives 1 - 1 = 0.
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        static constexpr float kLevels[] = {0.02f, 0.3f, 2.5f, 0.6f, 6.0f, 0.0f, 1.1f};
        // A level lasts 300 frames and the pattern repeats after 2100. Frame 1250 has 1250 / 300 =
        // 4 and so 6.0, the loudest; from frame 1500 the level is 0.0, so a release from deep
        // reduction runs on silence.
        const float level = kLevels[(i / 300) % 7];
        const float tone = std::sin(0.37f * static_cast<float>(i) + lane);
        // Flipping the sign on odd frames moves the tone from 0.37 to about 2.77 radians a sample,
        // close to the Nyquist frequency. The magnitude stays within 1.1 times the level, 6.6 at
        // most. In the silent stretch the product may be -0.0.
        return level * (0.6f * white + 0.5f * tone * (i % 2 ? 1.0f : -1.0f));
    }
};

// Three limiters with their own state take the same input: one frame by frame as the reference,
// one in fours, one in eights. They are compared after every 8 frames, so a failure names the
// first frame that differs.
TEST(LimiterLanes, CleanLimiterFoursAndEightsEqualSingleFrames) {
    struct Case {
        int channels;
        bool truePeak;
        float rate;
    };
    const Case cases[] = {{2, true, 48000.0f}, {2, false, 48000.0f}, {1, true, 44100.0f}, {2, true, 96000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, true peak " << c.truePeak << ", " << c.rate);
        zul::modules::dyn::QorCleanLimiter one, four, eight;
        for (zul::modules::dyn::QorCleanLimiter* lim : {&one, &four, &eight}) {
            lim->prepare(c.rate, 0.0015f);
            lim->setTruePeak(c.truePeak);
        }
        Material material;
        // A multiple of 8, so that i + 7 stays inside the vectors; long enough to go through the
        // seven levels twice.
        constexpr std::size_t kFrames = 4800;
        std::vector<std::array<float, 2>> in(kFrames);
        std::vector<float> ceiling(kFrames), factor(kFrames);
        for (std::size_t i = 0; i < kFrames; ++i) {
            // A braced list is evaluated left to right, which fixes the order of the two draws
            // from the shared state.
            in[i] = {material.next(i, 0), material.next(i, 1)};
            // The ceiling glides over one stretch and jumps once; the gain factor moves now and then.
            ceiling[i] = i < 2000 ? -0.1f : i < 2600 ? -0.1f - 0.004f * static_cast<float>(i - 2000) : -1.0f;
            // The drop to 0.8 at frame 500 falls inside an eight (500 = 62 * 8 + 4), so tick8 has
            // to honour the factor lane by lane and not once per call.
            factor[i] = i % 1000 < 500 ? 1.0f : 0.8f;
        }
        for (std::size_t i = 0; i < kFrames; i += 8) {
            float single[8][2], gainSingle[8];
            for (int j = 0; j < 8; ++j) {
                single[j][0] = in[i + j][0];
                single[j][1] = in[i + j][1];
                one.tick(single[j], c.channels, ceiling[i + j], factor[i + j]);
                // Read straight after its own tick, so that the value belongs to frame j; the
                // wider forms hand back one gain per lane instead.
                gainSingle[j] = one.gainDb();
            }
            // The wider forms take rows per channel, [channel][frame], while tick takes one frame
            // with its channels side by side.
            float fours[2][4], gainFours[8];
            float eights[2][8], gainEights[8];
            // Filled from in, not from single, which tick has already overwritten with its output.
            for (int j = 0; j < 8; ++j)
                for (int k = 0; k < 2; ++k) eights[k][j] = in[i + j][k];
            // Two calls in a row cover the eight frames: half 1, lane 2 is frame i + 6. The second
            // call continues from the state the first one left.
            for (int half = 0; half < 2; ++half) {
                for (int j = 0; j < 4; ++j)
                    for (int k = 0; k < 2; ++k) fours[k][j] = in[i + 4 * half + j][k];
                four.tick4(fours, c.channels, &ceiling[i + 4 * half], &factor[i + 4 * half], gainFours + 4 * half);
                for (int j = 0; j < 4; ++j)
                    for (int k = 0; k < c.channels; ++k)
                        ASSERT_EQ(bits(fours[k][j]), bits(single[4 * half + j][k])) << "tick4, frame " << i + 4 * half + j;
            }
            eight.tick8(eights, c.channels, &ceiling[i], &factor[i], gainEights);
            for (int j = 0; j < 8; ++j) {
                // The gains of the fours are checked here, once both halves have filled gainFours.
                ASSERT_EQ(bits(gainFours[j]), bits(gainSingle[j])) << "frame " << i + j;
                ASSERT_EQ(bits(gainEights[j]), bits(gainSingle[j])) << "frame " << i + j;
                // Only the channels in use are compared; in the mono case the second row is loaded
                // but carries no expectation.
                for (int k = 0; k < c.channels; ++k)
                    ASSERT_EQ(bits(eights[k][j]), bits(single[j][k])) << "tick8, frame " << i + j;
            }
        }
    }
}

// Kernels chosen by prepare() while the baseline ones are forced or not.
struct BaselineKernels {
    // The switch is static, so it acts on every limiter prepared while this object lives. The
    // destructor sets false rather than the former value, so these scopes must not be nested: the
    // inner one would end the outer one's force.
    explicit BaselineKernels(bool on) { zul::modules::dyn::QorCleanLimiter::forceBaselineKernels(on); }
    ~BaselineKernels() { zul::modules::dyn::QorCleanLimiter::forceBaselineKernels(false); }
};

TEST(LimiterLanes, WideKernelsEqualBaselineKernels) {
    struct Case {
        int channels;
        bool truePeak;
        float rate;
        int frames;  // per call: 1, 4, 8 or 16
    };
    const Case cases[] = {{2, true, 48000.0f, 16}, {2, false, 48000.0f, 16}, {2, true, 44100.0f, 8},
                          {2, true, 96000.0f, 16}, {1, true, 48000.0f, 16},  {2, true, 48000.0f, 1},
                          {2, false, 96000.0f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, true peak " << c.truePeak << ", " << c.rate
                                        << " Hz, " << c.frames << " frames a call");
        zul::modules::dyn::QorCleanLimiter base, wide;
        {
            // Ends before wide is prepared, or both limiters would get the baseline kernels.
            const BaselineKernels force(true);
            base.prepare(c.rate, 0.0015f);
        }
        wide.prepare(c.rate, 0.0015f);
        // Checked after the force has ended, which shows that base keeps the kernels its prepare()
        // picked.
        ASSERT_FALSE(base.wideKernels());
        // Without wide kernels the loop would compare the baseline with itself. The skip leaves
        // the whole test, not just this case.
        if (!wide.wideKernels()) GTEST_SKIP() << "no AVX2 on this processor";
        Material material;
        constexpr int kFrames = 9600;
        std::vector<float> ceiling(kFrames), factor(kFrames);
        std::vector<std::array<float, 2>> in(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            in[i] = {material.next(i, 0), material.next(i, 1)};
            // Frame 3300 gets -0.1 - 0.004 * 300 = -1.3, and the glide ends near -2.5 before the
            // jump up to -1. It starts at frame 3000 = 187 * 16 + 8, in the middle of a tick16
            // call.
            ceiling[i] = i < 3000 ? -0.1f : i < 3600 ? -0.1f - 0.004f * static_cast<float>(i - 3000) : -1.0f;
            factor[i] = i % 1000 < 500 ? 1.0f : 0.8f;
        }
        // Takes 16 frames in place, in calls of c.frames, and leaves the audio in x and one gain
        // per frame in gainDb. Both limiters go through it, so only their kernels differ.
        const auto run = [&](zul::modules::dyn::QorCleanLimiter& lim, int at, float (*x)[16], float* gainDb) {
            // at moves in steps of 16, and 4800 = 300 * 16 is met exactly once per limiter. With a
            // kFrames whose half is no multiple of 16 this equality would never hold.
            if (at == kFrames / 2) lim.setTruePeak(!c.truePeak);  // a switch while running
            if (c.frames == 16) return lim.tick16(x, c.channels, &ceiling[at], &factor[at], gainDb);
            for (int j = 0; j < 16; j += c.frames) {
                float part[2][8];
                for (int k = 0; k < 2; ++k) std::memcpy(part[k], x[k] + j, sizeof(float) * c.frames);
                if (c.frames == 8) lim.tick8(part, c.channels, &ceiling[at + j], &factor[at + j], gainDb + j);
                else if (c.frames == 4) {
                    // tick4 expects rows of four and the rows of part are eight long, hence the
                    // copy there and back.
                    float four[2][4];
                    for (int k = 0; k < 2; ++k) std::memcpy(four[k], part[k], sizeof four[k]);
                    lim.tick4(four, c.channels, &ceiling[at + j], &factor[at + j], gainDb + j);
                    for (int k = 0; k < 2; ++k) std::memcpy(part[k], four[k], sizeof four[k]);
                } else {
                    // With one frame a call, j steps by 1 and only element 0 of each row is in
                    // use.
                    float frame[2] = {part[0][0], part[1][0]};
                    lim.tick(frame, c.channels, ceiling[at + j], factor[at + j]);
                    gainDb[j] = lim.gainDb();
                    part[0][0] = frame[0];
                    part[1][0] = frame[1];
                }
                for (int k = 0; k < 2; ++k) std::memcpy(x[k] + j, part[k], sizeof(float) * c.frames);
            }
        };
        for (int i = 0; i < kFrames; i += 16) {
            // One copy of the input for each limiter, since the ticks overwrite what they are
            // given.
            float x[2][2][16], gainDb[2][16];
            for (auto& one : x)
                for (int j = 0; j < 16; ++j)
                    for (int k = 0; k < 2; ++k) one[k][j] = in[i + j][k];
            run(base, i, x[0], gainDb[0]);
            run(wide, i, x[1], gainDb[1]);
            for (int j = 0; j < 16; ++j) {
                ASSERT_EQ(bits(gainDb[1][j]), bits(gainDb[0][j])) << "frame " << i + j;
                for (int k = 0; k < c.channels; ++k) ASSERT_EQ(bits(x[1][k][j]), bits(x[0][k][j])) << "frame " << i + j;
            }
        }
    }
}

TEST(LimiterLanes, ModuleWithWideKernelsWithinMinus100DbOfBaseline) {
    // Every preset, stereo and mono, blocks of 512 and of odd lengths, with
    // TRUE PEAK, AUTO -14 LUFS and CEILING moved while running.
    const auto render = [](bool baseline, int preset, unsigned rate, unsigned channels, bool oddBlocks) {
        auto m = zul::hosted<zul::modules::mst_limiter::Limqor>();
        const auto& params = m->params();
        // Meters are passed over, so a name shared with one still finds the control. An unknown
        // name records a failure and returns 0; the render goes on, but the test fails.
        const auto index = [&](const char* name) {
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i].name == name && !params[i].isMeter) return static_cast<int>(i);
            ADD_FAILURE() << name;
            return 0;
        };
        // Preset -1 leaves the module at its own defaults.
        if (preset >= 0) {
            const auto& values = m->presets()[static_cast<std::size_t>(preset)].values;
            for (std::size_t i = 0; i < params.size() && i < values.size(); ++i)
                if (!params[i].isMeter && !params[i].noPreset) m->setParam(static_cast<int>(i), values[i]);
        }
        {
            // The force must be in place while prepare() picks the kernels; the processing below
            // runs after it has ended.
            const BaselineKernels force(baseline);
            m->prepare(rate, 4096, channels);
        }
        // Created anew in each render, so the baseline and the wide one hear the same samples.
        Material material;
        std::vector<std::vector<float>> x(channels, std::vector<float>(rate / 2));
        for (std::size_t i = 0; i < x[0].size(); ++i)
            for (unsigned k = 0; k < channels; ++k) x[k][i] = 0.7f * material.next(i, static_cast<int>(k));
        // Six lengths, 932 frames a round, all within the 4096 the module is prepared for.
        const unsigned odd[] = {512, 17, 1, 333, 64, 5};
        std::size_t done = 0;
        for (int block = 0; done < x[0].size(); ++block) {
            // The last block is cut to what is left: at 48 kHz, 24000 frames make 46 blocks of 512
            // and one of 448. That is enough to reach the change at block 40; a much shorter
            // signal would miss it.
            const unsigned n = static_cast<unsigned>(
                std::min<std::size_t>(oddBlocks ? odd[block % std::size(odd)] : 512, x[0].size() - done));
            // One minus the value flips a 0/1 switch whichever way the preset left it.
            if (block == 20) m->setParam(index("TRUE PEAK"), 1.0f - m->param(index("TRUE PEAK")));
            if (block == 30) m->setParam(index("CEILING"), -1.5f);
            if (block == 40) m->setParam(index("AUTO -14 LUFS"), 1.0f - m->param(index("AUTO -14 LUFS")));
            float* io[2] = {x[0].data() + done, channels > 1 ? x[1].data() + done : nullptr};
            const zul::FlushToZeroScope ftz;
            m->process(io, io, channels, n);
            done += n;
        }
        return x;
    };
    const int presets = static_cast<int>(zul::hosted<zul::modules::mst_limiter::Limqor>()->presets().size());
    for (int p = -1; p < presets; ++p)
        for (const auto& [rate, channels, odd] : {std::tuple{48000u, 2u, false}, std::tuple{96000u, 2u, true},
                                                  std::tuple{44100u, 1u, true}}) {
            SCOPED_TRACE(testing::Message() << "preset " << p << ", " << rate << " Hz, " << channels << " channels");
            const auto base = render(true, p, rate, channels, odd);
            const auto wide = render(false, p, rate, channels, odd);
            double diff = 0.0, energy = 0.0;
            for (unsigned k = 0; k < channels; ++k)
                for (std::size_t i = 0; i < base[k].size(); ++i) {
                    const double d = static_cast<double>(wide[k][i]) - base[k][i];
                    diff += d * d;
                    energy += static_cast<double>(base[k][i]) * base[k][i];
                }
            // Two silent renders would agree trivially, so the baseline has to carry some signal.
            ASSERT_GT(energy, 0.0);
            // Both sums are energies over all channels, so a ratio of 1e-10 is 10 * log10(1e-10) =
            // -100 dB. Identical renders give 0 and pass; the logarithm is only evaluated for the
            // message of a failure.
            EXPECT_LE(diff, energy * 1e-10) << 10.0 * std::log10(diff / energy) << " dB";
        }
}

TEST(LimiterLanes, KWeightingPairEqualsOneWeightingPerChannel) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        zul::modules::dyn::KWeightingPair pair;
        zul::dsp::KWeighting left, right;
        pair.design(rate);
        // The pair's design() takes no fit, so the references must name the one it equals; another
        // fit would have other coefficients and break the bitwise match.
        left.design(rate, zul::dsp::KWeighting::Fit::Loudness);
        right.design(rate, zul::dsp::KWeighting::Fit::Loudness);
        Material material;
        for (std::size_t i = 0; i < 6000; ++i) {
            const float x0 = material.next(i, 0), x1 = material.next(i, 1);
            // Mono stretches step the left channel alone; the right one's state waits.
            if (i % 1500 < 200) {
                ASSERT_EQ(bits(pair.run0(x0)), bits(left.run(x0))) << rate << " Hz, frame " << i;
                // right is not stepped here either. Both right-hand states must come out of the
                // stretch as they went in, or frame 200, the first stereo one, would already
                // differ.
                continue;
            }
            float z0, z1;
            pair.run(x0, x1, z0, z1);
            ASSERT_EQ(bits(z0), bits(left.run(x0))) << rate << " Hz, frame " << i;
            ASSERT_EQ(bits(z1), bits(right.run(x1))) << rate << " Hz, frame " << i;
        }
    }
}

// The chunked and the sample-by-sample forms keep their state from chunk to chunk, so an error in
// one chunk's bookkeeping also shows in the chunks after it.
TEST(LimiterLanes, ChunkedDelayAndMeanEqualSampleBySample) {
    for (int length : {1, 3, 24, 158}) {
        zul::modules::dyn::BlockDelay delay;
        zul::modules::dyn::BlockMean mean;
        zul::modules::dyn::DelayLine referenceDelay;
        zul::modules::dyn::RunningMean referenceMean;
        delay.resize(length);
        mean.resize(length);
        referenceDelay.resize(length);
        referenceMean.resize(length);
        Material material;
        std::size_t i = 0;
        // Chunks shorter and longer than the delay, and one of nothing.
        for (int chunk : {1, 7, 64, 0, 200, 5, 64, 64, 3}) {
            // One element more than the chunk, so that even the empty chunk has a real buffer to
            // point to. The spare sample is drawn but not passed on.
            std::vector<float> in(static_cast<std::size_t>(chunk) + 1), delayed(in.size()), meaned(in.size());
            for (float& v : in) v = material.next(i, 0);
            delay.run(in.data(), delayed.data(), chunk);
            mean.run(in.data(), meaned.data(), chunk);
            // For the empty chunk nothing is compared here; that it left the state alone shows in
            // the 200 samples that follow.
            for (int j = 0; j < chunk; ++j, ++i) {
                ASSERT_EQ(bits(delayed[j]), bits(referenceDelay.tick(in[j]))) << "length " << length << ", sample " << i;
                ASSERT_EQ(bits(meaned[j]), bits(referenceMean.tick(in[j]))) << "length " << length << ", sample " << i;
            }
        }
        // In place, as the limiter delays its input.
        std::vector<float> buffer(50);
        for (float& v : buffer) v = material.next(i, 1);
        std::vector<float> expected(buffer.size());
        // Has to come before the in-place run, which overwrites the samples the reference needs.
        for (std::size_t j = 0; j < buffer.size(); ++j) expected[j] = referenceDelay.tick(buffer[j]);
        // With length 24, later outputs are earlier samples of this same buffer, which must be
        // saved before they are overwritten; with 158, all 50 outputs come from the history of the
        // chunks above.
        delay.run(buffer.data(), buffer.data(), static_cast<int>(buffer.size()));
        for (std::size_t j = 0; j < buffer.size(); ++j) ASSERT_EQ(bits(buffer[j]), bits(expected[j]));
    }
}

}  // namespace
