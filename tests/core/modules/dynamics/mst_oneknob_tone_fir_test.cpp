// The one-knob master's batched tone FIR against the oversampler's own
// four-frame kernels, and its AVX2 sums against the baseline ones: bit for bit.
#include "core/modules/dynamics/mst_oneknob_tone_fir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/engine/hosted.h"
#include "core/modules/dynamics/mst_oneknob.h"

namespace zul::test::mst_oneknob_tone_fir {
namespace {

using Os = zul::dsp::FirOversamplerT<96, 945, 900>;

// Compares representations, not values: unlike ==, this tells -0.0f from 0.0f and accepts a NaN
// that has identical bits.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Restores the kernel choice however a test ends.
struct KernelChoice {
    // The flag outlives the object and the destructor writes false instead of the earlier value,
    // so scopes must not be nested.
    explicit KernelChoice(bool baseline) { zul::modules::mst_oneknob::dsp::tonefir::forceBaseline = baseline; }
    ~KernelChoice() { zul::modules::mst_oneknob::dsp::tonefir::forceBaseline = false; }
};

// Both pairs must arrive with equal filter state. Each call moves them on by 4 * G frames and
// leaves that state for the next call.
template <int G>
void compareFours(std::mt19937& rng, Os (&ref)[2], Os (&pair)[2], int rounds) {
    std::uniform_real_distribution<float> u(-1.5f, 1.5f);
    for (int round = 0; round < rounds; ++round) {
        float x[G][2][4], sub[G][2][8];
        // Rounds 3, 10, 17 and so on feed silence, so the output then comes only from the history
        // of earlier rounds.
        for (auto& four : x)
            for (auto& ch : four)
                for (float& v : ch) v = round % 7 == 3 ? 0.0f : u(rng);
        // The downsampler gets its own noise instead of the upsampler's output, so a mismatch in
        // one direction cannot cause one in the other.
        for (auto& four : sub)
            for (auto& ch : four)
                for (float& v : ch) v = u(rng);
        float up[G][2][8], down[G][2][4];
        zul::modules::mst_oneknob::dsp::tonefir::up<G>(pair[0], pair[1], x, up);
        zul::modules::mst_oneknob::dsp::tonefir::down<G>(pair[0], pair[1], sub, down);
        // The reference must take the fours in ascending order, because each call advances its
        // history. A failed assertion returns from this helper only; the caller goes on with the
        // pairs out of step, so the first failure is the one to read.
        for (int g = 0; g < G; ++g) {
            float refUp[2][8], refDown[2][4];
            Os::up4Pair(ref[0], ref[1], x[g][0], x[g][1], refUp[0], refUp[1]);
            Os::down4Pair(ref[0], ref[1], sub[g][0], sub[g][1], refDown[0], refDown[1]);
            for (int c = 0; c < 2; ++c) {
                for (int k = 0; k < 8; ++k)
                    ASSERT_TRUE(sameBits(up[g][c][k], refUp[c][k]))
                        << "G " << G << " round " << round << " four " << g << " channel " << c << " up " << k;
                for (int k = 0; k < 4; ++k)
                    ASSERT_TRUE(sameBits(down[g][c][k], refDown[c][k]))
                        << "G " << G << " round " << round << " four " << g << " channel " << c << " down " << k;
            }
        }
    }
}

TEST(Qor1ToneFir, BatchedFoursMatchTheFourFrameKernelsOnEitherPath) {
    for (bool baseline : {false, true}) {
        KernelChoice choice(baseline);
        Os ref[2], pair[2];
        for (Os* o : {&ref[0], &ref[1], &pair[0], &pair[1]}) o->design(2);
        ASSERT_TRUE(zul::modules::mst_oneknob::dsp::tonefir::batches(pair[0], pair[1], 4));
        // The same seed gives both paths the same input: 160 + 640 + 320 + 480 + 320 = 1920 frames
        // each.
        std::mt19937 rng(7);
        // Enough rounds for the histories and rings to wrap several times, with
        // each batch size following the others.
        compareFours<1>(rng, ref, pair, 40);
        compareFours<4>(rng, ref, pair, 40);
        compareFours<2>(rng, ref, pair, 40);
        compareFours<3>(rng, ref, pair, 40);
        compareFours<4>(rng, ref, pair, 20);
    }
}

// The whole module with the tone stage busy and its controls moving, in
// blocks of several lengths: the same output on the AVX2 and the baseline path.
TEST(Qor1ToneFir, ModuleOutputIsTheSameOnEitherPath) {
    std::vector<float> outputs[2][2];
    for (int path = 0; path < 2; ++path) {
        // Set before the module is created, so construction, prepare and processing all run under
        // the same choice.
        KernelChoice choice(path == 1);
        auto m = zul::hosted<zul::modules::mst_oneknob::Qor1>();
        const auto& ps = m->params();
        // A name that matches no parameter is silently ignored.
        const auto set = [&](const char* name, float v) {
            for (std::size_t i = 0; i < ps.size(); ++i)
                if (ps[i].name == name) m->setParam(int(i), v);
        };
        set("AIR", 4.0f);
        set("FOCUS", -3.0f);
        set("BASS PUNCH", 2.0f);
        set("PUSH", 10.0f);
        set("TRANSIENT", 3.0f);
        m->prepare(48000.0, 1024, 2);
        m->reset();
        // Reseeded for each path, since the buffers hold the input first and are then overwritten
        // in place.
        std::mt19937 rng(11);
        std::normal_distribution<float> nd(0.0f, 0.3f);
        const std::size_t frames = 24000;
        for (auto& ch : outputs[path]) ch.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            outputs[path][0][i] = nd(rng);
            outputs[path][1][i] = 0.5f * outputs[path][0][i] + nd(rng);
        }
        // No length may exceed the 1024 frames given to prepare. One cycle is 1597 frames, so 15
        // cycles reach 23955 and the last block is cut to 45.
        const unsigned blocks[] = {512, 17, 1, 1000, 64, 3};
        std::size_t pos = 0;
        for (int b = 0; pos < frames; ++b) {
            // Takes effect at the first block starting at or after frame 12000, which is frame
            // 12709; later blocks repeat the same value.
            if (pos >= frames / 2) set("FOCUS FREQ", 3000.0f);
            const unsigned n = unsigned(std::min<std::size_t>(blocks[b % 6], frames - pos));
            float* io[2] = {outputs[path][0].data() + pos, outputs[path][1].data() + pos};
            m->process(io, io, 2, n);
            pos += n;
        }
    }
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < outputs[0][c].size(); ++i)
            ASSERT_TRUE(sameBits(outputs[0][c][i], outputs[1][c][i])) << "channel " << c << " frame " << i;
}

}  // namespace
}  // namespace zul::test::mst_oneknob_tone_fir
