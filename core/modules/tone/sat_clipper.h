#pragma once
// Hosted soft clipper ("SAT_CLIPPER"): parameter table, factory presets and
// meters around the oversampled clipper core. No lock pair.
#include <cstdint>

#include "core/engine/hosted_kit.h"
#include "core/modules/tone/sat_clipper_dsp.h"

namespace zul::modules::sat_clipper {

class Qorpper : public zul::HostedFrame<dsp::QorpperDSP> {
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

    Qorpper(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description);

    void process(const float* const* in, float* const* out, std::uint32_t channels, std::uint32_t frames) override;
    // 32 samples at every oversampling factor.
    double latencySeconds() const override;
};

}  // namespace zul::modules::sat_clipper
