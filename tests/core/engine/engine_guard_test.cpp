// What the engine lets into its chain: NaN, infinities and wild values from
// the host never reach a module, and a module that blows up is cleared before
// its output reaches the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/engine/engine.h"
#include "core/engine/flush_to_zero.h"
#include "core/engine/signal_guard.h"
#include "tests/core/engine/probe_module.h"

namespace {

using zul::ChainSetup;
using zul::Engine;
namespace guard = zul::guard;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr unsigned kLimiterDelay = 71;  // the safety limiter's at 48 kHz

TEST(SignalGuard, AdmitsValuesWithinTheLimitAndZeroesTheRest) {
    const struct {
        float value;
        bool kept;
    } cases[] = {
        {0.0f, true},       {-0.0f, true},  {0.5f, true},   {-1000.0f, true}, {1000.0f, true},
        {1000.001f, false}, {-2e3f, false}, {1e30f, false}, {kNaN, false},    {kInf, false},
        {-kInf, false},     {1e-40f, true},  // a denormal is a small number, not a fault
    };
    // Every position of blocks short and long enough for the four-wide body and the tail.
    for (const auto& c : cases)
        for (unsigned n = 1; n <= 11; ++n)
            for (unsigned k = 0; k < n; ++k) {
                SCOPED_TRACE(testing::Message() << c.value << " at " << k << " of " << n);
                std::vector<float> x(n, 0.25f);
                x[k] = c.value;
                EXPECT_EQ(guard::within(x.data(), n, guard::kInputLimit), c.kept);
                std::vector<float> y(n, 7.0f);
                guard::admit(y.data(), x.data(), n, guard::kInputLimit);
                for (unsigned i = 0; i < n; ++i) {
                    const float expected = i != k ? 0.25f : c.kept ? c.value : 0.0f;
                    ASSERT_EQ(y[i], expected) << i;
                }
                float* channels[2] = {x.data(), y.data()};
                EXPECT_EQ(guard::scrub(channels, 2, n, guard::kInputLimit), !c.kept);
                EXPECT_EQ(x, y);  // in place, the same
            }
}

// Passes its input on times GAIN; keeps the largest magnitude it was handed
// (NaN once it saw one). Armed, it turns into a broken module: from frame
// `at` of the next block on it outputs `fault` until it is reset.
class Faulty : public zul::test::ProbeModule {
public:
    void process(const float* const* in, float* const* out, unsigned channels, unsigned frames) override {
        for (unsigned c = 0; c < channels; ++c)
            for (unsigned i = 0; i < frames; ++i) {
                const float v = in[c][i];
                if (!(std::fabs(v) <= largestIn)) largestIn = std::isnan(v) ? kNaN : std::max(largestIn, std::fabs(v));
            }
        ProbeModule::process(in, out, channels, frames);
        if (armed) {
            broken = true;
            armed = false;
        } else {
            at = 0;
        }
        if (broken)
            for (unsigned c = 0; c < channels; ++c) std::fill(out[c] + std::min(at, frames), out[c] + frames, fault);
    }
    void reset() override {
        ProbeModule::reset();
        broken = false;
    }

    float largestIn = 0.0f;
    bool armed = false;
    bool broken = false;
    unsigned at = 0;
    float fault = 0.0f;
};

// Two Faulty modules in a row, AUTO GAIN off, full wet.
struct FaultyChain {
    explicit FaultyChain(float mix = 100.0f) {
        ChainSetup setup;
        setup.slots = {zul::test::slotSpec("A"), zul::test::slotSpec("B")};
        setup.mix = mix;
        engine.build(setup, [](std::string_view) { return std::make_unique<Faulty>(); });
        engine.prepare(48000.0, 512, 2);
    }
    Faulty& slot(std::size_t i) { return static_cast<Faulty&>(*engine.slots()[i].module); }
    // One block of `in` on both channels, in place.
    std::vector<float> block(std::vector<float> x) {
        std::vector<float> right = x;
        float* io[2] = {x.data(), right.data()};
        const zul::FlushToZeroScope ftz;
        engine.process(io, io, 2, 2, static_cast<unsigned>(x.size()));
        EXPECT_EQ(x, right);
        return x;
    }
    Engine engine;
};

// n samples rising by 0.001 from `from`.
std::vector<float> slope(std::size_t n, float from) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = from + 0.001f * static_cast<float>(i);
    return x;
}

bool allFinite(const std::vector<float>& x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

TEST(EngineGuard, WhatTheHostSendsBeyondTheLimitBecomesSilenceBeforeAnyModule) {
    const float bad[] = {kNaN, kInf, -kInf, 1e30f, -1e30f, -1001.0f};
    for (const float mix : {100.0f, 50.0f}) {  // the dry path takes the same input
        for (const float value : bad) {
            SCOPED_TRACE(testing::Message() << value << ", mix " << mix);
            FaultyChain rig(mix);
            std::vector<float> in = slope(512, -0.2f);
            in[100] = value;
            in[101] = value;
            const std::vector<float> out = rig.block(in);
            const std::vector<float> next = rig.block(slope(512, 0.1f));
            ASSERT_TRUE(allFinite(out));
            ASSERT_TRUE(allFinite(next));
            EXPECT_LE(rig.slot(0).largestIn, 0.612f);  // the slopes' largest, nothing else
            EXPECT_LE(rig.slot(1).largestIn, 0.612f);
            // The two samples leave as silence, the limiter's delay later; the rest untouched.
            in[100] = in[101] = 0.0f;
            for (std::size_t t = kLimiterDelay; t < 512; ++t) ASSERT_EQ(out[t], in[t - kLimiterDelay]) << t;
            for (int i = 0; i < rig.engine.paramCount(); ++i) ASSERT_TRUE(std::isfinite(rig.engine.value(i))) << i;
        }
    }
}

TEST(EngineGuard, AModuleThatBlowsUpIsResetAndTheNextNeverSeesIt) {
    const struct {
        float fault;
        bool blowUp;
    } cases[] = {{kNaN, true}, {kInf, true},   {-kInf, true},
                 {2e8f, true}, {-1e30f, true}, {5e7f, false}};  // loud, but short of a blow-up: handed on as it is
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        FaultyChain rig;
        rig.block(slope(512, -0.2f));
        Faulty& first = rig.slot(0);
        const int resets = first.resets;
        first.armed = true;
        first.at = 300;
        first.fault = c.fault;
        std::vector<float> out = rig.block(slope(512, -0.2f));
        ASSERT_TRUE(allFinite(out));
        EXPECT_EQ(first.resets, resets + (c.blowUp ? 1 : 0));
        EXPECT_FALSE(first.broken && c.blowUp);
        if (!c.blowUp) continue;
        EXPECT_LE(rig.slot(1).largestIn, 0.312f);  // the slope's largest: nothing of the fault
        // What it handed on became silence; what it gave before stays.
        EXPECT_EQ(out[299 + kLimiterDelay], -0.2f + 0.001f * 299);
        EXPECT_EQ(out[300 + kLimiterDelay], 0.0f);
        // The next block is the module's clean output again (its delay line
        // cleared by the reset).
        const std::vector<float> in = slope(512, 0.1f);
        out = rig.block(in);
        ASSERT_TRUE(allFinite(out));
        for (std::size_t t = kLimiterDelay; t < 512; ++t) ASSERT_EQ(out[t], in[t - kLimiterDelay]) << t;
        EXPECT_EQ(first.resets, resets + 1);
    }
}

}  // namespace
