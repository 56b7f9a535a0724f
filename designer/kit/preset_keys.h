#pragma once
// Presets store their values under flat parameter names, "TITLE · PARAM",
// so a module's title is part of every key of its values.
#include <string>

#include "core/document/design.h"

namespace zul::designer {

// Rewrites, in every preset of the design's "presets", the keys that belong to
// the module titled oldTitle ("oldTitle · …") to newTitle, so a renamed module
// keeps its presets. A value already stored under a new key is replaced.
// Nothing happens when the titles are equal.
void renamePresetKeys(zul::Json& design, const std::string& oldTitle, const std::string& newTitle);

// True when a preset of the design's "presets" has this name (one without a
// name reads "Preset").
bool presetNameTaken(const zul::Json& design, const std::string& name);

}  // namespace zul::designer
