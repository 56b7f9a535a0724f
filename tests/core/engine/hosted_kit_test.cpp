/*
 * Checks the helpers that describe a hosted module's parameters and the HostedFrame base that
 * joins such a description to a processing core. FrameProbe passes its definitions, lock pair and
 * meter rest values to the base constructor, and CountingCore records what the frame calls on it.
 * The tests use the frame directly first and then once through zul::hosted, where the adapter
 * applies the lock rule.
 */
#include "core/engine/hosted_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/engine/hosted.h"

namespace {

using namespace zul::hosting;

TEST(HostedKit, DefinitionBuilders) {
    const zul::stub::ParamDef k = knob("DECAY", 0.4f, 60.0f, 2.2f, unit::kSeconds);
    EXPECT_STREQ(k.name, "DECAY");
    EXPECT_FLOAT_EQ(k.min, 0.4f);
    EXPECT_FLOAT_EQ(k.max, 60.0f);
    EXPECT_FLOAT_EQ(k.def, 2.2f);
    EXPECT_EQ(k.unit, zul::stub::kAudioUnitParameterUnit_Seconds);
    EXPECT_TRUE(k.labels.empty());
    EXPECT_FALSE(k.isMeter || k.noPreset || k.noKnob);

    // A list spans its labels: 0 .. labels − 1.
    const zul::stub::ParamDef c = choice("SPEED", {"7.5 ips", "15 ips", "30 ips"}, 2);
    EXPECT_EQ(c.unit, zul::stub::kAudioUnitParameterUnit_Indexed);
    EXPECT_FLOAT_EQ(c.min, 0.0f);
    EXPECT_FLOAT_EQ(c.max, 2.0f);
    EXPECT_FLOAT_EQ(c.def, 2.0f);
    ASSERT_EQ(c.labels.size(), 3u);
    EXPECT_STREQ(c.labels[2], "30 ips");

    const zul::stub::ParamDef m = meter("VU", -20, 3, -20);
    EXPECT_TRUE(m.isMeter);
    EXPECT_EQ(m.unit, zul::stub::kAudioUnitParameterUnit_Decibels);
    // The unit argument of meter is optional: decibels without it, as for VU above, and here
    // replaced by beats per minute.
    EXPECT_EQ(meter("TEMPO", 0, 999, 120, unit::kBpm).unit, zul::stub::kAudioUnitParameterUnit_BPM);

    // noPreset and noKnob each take a finished definition and return it with one flag set; the
    // other flag must stay clear.
    const zul::stub::ParamDef page = noPreset(choice("PAGE", {"A", "B"}, 0));
    EXPECT_TRUE(page.noPreset);
    EXPECT_FALSE(page.noKnob);
    const zul::stub::ParamDef spare = noKnob(knob("SURROUND", 0, 6, 0, unit::kGeneric));
    EXPECT_TRUE(spare.noKnob);
    EXPECT_FALSE(spare.noPreset);

    const std::vector<zul::stub::AUChannelInfo> ch = monoAndStereo();
    ASSERT_EQ(ch.size(), 2u);
    EXPECT_EQ(ch[0].inChannels, 1);
    EXPECT_EQ(ch[0].outChannels, 1);
    EXPECT_EQ(ch[1].inChannels, 2);
    EXPECT_EQ(ch[1].outChannels, 2);
}

TEST(HostedKit, MeterDbReadsLinearLevelsWithinTheScale) {
    EXPECT_NEAR(meterDb(0.5f, -60.0f, 6.0f), -6.0206f, 1e-4f);
    EXPECT_FLOAT_EQ(meterDb(4.0f, -60.0f, 6.0f), 6.0f);      // held at the top
    // The scale reaches down to -200 here so that the floor decides the result, not the bottom of
    // the scale: 20 · log10(1e-6) = -120. With a floor of 1e-9 it is -180, and a scale that ends
    // at -72 then holds it there.
    EXPECT_FLOAT_EQ(meterDb(0.0f, -200.0f, 6.0f), -120.0f);  // the 1e-6 floor
    EXPECT_FLOAT_EQ(meterDb(0.0f, -200.0f, 6.0f, 1e-9f), -180.0f);
    EXPECT_FLOAT_EQ(meterDb(0.0f, -72.0f, 6.0f, 1e-9f), -72.0f);
}

struct CountingCore {
    float rate = 0.0f;
    int resets = 0;
    void prepare(float sampleRate) { rate = sampleRate; }
    void reset() { ++resets; }
};

// These values are indices into the definition list in FrameProbe's constructor, so both must keep
// the same order.
enum { kGain, kMode, kAutoGain, kLevel, kMakeup };
// The level each meter returns to on reset. MAKEUP rests at 0, inside its range of -40 to 40, so a
// rest value need not be the minimum.
const MeterRest kRests[] = {{kLevel, -20.0f}, {kMakeup, 0.0f}};

// The using-declarations put the frame's helpers in the public section so that the tests can call
// them directly.
class FrameProbe final : public zul::HostedFrame<CountingCore> {
public:
    FrameProbe(zul::stub::ComponentInstanceRecord* inst, const zul::stub::AudioComponentDescription& desc)
        : HostedFrame(inst, desc,
                      {knob("GAIN", -12, 12, 0, unit::kDecibels), choice("MODE", {"A", "B", "C"}, 1),
                       choice("AUTO GAIN", {"Off", "On"}, 0), meter("LEVEL", -20, 3, -20), meter("MAKEUP", -40, 40, 0)},
                      {}, kGain, kAutoGain, kRests) {}
    void process(const float* const*, float* const*, std::uint32_t, std::uint32_t) override {}

