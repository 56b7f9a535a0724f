#pragma once
// Hosted mastering EQ ("EQ_MASTER"): parameter table, factory presets, lock
// pair OUTPUT / AUTO GAIN and the AUTO MAKEUP meter around the mastering EQ
// core. Latency 96 samples.
#include <cstddef>
#include <cstdint>

#include "core/engine/audio_unit_base.h"
#include "core/modules/tone/mastqor_dsp.h"

namespace zulm_mastqor {

class Mastqor : public zulstub::AudioUnitBase {
public:
    // Parameter indices in declaration order.
    enum Param : int {
        kLowShelf = 0,
        kLowGain,
        kLowFreq,
        kLowQ,
        kMidGain,
        kMidFreq,
        kMidQ,
        kHighGain,
        kHighFreq,
        kHighQ,
        kHighShelf,
        kLowShift,
        kRange,
        kOutput,
        kAutoGain,
        kAutoMakeupMeter,
        kParamCount
    };

    Mastqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description);

    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override;
    void reset() override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // 96 samples of oversampling delay.
    double latencySeconds() const override;

private:
    float value(int index) const { return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed); }
    int index(int param) const { return static_cast<int>(value(param) + 0.5f); }

    qor::MastqorDSP core;
};

}  // namespace zulm_mastqor
