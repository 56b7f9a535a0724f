#pragma once
// Hosted digital delay ("DLY_DIGITAL"): the parameter table, factory presets,
// free or tempo-synced delay times with a left/right offset, meters and tail
// time around the digital delay core.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/space/dly_digital_dsp.h"

namespace zul::modules::dly_digital {

// Length in beats of each "NOTE" index ("1/64" ... "1/1").
extern const float kNoteBeats[17];

class Delqor : public zul::HostedFrame<dsp::DelqorDSP> {
public:
    // The modulation where a run from the song's start would have it.
    void followSong(double seconds) { core_.followSong(seconds); }
    // Parameter indices in declaration order.
    enum Param : int {
        kTime = 0,
        kSync,
        kNote,
        kFeedback,
        kMode,
        kOffset,
        kDuck,
        kLowCut,
        kHighCut,
        kWidth,
        kMix,
        kOutput,
        kAutoGain,
        kMod,
        kFreeze,
        kAutoMakeupMeter,
        kEchoMeter,
        kInputMeter,
        kTimeLMeter,
        kTimeRMeter,
        kDuckGrMeter,
        kTempoMeter,
        kParamCount
    };

    Delqor(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // Echoes until the feedback has lowered them by 60 dB (at most 200, plus
    // the first) times the longer side's time, capped at 60 s, plus 0.1 s.
    double tailTime() const override;

    // Left time in ms: the synced note at the host tempo (120 bpm when none)
    // or TIME, held within 1..4000 ms.
    double leftTimeMs() const;
    // Right time in ms: the left time plus OFFSET, at least 1 ms.
    double rightTimeMs() const;
    // The host tempo, or 120 bpm when it is not above 0.
    double effectiveTempo() const { return tempo > 0.0 ? tempo : 120.0; }

};

}  // namespace zul::modules::dly_digital
