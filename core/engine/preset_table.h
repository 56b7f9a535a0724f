#pragma once
// The plug-in's factory presets as a table aligned with an engine's flat
// parameter list: row 0 "Default" (every entry's def, the design as the engine
// was built), then one row per stored preset of the design's "presets".
//
// The designer's preset recall builds the table from the current design and
// the live engine's list, then writes row n into the engine with
// Engine::setValue for every entry (which skips meters, turns non-finite
// values into def and clamps) and sets the host's presetIndex to n.
#include <functional>
#include <string>
#include <vector>

#include "core/document/design.h"
#include "core/face/flat_param.h"

namespace zul {

struct PresetRow {
    std::string name;           // UTF-8
    std::vector<float> values;  // one per flat entry, in flat index order
};

// Reads only. Stored values are matched by full flat name and clamped; in the
// "DEVICE" layout a usable slot's "forced" values (by short name) override
// them in every stored row. Non-dictionary elements and elements named
// exactly "Default" give no row; a missing name reads "Preset". A name that
// an earlier row already has is numbered ("Bright 2"), so no two rows, and
// no two presets a host lists, share a name.
std::vector<PresetRow> presetsFromDesign(const Json& design, const std::vector<FlatParam>& params);

// `name`, or when it is taken the first free numbered form of it: "Bright"
// gives "Bright 2", then "Bright 3"; "Bright 2" gives "Bright 3".
std::string freePresetName(const std::string& name, const std::function<bool(const std::string&)>& taken);

}  // namespace zul
