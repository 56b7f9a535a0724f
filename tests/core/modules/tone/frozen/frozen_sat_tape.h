#pragma once
// Hosted tape machine ("SAT_TAPE"): parameter table, factory presets, lock
// pair LEVEL OUT / AUTO GAIN and the TAPE LEVEL and AUTO MAKEUP meters around
// the tape machine core. Latency: the core's centre delay at twice the rate.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "frozen/frozen_sat_tape_dsp.h"

namespace zul::modules::frozen::sat_tape {

class Tapqor : public zul::HostedFrame<dsp::TapqorDSP> {
public:
    // Parameter indices in declaration order.
    enum Param : int {
        kRecLevel = 0,
        kSpeed,
        kMachine,
        kWowFlutter,
        kNoise,
        kBias,
        kHeadBump,
        kCal,
        kReproLf,
        kReproHf,
        kMix,
        kLevelOut,
        kAutoGain,
        kTapeLevelMeter,
        kAutoMakeupMeter,
        kParamCount
    };

    Tapqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // The centre delay D (whole samples at twice the rate) over twice the rate.
    double latencySeconds() const override;
};

}  // namespace zul::modules::frozen::sat_tape
