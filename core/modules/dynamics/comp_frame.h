#pragma once
// The hosted compressor frame: definition builders, the parameter snapshot
// reads and the meter write-back shared by the compressor module classes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/engine/audio_unit_base.h"

namespace qor::dyn {

// Continuous parameter with an Audio Unit unit code.
zulstub::ParamDef knob(const char* name, float min, float max, float def, std::uint32_t unit);
// Indexed list parameter 0..labels−1.
zulstub::ParamDef choice(const char* name, std::vector<const char*> labels, float def);
// The METER choice: a view selector that factory presets leave alone.
zulstub::ParamDef meterChoice(std::vector<const char*> labels);
// Read-only meter in decibels.
zulstub::ParamDef meter(const char* name, float min, float max, float def);
// The channel configurations every compressor declares: 1 → 1 and 2 → 2.
std::vector<zulstub::AUChannelInfo> monoAndStereo();

// Snapshot reads: the value at `index`, 0 beyond the value list.
inline float value(const zulstub::AudioUnitBase& m, int index) {
    return index >= 0 && std::size_t(index) < m.values.size()
               ? m.values[std::size_t(index)].load(std::memory_order_relaxed)
               : 0.0f;
}
// A list value as an integer: add 0.5 and truncate (saturating; NaN reads 0).
inline int listIndex(const zulstub::AudioUnitBase& m, int i) {
    const float v = value(m, i) + 0.5f;
    return v >= -1e6f && v <= 1e6f ? static_cast<int>(v) : (v > 0.0f ? 1000000 : v < 0.0f ? -1000000 : 0);
}

// A channel or frame count as the cores take it (signed, saturating).
inline int count(std::uint32_t n) {
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<int>(n);
}

// Writes a meter value; an index beyond the value list is skipped.
inline void writeMeter(zulstub::AudioUnitBase& m, int index, float v) {
    if (index >= 0 && std::size_t(index) < m.values.size())
        m.values[std::size_t(index)].store(v, std::memory_order_relaxed);
}

// A meter and the value reset() puts it to (dB).
struct MeterRest {
    int index;
    float value;
};

// Class shape shared by the hosted compressors: the base with the module's
// definitions and lock pair, and one DSP core held by value. prepare hands the
// rate to the core; reset clears the core and rests the meters. The module
// class adds its constructor and process (snapshot, core, meter write-back).
template <class Core>
class CompressorFrame : public zulstub::AudioUnitBase {
public:
    void prepare(double sampleRate, std::uint32_t, std::uint32_t) override {
        core_.prepare(static_cast<float>(sampleRate));
    }
    void reset() override {
        core_.reset();
        for (const MeterRest& m : rests_) writeMeter(*this, m.index, m.value);
    }

protected:
    // `rests` is a static table of the module.
    CompressorFrame(zulstub::ComponentInstanceRecord* instance, const zulstub::AudioComponentDescription& description,
                    std::vector<zulstub::ParamDef> defs, std::vector<zulstub::PresetDef> presets, int target,
                    int lockSwitchIndex, std::span<const MeterRest> rests)
        : AudioUnitBase(instance, description, std::move(defs), std::move(presets), monoAndStereo()), rests_(rests) {
        lockTarget = target;
        lockSwitch = lockSwitchIndex;
    }

    // Writes back the meters every compressor core reports: VU, the gain
    // reduction clamped to [grFloor, 0] dB and AUTO MAKEUP clamped to ±40 dB.
    void writeCoreMeters(int vu, int gr, int makeup, float grFloor) {
        writeMeter(*this, vu, core_.vuDb());
        writeMeter(*this, gr, std::clamp(core_.gainDb(), grFloor, 0.0f));
        writeMeter(*this, makeup, std::clamp(core_.makeupDb(), -40.0f, 40.0f));
    }

    Core core_;

private:
    std::span<const MeterRest> rests_;
};

}  // namespace qor::dyn