    const CountingCore& core() const { return core_; }
    using HostedFrame::count;
    using HostedFrame::listIndex;
    using HostedFrame::value;
    using HostedFrame::writeMeter;
};

TEST(HostedKit, FramePreparesResetsAndRestsMeters) {
    FrameProbe m(nullptr, effectDescription());
    EXPECT_EQ(m.lockTarget, kGain);
    EXPECT_EQ(m.lockSwitch, kAutoGain);
    ASSERT_EQ(m.values.size(), 5u);

    m.prepare(96000.0, 512, 2);
    EXPECT_FLOAT_EQ(m.core().rate, 96000.0f);
    // Both values differ from the rest levels, otherwise the checks after reset would pass without
    // reset doing anything.
    m.writeMeter(kLevel, 1.5f);
    m.writeMeter(kMakeup, 6.0f);
    m.reset();
    EXPECT_EQ(m.core().resets, 1);
    EXPECT_FLOAT_EQ(m.value(kLevel), -20.0f);
    EXPECT_FLOAT_EQ(m.value(kMakeup), 0.0f);
}

TEST(HostedKit, FrameReadsAndWritesWithinTheValueList) {
    FrameProbe m(nullptr, effectDescription());
    EXPECT_FLOAT_EQ(m.value(kMode), 1.0f);
    EXPECT_FLOAT_EQ(m.value(-1), 0.0f);
    EXPECT_FLOAT_EQ(m.value(5), 0.0f);
    m.writeMeter(5, 3.0f);  // skipped, no out-of-range write
    m.writeMeter(-1, 3.0f);

    struct Case {
        float stored;
        int index;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // listIndex rounds to the nearest whole number and limits the result to ±1000000, not to the
    // list's three entries. Converting NaN, infinity or 3e9 straight to int is undefined in C++,
    // so these cases have to be caught before the conversion.
    for (const Case& c : {Case{1.49f, 1}, Case{1.5f, 2}, Case{-0.4f, 0}, Case{2.0f, 2}, Case{nan, 0},
                          Case{inf, 1000000}, Case{-inf, -1000000}, Case{3e9f, 1000000}}) {
        // Storing into values directly goes around the adapter's setParam, so values outside the
        // list's range can get in.
        m.values[kMode].store(c.stored);
        EXPECT_EQ(m.listIndex(kMode), c.index) << c.stored;
    }

    EXPECT_EQ(FrameProbe::count(512u), 512);
    // The largest unsigned count is held at the largest int instead of turning negative.
    EXPECT_EQ(FrameProbe::count(0xffffffffu), 0x7fffffff);
}

TEST(HostedKit, FrameModuleRunsThroughTheAdapter) {
    auto module = zul::hosted<FrameProbe>();
    ASSERT_EQ(module->params().size(), 5u);
    EXPECT_EQ(module->lockTarget(), kGain);
    EXPECT_EQ(module->lockSwitch(), kAutoGain);
    // The switch has to be on before the gain is written, since MODE and AUTO GAIN start at their
    // own defaults and AUTO GAIN's is off.
    module->setParam(kAutoGain, 1.0f);
    module->setParam(kGain, 6.0f);
    EXPECT_FLOAT_EQ(module->param(kGain), 0.0f);  // held by AUTO GAIN
}

}  // namespace
