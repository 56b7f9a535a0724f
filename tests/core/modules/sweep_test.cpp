// One sweep over every module the catalogue can make: every factory preset in
// mono and stereo at 44.1, 48 and 96 kHz, fed silence, hot noise and DC, then
// NaN and infinite parameter values. Outputs and meters must stay finite and
// bounded, and the render-thread calls must not allocate. It covers every key
// with a factory, so it grows by itself as module classes land.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/flush_to_zero.h"
#include "core/modules/factories.h"
#include "tests/support/alloc_counter.h"

namespace zul {
namespace {

constexpr unsigned kMaxFrames = 4096;  // what the engine prepares for
constexpr unsigned kBlock = 512;
constexpr unsigned kOddBlock = 129;  // a block shorter than the usual, of odd length
constexpr float kBound = 1000.0f;    // +60 dBFS: far beyond any sound module, short of a blow-up
constexpr float kHotNoise = 2.0f;    // +6 dBFS peaks
constexpr float kDc = 1.0f;

enum class Input { Silence, Noise, Dc };

const char* inputName(Input in) {
    switch (in) {
        case Input::Silence:
            return "silence";
        case Input::Noise:
            return "hot noise";
        case Input::Dc:
            return "DC";
    }
    return "?";
}

// Drives one prepared module block by block as the engine's render thread does
// and keeps the first fault it sees.
class Driver {
public:
    Driver(Module& m, unsigned channels) : module(m), chans(channels) {
        for (auto& c : buffers) c.assign(kMaxFrames, 0.0f);
    }

    // Fills the buffers with `in`, processes them in place, and checks what comes out.
    void block(Input in, unsigned frames, const char* stage) {
        for (unsigned c = 0; c < chans; ++c)
            for (unsigned i = 0; i < frames; ++i) buffers[c][i] = sample(in);
        float* ptr[2] = {buffers[0].data(), buffers[1].data()};
        std::size_t allocations;
        {
            FlushToZeroScope ftz;
            test::AllocationScope scope;
            module.process(ptr, ptr, chans, frames);
            latency = module.latencySeconds();
            allocations = scope.count();
        }
        if (allocations && !allocFault) allocFault = stage;
        for (unsigned c = 0; c < chans && !signalFault; ++c)
            for (unsigned i = 0; i < frames; ++i)
                if (!(std::fabs(buffers[c][i]) < kBound)) {
                    signalFault = stage;
                    badSample = buffers[c][i];
                    badInput = in;
                    break;
                }
        checkValues(stage);
    }

    // Every parameter value, meters included, must be finite after any call.
    void checkValues(const char* stage) {
        const auto& params = module.params();
        for (int i = 0; i < static_cast<int>(params.size()) && !valueFault; ++i)
            if (!std::isfinite(module.param(i))) {
                valueFault = stage;
                badParam = params[i].name;
            }
    }

    // setParam for every parameter, counting allocations as a render-thread call.
    template <class ValueOf>
    void setAll(ValueOf valueOf, const char* stage) {
        const int n = static_cast<int>(module.params().size());
        test::AllocationScope scope;
        for (int i = 0; i < n; ++i) module.setParam(i, valueOf(i));
        if (scope.count() && !allocFault) allocFault = stage;
    }

    void reset(const char* stage) {
        test::AllocationScope scope;
        module.reset();
        if (scope.count() && !allocFault) allocFault = stage;
    }

    Module& module;
    unsigned chans;
    std::array<std::vector<float>, 2> buffers;
    std::uint32_t noise = 0x9E3779B9u;
    double latency = 0.0;
    const char* allocFault = nullptr;
    const char* signalFault = nullptr;
    const char* valueFault = nullptr;
    float badSample = 0.0f;
    Input badInput = Input::Silence;
    std::string badParam;

private:
    float sample(Input in) {
        switch (in) {
            case Input::Silence:
                return 0.0f;
            case Input::Dc:
                return kDc;
            case Input::Noise:
                noise ^= noise << 13;  // xorshift32
                noise ^= noise >> 17;
                noise ^= noise << 5;
                return kHotNoise * (static_cast<float>(noise) / 2147483648.0f - 1.0f);
        }
        return 0.0f;
    }
};

// The three inputs, one block each, the DC block of odd length.
void feed(Driver& d, const char* stage) {
    d.block(Input::Silence, kBlock, stage);
    d.block(Input::Noise, kBlock, stage);
    d.block(Input::Noise, kBlock, stage);
    d.block(Input::Dc, kOddBlock, stage);
}

// Catalogue keys that a factory makes a module for, in display order.
std::vector<std::string> keysWithModules() {
    std::vector<std::string> keys;
    for (const ModuleType& t : moduleTypes())
        if (makeModule(t.key)) keys.push_back(t.key);
    return keys;
}

class Sweep : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        type = findModuleType(GetParam());
        ASSERT_NE(type, nullptr);
    }
    const ModuleType* type = nullptr;
};

