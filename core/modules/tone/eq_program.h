#pragma once
// Hosted program EQ ("EQ_PROGRAM"): parameter table, factory presets, lock
// pair OUTPUT / AUTO GAIN and the AUTO MAKEUP and VU meters around the
// program EQ core. Latency 96 samples.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/tone/eq_program_dsp.h"

namespace zul::modules::eq_program {

class Pultqor : public zul::HostedFrame<dsp::PultqorDSP> {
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

    Pultqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // 96 samples of oversampling delay.
    double latencySeconds() const override;
};

}  // namespace zul::modules::eq_program
