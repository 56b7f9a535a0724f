#pragma once
// Hosted channel strip ("EQ_CHANNEL"): two band sets (main, side), the strip
// controls, factory presets, lock pair OUTPUT / AUTO GAIN and the VU, GAIN
// REDUCTION and AUTO MAKEUP meters around the channel strip core.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/tone/eq_channel_dsp.h"

namespace zul::modules::eq_channel {

class Dynqor : public zul::HostedFrame<dsp::DynqorDSP> {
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

    Dynqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;

private:
    dsp::EqSet bandSet(int first) const;
};

}  // namespace zul::modules::eq_channel
