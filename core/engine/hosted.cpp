/*
 * Translates a hosted module's parameter and preset definitions into the engine's types, and gives
 * bounds-checked access to its live values. The definition functions build copies, while setParam
 * and param work directly on the unit's atomic value list. A lock pair ties two of those values
 * together: while the switch is on, the target is held at zero. prepare fills in the unit's
 * context before handing over to the module's own preparation.
 */
#include "core/engine/hosted.h"

#include <cmath>
#include <string_view>

namespace zul::hosting {
namespace {

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

bool inside(int index, const stub::AudioUnitBase& unit) {
    return index >= 0 && static_cast<std::size_t>(index) < unit.values.size();
}

// The rule applies only when both indices fit the value list, so callers may then index values
// without another check.
bool lockPairValid(const stub::AudioUnitBase& unit) {
    return inside(unit.lockTarget, unit) && inside(unit.lockSwitch, unit);
}

}  // namespace

stub::AudioComponentDescription effectDescription() {
    stub::AudioComponentDescription d;
    // Packs the characters with the first in the highest byte: 0x61, 0x75, 0x66, 0x78 give
    // 0x61756678.
    d.componentType = (std::uint32_t{'a'} << 24) | (std::uint32_t{'u'} << 16) | (std::uint32_t{'f'} << 8) |
                      std::uint32_t{'x'};
    return d;
}

Unit unitFromAudioUnit(std::uint32_t code) {
    switch (code) {
        case stub::kAudioUnitParameterUnit_Generic: return Unit::Generic;
        // A switch is a two-entry list to the engine, so Boolean shares the result of Indexed.
        case stub::kAudioUnitParameterUnit_Indexed:
        case stub::kAudioUnitParameterUnit_Boolean: return Unit::List;
        case stub::kAudioUnitParameterUnit_Percent: return Unit::Percent;
        case stub::kAudioUnitParameterUnit_Seconds: return Unit::Seconds;
        case stub::kAudioUnitParameterUnit_Hertz: return Unit::Hertz;
        case stub::kAudioUnitParameterUnit_Decibels: return Unit::Decibels;
        case stub::kAudioUnitParameterUnit_Milliseconds: return Unit::Milliseconds;
        case stub::kAudioUnitParameterUnit_Ratio: return Unit::Ratio;
        default: return Unit::Other;
    }
}

ParamInfo paramInfo(const stub::ParamDef& def) {
    ParamInfo p;
    p.name = text(def.name);
    p.min = def.min;
    p.max = def.max;
    p.def = def.def;
    // Automatic gain is listed as off, whatever the module starts with.
    if (p.name == "AUTO GAIN") p.def = def.min;
    p.unit = unitFromAudioUnit(def.unit);
    p.labels.reserve(def.labels.size());
    for (const char* label : def.labels) p.labels.push_back(text(label));
    // Only a Boolean without names gets this pair; names given by the definition are kept.
    if (def.unit == stub::kAudioUnitParameterUnit_Boolean && p.labels.empty()) p.labels = {"Off", "On"};
    p.isMeter = def.isMeter;
    p.noPreset = def.noPreset;
    p.noKnob = def.noKnob;
    return p;
}

PresetInfo presetInfo(const stub::PresetDef& def) {
    PresetInfo p;
    p.name = text(def.name);
    static constexpr std::string_view kBrand = "QOR ";
    // Only a leading match is replaced, so "QOR Bus" becomes "Console Bus".
    if (p.name.starts_with(kBrand)) p.name = "Console " + p.name.substr(kBrand.size());
    p.values = def.values;
    return p;
}

void setParam(stub::AudioUnitBase& unit, int index, float value) {
    if (index < 0 || static_cast<std::size_t>(index) >= unit.paramDefs.size() || !inside(index, unit)) return;
    const stub::ParamDef& def = unit.paramDefs[static_cast<std::size_t>(index)];
    if (def.isMeter) return;
    // This must precede the clamp, because NaN fails both range comparisons and would be stored
    // unchanged.
    if (!std::isfinite(value)) value = def.def;
    const bool locked = lockPairValid(unit);
    // A NaN switch value compares false, so it counts as off.
    if (locked && index == unit.lockTarget &&
        unit.values[static_cast<std::size_t>(unit.lockSwitch)].load(std::memory_order_relaxed) >= 0.5f)
        value = 0.0f;
    if (value < def.min) value = def.min;
    if (value > def.max) value = def.max;
    unit.values[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    // Switching on zeroes the target at once, without waiting for a write to it. Switching off
    // does not bring the old value back; the target stays put until it is next set.
    if (locked && index == unit.lockSwitch && value >= 0.5f)
        unit.values[static_cast<std::size_t>(unit.lockTarget)].store(0.0f, std::memory_order_relaxed);
}

float param(const stub::AudioUnitBase& unit, int index) {
    if (!inside(index, unit)) return 0.0f;
    return unit.values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

int lockTarget(const stub::AudioUnitBase& unit) { return lockPairValid(unit) ? unit.lockTarget : -1; }
int lockSwitch(const stub::AudioUnitBase& unit) { return lockPairValid(unit) ? unit.lockSwitch : -1; }

void prepare(stub::AudioUnitBase& unit, double sampleRate, unsigned maxFrames, unsigned channels, double tempo,
             bool offline) {
    // The context is written first so that the module's prepare and reset can already read it.
    unit.sampleRate = sampleRate;
    unit.channels = channels;
    unit.tempo = tempo;
    unit.offline = offline;
    unit.prepare(sampleRate, maxFrames, channels);
    unit.reset();
}

}  // namespace zul::hosting
