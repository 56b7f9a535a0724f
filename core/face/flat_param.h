#pragma once
// The flat parameter list: one indexed list of every control and meter of an
// engine. An entry's position (its flat index) is the parameter id shared by
// the engine, the panel host, the preset table, the panel and the designer.
//
// Layout: indices 0..6 are the seven globals (GlobalIndex); then, per engine
// slot in chain order, the slot's on-switch ("<title> · ON") followed by one
// entry per module parameter ("<title> · <parameter>"), so module parameter j
// of a slot has flat index onIndex + 1 + j.
#include <cmath>
#include <string>
#include <vector>

#include "core/face/unit.h"

namespace zul {

// Flat indices of the globals, always the first seven entries.
enum GlobalIndex : int {
    kGlobalInput = 0,     // "INPUT", dB, -24..24
    kGlobalOutput = 1,    // "OUTPUT", dB, -24..24
    kGlobalMix = 2,       // "MIX", %, 0..100
    kGlobalAutoGain = 3,  // "AUTO GAIN", list Off/On
    kGlobalInLevel = 4,   // "IN LEVEL", meter, dB, -60..6
    kGlobalOutLevel = 5,  // "OUT LEVEL", meter, dB, -60..6
    kGlobalAutoGainDb = 6,  // "AUTO GAIN DB", meter, dB, -24..24
    kGlobalCount = 7,
};

// Separator between a slot title and a parameter name: space, U+00B7, space.
inline constexpr const char* kFlatNameSeparator = " \xC2\xB7 ";

struct FlatParam {
    std::string name;       // full display name; the key presets store the value under
    std::string shortName;  // parameter name, "ON" for an on-switch, the full name for a global
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;  // the value the entry had when the engine was built
    float moduleDef = 0.0f;  // the module's own default, whatever the design stores
    Unit unit = Unit::Generic;
    std::vector<std::string> labels{};  // value names of a list parameter
    bool isMeter = false;   // read-only output; never pushed to a module, ignored by writes
    bool noPreset = false;  // copied from the module parameter
    bool noKnob = false;    // copied from the module parameter
    int slot = -1;          // engine slot index; -1 for a global
    int index = -1;         // module parameter index; -1 for an on-switch; own flat index for a global
    int lockedBy = -1;      // flat index of the switch that locks this entry while >= 0.5; -1 when none

    // v limited to min..max; below min gives min, which wins over max if the
    // range were inverted. NaN passes through.
    float clamp(float v) const {
        if (v > max) v = max;
        if (v < min) v = min;
        return v;
    }
    // A value written from outside: non-finite becomes def, then clamped.
    float sanitize(float v) const { return clamp(std::isfinite(v) ? v : def); }
};

}  // namespace zul
