#pragma once
// What every hosted module class is built from: definition builders, the
// channel configurations they all declare, and HostedFrame<Core>, the class
// shape they share (the base with the module's definitions and lock pair, one
// DSP core held by value, snapshot reads and meter writes on `values`).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/engine/audio_unit_base.h"

namespace zul {

namespace hosting {

// Short names of the Audio Unit parameter unit codes.
namespace unit {
inline constexpr std::uint32_t kGeneric = stub::kAudioUnitParameterUnit_Generic;
inline constexpr std::uint32_t kIndexed = stub::kAudioUnitParameterUnit_Indexed;
inline constexpr std::uint32_t kBoolean = stub::kAudioUnitParameterUnit_Boolean;
inline constexpr std::uint32_t kPercent = stub::kAudioUnitParameterUnit_Percent;
inline constexpr std::uint32_t kSeconds = stub::kAudioUnitParameterUnit_Seconds;
inline constexpr std::uint32_t kHertz = stub::kAudioUnitParameterUnit_Hertz;
inline constexpr std::uint32_t kDecibels = stub::kAudioUnitParameterUnit_Decibels;
inline constexpr std::uint32_t kBpm = stub::kAudioUnitParameterUnit_BPM;
inline constexpr std::uint32_t kMilliseconds = stub::kAudioUnitParameterUnit_Milliseconds;
inline constexpr std::uint32_t kRatio = stub::kAudioUnitParameterUnit_Ratio;
}  // namespace unit

// Continuous parameter with an Audio Unit unit code.
stub::ParamDef knob(const char* name, float min, float max, float def, std::uint32_t unit);
// Indexed list parameter 0..labels−1.
stub::ParamDef choice(const char* name, std::vector<const char*> labels, float def);
// Read-only meter the module writes (decibels unless told).
stub::ParamDef meter(const char* name, float min, float max, float def, std::uint32_t unit = unit::kDecibels);
// The definition with its noPreset flag set: preset recall leaves it alone.
stub::ParamDef noPreset(stub::ParamDef def);
// The definition with its noKnob flag set: never offered as a knob.
stub::ParamDef noKnob(stub::ParamDef def);
// The channel configurations every hosted module declares: 1 → 1 and 2 → 2.
std::vector<stub::AUChannelInfo> monoAndStereo();

// Meter reading in dB of a linear level: 20·log10(max(floor, level)), held to lo..hi.
inline float meterDb(float level, float lo, float hi, float floor = 1e-6f) {
    return std::clamp(20.0f * std::log10(std::max(floor, level)), lo, hi);
}

// A meter and the value reset() puts it to.
struct MeterRest {
    int index;
    float value;
};

}  // namespace hosting

// Class shape shared by the hosted modules. prepare hands the rate to the
// core; reset clears the core and rests the listed meters. The module class
// adds its constructor and process (snapshot, core, meter write-back).
template <class Core>
class HostedFrame : public stub::AudioUnitBase {
public:
    void prepare(double sampleRate, std::uint32_t, std::uint32_t) override {
        core_.prepare(static_cast<float>(sampleRate));
    }
    void reset() override {
        core_.reset();
        for (const hosting::MeterRest& m : rests_) writeMeter(m.index, m.value);
    }

protected:
    // `target`/`switchIndex` are the lock pair (-1 for none); `rests` is a
    // static table of the module.
    HostedFrame(stub::ComponentInstanceRecord* instance, const stub::AudioComponentDescription& description,
                std::vector<stub::ParamDef> defs, std::vector<stub::PresetDef> presets, int target,
                int switchIndex, std::span<const hosting::MeterRest> rests = {})
        : AudioUnitBase(instance, description, std::move(defs), std::move(presets), hosting::monoAndStereo()),
          rests_(rests) {
        lockTarget = target;
        lockSwitch = switchIndex;
    }

    // Snapshot read: the value at `index`, 0 beyond the value list.
    float value(int index) const {
        return index >= 0 && std::size_t(index) < values.size()
                   ? values[std::size_t(index)].load(std::memory_order_relaxed)
                   : 0.0f;
    }
    // A list value as an integer: add 0.5 and truncate (saturating; NaN reads 0).
    int listIndex(int index) const {
        const float v = value(index) + 0.5f;
        return v >= -1e6f && v <= 1e6f ? static_cast<int>(v) : (v > 0.0f ? 1000000 : v < 0.0f ? -1000000 : 0);
    }
    // Writes a meter value; an index beyond the value list is skipped.
    void writeMeter(int index, float v) {
        if (index >= 0 && std::size_t(index) < values.size())
            values[std::size_t(index)].store(v, std::memory_order_relaxed);
    }
    // A channel or frame count as the cores take it (signed, saturating).
    static int count(std::uint32_t n) { return n > 0x7fffffffu ? 0x7fffffff : static_cast<int>(n); }

    Core core_;

private:
    std::span<const hosting::MeterRest> rests_;
};

}  // namespace zul
