#pragma once
// Hosted soft clipper ("SAT_CLIPPER"): parameter table, factory presets and
// meters around the oversampled clipper core. No lock pair.
#include <cstddef>
#include <cstdint>

#include "core/engine/audio_unit_base.h"
#include "core/modules/tone/qorpper_dsp.h"

namespace zulm_qorpper {

class Qorpper : public zulstub::AudioUnitBase {
public:
    // Parameter indices in declaration order.
    enum Param : int {
        kDrive = 0,
        kOutput,
        kOversampling,
        kClipMeter,
        kOutLMeter,
        kOutRMeter,
        kPeakLMeter,
        kPeakRMeter,
        kSoften,
        kClipGuard,
        kParamCount
    };

    Qorpper(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description);

    void prepare(double sampleRate, std::uint32_t maxFrames, std::uint32_t channels) override;
    void reset() override;
    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // 32 samples at every oversampling factor.
    double latencySeconds() const override;

private:
    float value(int index) const { return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed); }
    void setMeter(int index, float v) { values[static_cast<std::size_t>(index)].store(v, std::memory_order_relaxed); }

    qor::QorpperDSP core;
};

}  // namespace zulm_qorpper
