#pragma once
// Hosted harmonic exciter ("ENH_EXCITER"): parameter table, factory presets,
// lock pair LEVEL OUT / AUTO GAIN and the SATURATION and AUTO MAKEUP meters
// around the three-band exciter core. No latency is reported.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/tone/enh_exciter_dsp.h"

namespace zul::modules::enh_exciter {

class Satqor : public zul::HostedFrame<dsp::SatqorDSP> {
public:
    // Parameter indices in declaration order.
    enum Param : int {
        kLowDrive = 0,
        kMidDrive,
        kHighDrive,
        kLowFreq,
        kMidFreq,
        kHighFreq,
        kLevelIn,
        kLevelOut,
        kMix,
        kAutoGain,
        kSaturationMeter,
        kAutoMakeupMeter,
        kParamCount
    };

    Satqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
};

}  // namespace zul::modules::enh_exciter
