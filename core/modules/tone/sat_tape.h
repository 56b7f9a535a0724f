#pragma once
// Hosted tape machine ("SAT_TAPE"): parameter table, factory presets, lock
// pair LEVEL OUT / AUTO GAIN and the TAPE LEVEL and AUTO MAKEUP meters around
// the tape machine core. Latency: the core's centre delay at twice the rate.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/tone/sat_tape_dsp.h"

namespace zulm_tapqor {

class Tapqor : public zul::HostedFrame<qor::TapqorDSP> {
public:
    // The modulation where a run from the song's start would have it.
    void followSong(double seconds) { core_.followSong(seconds); }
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

    // Also designs the tape curves for the current values, off the render thread.
    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // The centre delay D (whole samples at twice the rate) over twice the rate.
    double latencySeconds() const override;

private:
    qor::TapqorParams current() const;
};

}  // namespace zulm_tapqor
