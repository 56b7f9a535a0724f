#pragma once
// Hosted channel strip ("EQ_CHANNEL"): two band sets (main, side), the strip
// controls, factory presets, lock pair OUTPUT / AUTO GAIN and the VU, GAIN
// REDUCTION and AUTO MAKEUP meters around the channel strip core.
#include <cstddef>
#include <cstdint>

#include "core/engine/audio_unit_base.h"
#include "core/modules/tone/dynqor_dsp.h"

namespace zulm_dynqor {

class Dynqor : public zulstub::AudioUnitBase {
public:
    // Parameter indices in declaration order. Each band set is HPF, LOW GAIN,
    // LOW FREQ, LOW MID GAIN, LOW MID FREQ, HIGH MID GAIN, HIGH MID FREQ,
    // HIGH GAIN, HIGH FREQ, AIR GAIN, AIR FREQ.
    enum Param : int {
        kMainSet = 0,
        kVoice = 11,
        kMode,
        kSat,
        kComp,
        kOutput,
        kAutoGain,
        kAnalog,
        kLowMidQ,
        kHighMidQ,
        kMix,
        kSideSet = 21,
        kEdit = 32,
        kVuMeter,
        kGainReductionMeter,
        kAutoMakeupMeter,
        kParamCount
    };

    Dynqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description);

    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override;
    void reset() override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;

private:
    float value(int index) const { return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed); }
    int index(int param) const { return static_cast<int>(value(param) + 0.5f); }
    void setMeter(int index, float v) { values[static_cast<std::size_t>(index)].store(v, std::memory_order_relaxed); }
    qor::EqSet bandSet(int first) const;

    qor::DynqorDSP core;
};

}  // namespace zulm_dynqor
