#pragma once
// Hosted plate reverb ("REV_PLATE"): the parameter table, factory presets,
// tempo-synced pre-delay, meters and tail time around the plate core.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/space/rev_plate_dsp.h"

namespace zul::modules::rev_plate {

// Length in beats of each "PRE-DELAY NOTE" index ("1/64" ... "1/2").
extern const float kNoteBeats[14];

class Revqor : public zul::HostedFrame<dsp::RevqorDSP> {
public:
    // The modulation where a run from the song's start would have it.
    void followSong(double seconds) { core_.followSong(seconds); }
    // Parameter indices in declaration order.
    enum Param : int {
        kPreDelay = 0,
        kDecay,
        kDamp,
        kLowCut,
        kHighCut,
        kWidth,
        kMix,
        kOutput,
        kAutoGain,
        kMod,
        kPreDelaySync,
        kPreDelayNote,
        kBuild,
        kFreeze,
        kSurroundInOut,
        kSurround,
        kBuildSync,
        kBuildNote,
        kAutoMakeupMeter,
        kTailMeter,
        kInputMeter,
        kPreDelayTimeMeter,
        kBuildTimeMeter,
        kParamCount
    };

    Revqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // Effective pre-delay + 1.2 x DECAY + 0.2 s (FREEZE not counted).
    double tailTime() const override;

    // Pre-delay in ms: the note length at the host tempo (120 bpm when none)
    // capped at 2000 ms while synced, else PRE-DELAY.
    double effectivePreDelayMs() const;

};

}  // namespace zul::modules::rev_plate
