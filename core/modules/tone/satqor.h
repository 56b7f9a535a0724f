#pragma once
// Hosted harmonic exciter ("ENH_EXCITER"): parameter table, factory presets,
// lock pair LEVEL OUT / AUTO GAIN and the SATURATION and AUTO MAKEUP meters
// around the three-band exciter core. No latency is reported.
#include <cstddef>
#include <cstdint>

#include "core/engine/audio_unit_base.h"
#include "core/modules/tone/satqor_dsp.h"

namespace zulm_satqor {

class Satqor : public zulstub::AudioUnitBase {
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

    Satqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description);

    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override;
    void reset() override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;

private:
    float value(int index) const { return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed); }
    int index(int param) const { return static_cast<int>(value(param) + 0.5f); }
    void setMeter(int index, float v) { values[static_cast<std::size_t>(index)].store(v, std::memory_order_relaxed); }

    qor::SatqorDSP core;
};

}  // namespace zulm_satqor
