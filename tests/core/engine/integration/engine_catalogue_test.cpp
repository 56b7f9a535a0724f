// The engine over the catalogue's real modules, made by zul::makeModule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/document/catalogue.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/flush_to_zero.h"
#include "core/engine/harvest.h"
#include "core/engine/preset_table.h"
#include "core/modules/factories.h"
#include "tests/support/alloc_counter.h"

namespace {

using zul::Json;

const std::string kDot = " \xC2\xB7 ";

int flatIndex(const zul::Engine& engine, const std::string& name) {
    for (int i = 0; i < engine.paramCount(); ++i)
        if (engine.params()[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

std::vector<float> noise(std::size_t n, std::uint32_t seed) {
    std::vector<float> s(n);
    for (float& v : s) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = 0.5f * (static_cast<float>(seed) / 2147483648.0f - 1.0f);
    }
    return s;
}

TEST(EngineCatalogue, DesignBuildsRealModulesWithTheirLockLinks) {
    const Json design = Json::parse(R"({"slots": [
        {"key": "FILTER", "title": "CUT"}, {"key": "COMP_FET", "title": "FET", "values": {"OUTPUT": 99}}
    ]})");
    zul::Engine engine;
    engine.build(zul::chainFromDesign(design), zul::makeModule);
    ASSERT_EQ(engine.slots().size(), 2u);
    EXPECT_EQ(engine.slots()[1].key, "COMP_FET");

    // The FET compressor's AUTO GAIN switch locks its OUTPUT.
    const int output = flatIndex(engine, "FET" + kDot + "OUTPUT");
    const int autoGain = flatIndex(engine, "FET" + kDot + "AUTO GAIN");
    ASSERT_GE(output, 0);
    ASSERT_GE(autoGain, 0);
    EXPECT_EQ(engine.params()[static_cast<std::size_t>(output)].lockedBy, autoGain);
    const zul::FlatParam& out = engine.params()[static_cast<std::size_t>(output)];
    EXPECT_EQ(out.def, out.max);  // the stored 99 clamped
    // The first block hands every control over again, so the module holds it
    // whatever the order in which build set the lock pair.
    engine.prepare(48000.0, 64, 2);
    std::vector<float> l(64), r(64);
    float* io[2] = {l.data(), r.data()};
    engine.process(io, io, 2, 2, 64);
    EXPECT_EQ(engine.slots()[1].module->param(out.index), out.max);
}

// Every catalogue module that exists, alone in an engine at its defaults,
// switched off and on again while noise runs through it: the output stays
// finite and under the safety limiter's ceiling, and nothing is allocated.
TEST(EngineCatalogue, EveryModuleRunsCleanlyInTheEngine) {
    const std::vector<float> left = noise(512 * 24, 1), right = noise(512 * 24, 2);
    int made = 0;
    for (const zul::ModuleType& type : zul::moduleTypes()) {
        zul::ChainSetup setup;
        setup.slots.push_back({type.key, "", true, {}});
        zul::Engine engine;
        engine.build(setup, zul::makeModule);
        if (engine.slots().empty()) continue;
        ++made;
        SCOPED_TRACE(type.key);
        engine.prepare(48000.0, 4096, 2);
        std::vector<float> l = left, r = right;
        std::size_t allocations = 0;
        for (std::size_t b = 0; b < 24; ++b) {
            if (b == 6) engine.setValue(zul::kGlobalCount, 0.0f);
            if (b == 12) engine.setValue(zul::kGlobalCount, 1.0f);
            float* io[2] = {l.data() + b * 512, r.data() + b * 512};
            const zul::test::AllocationScope scope;
            const zul::FlushToZeroScope ftz;
            engine.process(io, io, 2, 2, 512);
            allocations += scope.count();
        }
        EXPECT_EQ(allocations, 0u);
        const float bound = type.key == "MST_LIMITER" ? 1.0f : zul::SafetyLimiter::kCeiling;
        bool clean = true;
        for (std::size_t i = 0; i < l.size(); ++i)
            clean = clean && std::isfinite(l[i]) && std::isfinite(r[i]) && std::fabs(l[i]) <= bound &&
                    std::fabs(r[i]) <= bound;
        EXPECT_TRUE(clean);
        for (int i = 0; i < engine.paramCount(); ++i) EXPECT_TRUE(std::isfinite(engine.value(i))) << i;
    }
    EXPECT_GT(made, 0);
}

TEST(EngineCatalogue, MasteringLimiterLastReplacesTheSafetyLimiter) {
    const Json design = Json::parse(R"({"slots": [{"key": "ENH_AIR"}, {"key": "MST_LIMITER"}]})");
    zul::Engine engine;
    engine.build(zul::chainFromDesign(design), zul::makeModule);
    ASSERT_EQ(engine.slots().size(), 2u) << "MST_LIMITER must be in the catalogue's factories";
    engine.prepare(48000.0, 4096, 2);
    EXPECT_EQ(engine.limiterDelay(), 0);
}

// The designer's cycle: turn knobs, harvest, store a preset, rebuild, recall.
TEST(EngineCatalogue, HarvestAndPresetRecallThroughTheHost) {
    Json design = Json::parse(R"({"slots": [{"key": "ENH_AIR", "title": "AIR"}], "presets": []})");
    auto engine = std::make_shared<zul::Engine>();
    engine->build(zul::chainFromDesign(design), zul::makeModule);
    ASSERT_EQ(engine->slots().size(), 1u);
    const zul::FlatParam& knob = engine->params()[8];  // the module's first parameter
    const float turned = knob.min + 0.25f * (knob.max - knob.min);
    engine->setValue(8, turned);
    engine->setValue(zul::kGlobalMix, 35.0f);
    zul::harvestValues(design, *engine);

    Json stored = Json::object();
    for (int i = 0; i < engine->paramCount(); ++i)
        if (!engine->params()[static_cast<std::size_t>(i)].isMeter)
            stored[engine->params()[static_cast<std::size_t>(i)].name] = engine->value(i);
    design["presets"].push_back({{"name", "Mine"}, {"values", stored}});

    auto rebuilt = std::make_shared<zul::Engine>();
    rebuilt->build(zul::chainFromDesign(design), zul::makeModule);
    EXPECT_EQ(rebuilt->value(8), turned);  // harvested into the design
    EXPECT_EQ(rebuilt->value(zul::kGlobalMix), 35.0f);

    EngineHost host(rebuilt);
    host.countFn = [&] { return static_cast<int>(zul::presetsFromDesign(design, rebuilt->params()).size()); };
    host.nameFn = [&](int n) {
        const auto rows = zul::presetsFromDesign(design, rebuilt->params());
        return n <= 0 ? std::string("Default") : n < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(n)].name : "";
    };
    host.selectFn = [&](int n) {
        const auto rows = zul::presetsFromDesign(design, rebuilt->params());
        if (n < 0 || n >= static_cast<int>(rows.size())) return;
        for (int i = 0; i < rebuilt->paramCount(); ++i) rebuilt->setValue(i, rows[static_cast<std::size_t>(n)].values[static_cast<std::size_t>(i)]);
        host.presetIndex = n;
    };
    EXPECT_EQ(host.presetCount(), 2);
    EXPECT_EQ(host.presetName(1), "Mine");
    host.set(8, knob.max);
    host.set(zul::kGlobalMix, 100.0f);
    host.selectPreset(1);
    EXPECT_EQ(host.currentPresetName(), "Mine");
    EXPECT_EQ(host.get(8), turned);
    EXPECT_EQ(host.get(zul::kGlobalMix), 35.0f);
}

}  // namespace
