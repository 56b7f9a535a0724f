/*
 * Checks the host-facing wrapper around an engine: reading and writing values by index, forwarding
 * preset operations to closures, and sharing ownership of the engine. The engine is built but
 * neither prepared nor run, so meters still show their initial values and a changed value can come
 * only from the wrapper's own calls.
 */
#include "core/engine/engine_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "tests/core/engine/probe_module.h"

namespace {

using zul::test::ProbeModule;
using zul::test::probeMaker;
using zul::test::slotSpec;

// Mix is set to 80 so that a test can tell a preserved value from a default or a clamped one.
std::shared_ptr<zul::Engine> builtEngine() {
    zul::ChainSetup setup;
    setup.mix = 80.0f;
    setup.slots = {slotSpec("FILTER", "F")};
    auto engine = std::make_shared<zul::Engine>();
    engine->build(setup, probeMaker());
    return engine;
}

TEST(EngineHost, GetReadsLiveValuesAndZeroOutsideTheList) {
    EngineHost host(builtEngine());
    const int size = host.engine->paramCount();
    EXPECT_EQ(host.get(zul::kGlobalMix), 80.0f);
    EXPECT_EQ(host.get(zul::kGlobalInLevel), -60.0f);
    EXPECT_EQ(host.get(-1), 0.0f);
    EXPECT_EQ(host.get(size), 0.0f);

    // A host without an engine answers reads with zero and drops writes, even for indices that a
    // real list would contain.
    EngineHost empty;
    for (int i : {-1, 0, 2, 100}) EXPECT_EQ(empty.get(i), 0.0f);
    empty.set(0, 3.0f);  // nothing to write into
}

TEST(EngineHost, SetSanitisesAndIgnoresMetersAndBadIndices) {
    EngineHost host(builtEngine());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first slot's on-switch sits at index 7, so its module's parameters start at 8.
    const int gain = 8 + ProbeModule::kGain;
    const int echo = 8 + ProbeModule::kEcho;
    // The rows run in order on one host. Finite values are clamped (30 becomes 24), while NaN and
    // infinity leave the old value: mix stays 80, and output stays 0 instead of going to its lower
    // bound.
    const struct {
        int index;
        float written;
        float stored;
    } cases[] = {
        {zul::kGlobalInput, 30.0f, 24.0f},      {zul::kGlobalInput, -30.0f, -24.0f},
        {zul::kGlobalMix, nan, 80.0f},          {zul::kGlobalOutput, -inf, 0.0f},
        {zul::kGlobalInLevel, 0.0f, -60.0f},    {echo, 5.0f, -1.0f},
        {gain, 1.25f, 1.25f},                   {7, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        host.set(c.index, c.written);
        EXPECT_EQ(host.get(c.index), c.stored) << "index " << c.index << " value " << c.written;
    }
    const int size = host.engine->paramCount();
    host.set(-1, 1.0f);
    host.set(size, 1.0f);
    for (int i = 0; i < size; ++i) EXPECT_TRUE(std::isfinite(host.get(i)));
}

TEST(EngineHost, WithoutClosuresThereAreNoPresets) {
    EngineHost host(builtEngine());
    EXPECT_EQ(host.presetCount(), 0);
    EXPECT_EQ(host.presetName(0), "");
    EXPECT_EQ(host.currentPresetName(), "");
    EXPECT_EQ(host.currentPreset(), 0);
    // The number is remembered even though there is no closure to hand it to.
    host.selectPreset(3);
    EXPECT_EQ(host.currentPreset(), 3);
    EXPECT_FALSE(host.bypassed());
    host.gesture(0, true);
}

TEST(EngineHost, PresetOperationsGoThroughTheClosures) {
    EngineHost host(builtEngine());
    std::vector<int> selected;
    host.countFn = [] { return 3; };
    // From 3 on the name is empty, which is how the out-of-range selection below shows up.
    host.nameFn = [](int n) { return n <= 0 ? std::string("Default") : n < 3 ? "Row " + std::to_string(n) : std::string(); };
    host.selectFn = [&](int n) { selected.push_back(n); };

    EXPECT_EQ(host.presetCount(), 3);
    EXPECT_EQ(host.presetName(2), "Row 2");
    EXPECT_EQ(host.currentPresetName(), "Default");
    host.selectPreset(2);
    EXPECT_EQ(host.currentPreset(), 2);
    EXPECT_EQ(host.currentPresetName(), "Row 2");
    host.selectPreset(7);  // stored unchecked, handed on
    EXPECT_EQ(host.currentPreset(), 7);
    EXPECT_EQ(host.currentPresetName(), "");
    EXPECT_EQ(selected, (std::vector<int>{2, 7}));
}

TEST(EngineHost, KeepsItsEngineAlive) {
    // The weak pointer observes without owning, so expiry after the host is gone proves that the
    // host held the last reference.
    std::weak_ptr<zul::Engine> watch;
    auto host = std::make_unique<EngineHost>(builtEngine());
    watch = host->engine;
    EXPECT_FALSE(watch.expired());
    host.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