TEST_P(Sweep, DefaultControlsNameParameters) {
    const auto m = makeModule(type->key);
    std::set<std::string> names;
    for (const ParamInfo& p : m->params()) names.insert(p.name);
    for (const std::string& control : type->controls) EXPECT_TRUE(names.count(control)) << control;
}

TEST_P(Sweep, DeclarationsAreSound) {
    const auto m = makeModule(type->key);
    const auto& params = m->params();
    const int n = static_cast<int>(params.size());
    // Names are unique among controls and among meters; a control and a meter
    // may share one (the drive pedals' "LEVEL" knob and "LEVEL" meter), since
    // lookups by name say which kind they want.
    std::set<std::pair<bool, std::string>> names;
    for (const ParamInfo& p : params) {
        EXPECT_TRUE(names.insert({p.isMeter, p.name}).second) << "repeated parameter " << p.name;
        EXPECT_TRUE(std::isfinite(p.min) && std::isfinite(p.max) && std::isfinite(p.def)) << p.name;
        EXPECT_LE(p.min, p.max) << p.name;
        EXPECT_TRUE(p.def >= p.min && p.def <= p.max) << p.name;
    }
    for (const PresetInfo& pr : m->presets()) EXPECT_LE(pr.values.size(), params.size()) << pr.name;
    for (const int i : {m->lockTarget(), m->lockSwitch()}) EXPECT_TRUE(i == -1 || (i >= 0 && i < n)) << i;
}

struct Config {
    double rate;
    unsigned channels;
};

TEST_P(Sweep, StaysFiniteAndAllocatesNothing) {
    for (const Config cfg :
         {Config{44100, 1}, Config{44100, 2}, Config{48000, 1}, Config{48000, 2}, Config{96000, 1}, Config{96000, 2}}) {
        SCOPED_TRACE(testing::Message() << cfg.rate << " Hz, " << cfg.channels << " ch");
        const auto m = makeModule(type->key);
        m->setTempo(120.0);
        m->setOffline(false);
        m->prepare(cfg.rate, kMaxFrames, cfg.channels);
        m->reset();
        Driver d(*m, cfg.channels);
        d.checkValues("after prepare");

        feed(d, "defaults");
        const auto& params = m->params();
        for (const PresetInfo& preset : m->presets()) {
            // Recall as the engine does: preset values, skipping meters and noPreset entries.
            d.setAll(
                [&](int i) {
                    const bool skip =
                        i >= static_cast<int>(preset.values.size()) || params[i].isMeter || params[i].noPreset;
                    return skip ? m->param(i) : preset.values[i];
                },
                "preset recall");
            feed(d, preset.name.c_str());
        }
        d.reset("reset");
        for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()}) {
            d.setAll([bad](int) { return bad; }, "non-finite values");
            d.checkValues("non-finite values");
            feed(d, "non-finite values");
        }
        d.block(Input::Silence, kBlock, "tail");

        EXPECT_FALSE(d.allocFault) << "allocates in " << d.allocFault;
        EXPECT_FALSE(d.signalFault) << "output " << d.badSample << " on " << inputName(d.badInput) << " in "
                                    << d.signalFault;
        EXPECT_FALSE(d.valueFault) << d.badParam << " not finite in " << d.valueFault;
        EXPECT_TRUE(std::isfinite(d.latency) && d.latency >= 0.0) << d.latency;
        EXPECT_TRUE(std::isfinite(m->tailSeconds()) && m->tailSeconds() >= 0.0) << m->tailSeconds();
        if (HasFailure()) return;  // one configuration's report is enough
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Sweep, testing::ValuesIn(keysWithModules()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace zul
