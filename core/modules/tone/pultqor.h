#pragma once
// Hosted program EQ ("EQ_PROGRAM"): parameter table, factory presets, lock
// pair OUTPUT / AUTO GAIN and the AUTO MAKEUP and VU meters around the
// program EQ core. Latency 96 samples.
#include <cstddef>
#include <cstdint>

#include "core/engine/audio_unit_base.h"
#include "core/modules/tone/pultqor_dsp.h"

namespace zulm_pultqor {

class Pultqor : public zulstub::AudioUnitBase {
public:
    // Parameter indices in declaration order.
    enum Param : int {
        kLowBoost = 0,
        kLowAtten,
        kLowFreq,
        kHighBoost,
        kBandwidth,
        kHighFreq,
        kHighAtten,
        kAttenSel,
        kProgramIn,
        kMidPeakLow,
        kMidLowFreq,
        kMidDip,
        kDipFreq,
        kMidPeakHigh,
        kMidHighFreq,
        kMidIn,
        kLowCut,
        kHighCut,
        kFilterIn,
        kOutput,
        kAutoGain,
        kAnalog,
        kPage,
        kVuColour,
        kAutoMakeupMeter,
        kVuMeter,
        kParamCount
    };

    Pultqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description);

    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override;
    void reset() override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // 96 samples of oversampling delay.
    double latencySeconds() const override;

private:
    float value(int index) const { return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed); }
    int index(int param) const { return static_cast<int>(value(param) + 0.5f); }
    void setMeter(int index, float v) { values[static_cast<std::size_t>(index)].store(v, std::memory_order_relaxed); }

    qor::PultqorDSP core;
};

}  // namespace zulm_pultqor
