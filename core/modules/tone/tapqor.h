#pragma once
// Hosted tape machine ("SAT_TAPE"): parameter table, factory presets, lock
// pair LEVEL OUT / AUTO GAIN and the TAPE LEVEL and AUTO MAKEUP meters around
// the tape machine core. Latency: the core's centre delay at twice the rate.
#include <cstddef>
#include <cstdint>

#include "core/engine/audio_unit_base.h"
#include "core/modules/tone/tapqor_dsp.h"

namespace zulm_tapqor {

class Tapqor : public zulstub::AudioUnitBase {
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

    Tapqor(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description);

    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override;
    void reset() override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // The centre delay D (whole samples at twice the rate) over twice the rate.
    double latencySeconds() const override;

private:
    float value(int index) const { return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed); }
    int index(int param) const { return static_cast<int>(value(param) + 0.5f); }
    void setMeter(int index, float v) { values[static_cast<std::size_t>(index)].store(v, std::memory_order_relaxed); }

    qor::TapqorDSP core;
};

}  // namespace zulm_tapqor
