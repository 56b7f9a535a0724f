#pragma once
// Hosted mastering EQ ("EQ_MASTER"): parameter table, factory presets, lock
// pair OUTPUT / AUTO GAIN and the AUTO MAKEUP meter around the mastering EQ
// core. Latency 96 samples.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/tone/eq_master_dsp.h"

namespace zul::modules::eq_master {

class Mastqor : public zul::HostedFrame<dsp::MastqorDSP> {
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

    Mastqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // 96 samples of oversampling delay.
    double latencySeconds() const override;
};

}  // namespace zul::modules::eq_master
