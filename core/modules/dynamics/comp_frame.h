#pragma once
// The hosted compressor frame: the hosted module frame with the METER view
// selector and the write-back of the meters every compressor core reports.
#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/engine/hosted_kit.h"

namespace zul::modules::dyn {

using ::zul::hosting::MeterRest;

// The METER choice: a view selector that factory presets leave alone.
inline stub::ParamDef meterChoice(std::vector<const char*> labels) {
    return ::zul::hosting::noPreset(::zul::hosting::choice("METER", std::move(labels), 0.0f));
}

// The hosted frame of a compressor core reporting vuDb(), gainDb() and makeupDb().
template <class Core>
class CompressorFrame : public ::zul::HostedFrame<Core> {
protected:
    // `rests` is a static table of the module.
    CompressorFrame(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description,
                    std::vector<stub::ParamDef> defs, std::vector<stub::PresetDef> presets, int target,
                    int lockSwitchIndex, std::span<const MeterRest> rests)
        : ::zul::HostedFrame<Core>(instance, description, std::move(defs), std::move(presets), target, lockSwitchIndex,
                                   rests) {}

    // Writes back the meters every compressor core reports: VU, the gain
    // reduction clamped to [grFloor, 0] dB and AUTO MAKEUP clamped to ±40 dB.
    void writeCoreMeters(int vu, int gr, int makeup, float grFloor) {
        this->writeMeter(vu, this->core_.vuDb());
        this->writeMeter(gr, std::clamp(this->core_.gainDb(), grFloor, 0.0f));
        this->writeMeter(makeup, std::clamp(this->core_.makeupDb(), -40.0f, 40.0f));
    }
};

}  // namespace zul::modules::dyn
