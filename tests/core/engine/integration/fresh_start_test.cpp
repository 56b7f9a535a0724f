// What a host's instance does from its first frame: with the host's values
// on its controls (not the design's), the first render after instantiate is
// the one every later render after activate gives, and silence in gives
// silence out, with no thump while filters and DC blockers settle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"

namespace zul::test::fresh_start {
namespace {

using zul::Engine;

constexpr double kRate = 48000.0;

Engine& built(Engine& engine, const std::string& key) {
    zul::ChainSetup setup;
    setup.slots.push_back({key, "", true, {}});
    engine.build(setup, zul::makeModule);
    return engine;
}

// Noise in -0.3..0.3 (xorshift32) and a 200 Hz tone, so that every kind of
// module has something to work on.
std::vector<float> signal(std::size_t n) {
    std::vector<float> x(n);
    std::uint32_t s = 2463534242u;
    for (std::size_t i = 0; i < n; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        x[i] = 0.3f * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f) +
               0.3f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 200.0 * static_cast<double>(i) / kRate));
    }
    return x;
}

// The left output of `in` through the engine in blocks of 256, reading the
// controls from `values` as a plug-in's run() does.
std::vector<float> render(Engine& engine, const std::vector<float>& in, std::vector<float>& values) {
    std::vector<float> left = in, right = in;
    for (std::size_t done = 0; done < in.size(); done += 256) {
        const auto n = static_cast<unsigned>(std::min<std::size_t>(256, in.size() - done));
        float* io[2] = {left.data() + done, right.data() + done};
        const zul::FlushToZeroScope ftz;
        engine.process(io, io, 2, 2, n, values.data(), values.data());
    }
    return left;
}

// Values a host restores from a session, away from every default: knobs
// at 70 % of their range (or 30 % when the default sits there), lists one
// step on, the chain's output 3 dB up and the mix at 80 %.
std::vector<float> hostValues(const Engine& engine) {
    std::vector<float> v;
    for (const zul::FlatParam& p : engine.params()) {
        float x = p.def;
        if (!p.isMeter && p.slot >= 0 && p.index >= 0) {
            if (!p.labels.empty()) {
                x = std::fmod(p.def + 1.0f, p.max + 1.0f);
            } else {
                x = p.min + 0.7f * (p.max - p.min);
                if (std::fabs(x - p.def) < 0.05f * (p.max - p.min)) x = p.min + 0.3f * (p.max - p.min);
            }
        }
        v.push_back(x);
    }
    v[zul::kGlobalOutput] = 3.0f;
    v[zul::kGlobalMix] = 80.0f;
    return v;
}

// A host instantiates (the engine is built from the design and prepared),
// sets its ports before activating (a reset with the ports' values) or
// after it (the first block brings them), and renders; later it activates
// again and renders the same input. Both renders are the same for every
// catalogue module either way: no smoother glides from the design's values
// on the first.
TEST(FreshStart, FirstRenderAfterInstantiateIsTheOneEveryActivateGives) {
    const std::vector<float> in = signal(static_cast<std::size_t>(0.5 * kRate));
    for (const bool portsFirst : {true, false}) {
        int compared = 0;
        for (const zul::ModuleType& type : zul::moduleTypes()) {
            Engine engine;
            if (built(engine, type.key).slots().empty()) continue;
            engine.prepare(kRate, 256, 2);
            std::vector<float> values = hostValues(engine);
            engine.reset(portsFirst ? values.data() : nullptr);
            const std::vector<float> first = render(engine, in, values);
            engine.reset(values.data());
            const std::vector<float> later = render(engine, in, values);
            float largest = 0.0f;
            for (std::size_t i = 0; i < in.size(); ++i) largest = std::max(largest, std::fabs(first[i] - later[i]));
            EXPECT_EQ(largest, 0.0f) << type.key << (portsFirst ? ", ports set before activate" : ", ports set after");
            ++compared;
        }
        EXPECT_EQ(compared, 92);
    }
}

// Silence into a fresh instance at its defaults gives silence: nothing
// above -100 dBFS in the first half second. The modules that make a sound
// of their own by design (hiss, noise, crackle) are left out.
TEST(FreshStart, SilenceInGivesSilenceOutFromTheFirstFrame) {
    const std::vector<std::string> noisy = {"SAT_LOFI", "SAT_TAPE", "DLY_TAPE"};
    for (const zul::ModuleType& type : zul::moduleTypes()) {
        if (std::find(noisy.begin(), noisy.end(), type.key) != noisy.end()) continue;
        Engine engine;
        if (built(engine, type.key).slots().empty()) continue;
        engine.prepare(kRate, 256, 2);
        std::vector<float> values;
        for (const zul::FlatParam& p : engine.params()) values.push_back(p.def);
        const std::vector<float> out = render(engine, std::vector<float>(static_cast<std::size_t>(0.5 * kRate)), values);
        float peak = 0.0f;
        for (float y : out) peak = std::max(peak, std::fabs(y));
        EXPECT_LT(peak, 1e-5f) << type.key;
    }
}

}  // namespace
}  // namespace zul::test::fresh_start
