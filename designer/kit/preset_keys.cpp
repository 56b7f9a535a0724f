/*
 * Keeps presets in step with module titles, which form the first part of the keys in each preset's
 * "values", and checks preset names for duplicates.
 */
#include "designer/kit/preset_keys.h"

#include <utility>
#include <vector>

#include "core/face/flat_param.h"

namespace zul::designer {

void renamePresetKeys(zul::Json& design, const std::string& oldTitle, const std::string& newTitle) {
    if (oldTitle == newTitle || !design.is_object() || !design.contains("presets")) return;
    zul::Json& presets = design["presets"];
    if (!presets.is_array()) return;
    // With the separator in the prefix, renaming "Echo" leaves the keys of "Echoes" alone.
    const std::string from = oldTitle + zul::kFlatNameSeparator;
    const std::string to = newTitle + zul::kFlatNameSeparator;
    for (zul::Json& preset : presets) {
        if (!preset.is_object() || !preset.contains("values") || !preset["values"].is_object()) continue;
        zul::Json& values = preset["values"];
        // Renamed entries wait here until the walk ends, so it can't meet them again when the new
        // title also starts with the old prefix.
        std::vector<std::pair<std::string, zul::Json>> moved;
        for (auto it = values.begin(); it != values.end();) {
            if (it.key().starts_with(from)) {
                moved.emplace_back(to + it.key().substr(from.size()), std::move(it.value()));
                it = values.erase(it);
            } else {
                ++it;
            }
        }
        // A value already stored under the new key is overwritten.
        for (auto& [key, value] : moved) values[key] = std::move(value);
    }
}

bool presetNameTaken(const zul::Json& design, const std::string& name) {
    // A preset without a name counts as "Preset".
    for (const zul::Json& preset : zul::darr(design, "presets"))
        if (preset.is_object() && zul::dstr(preset, "name", "Preset") == name) return true;
    return false;
}

}  // namespace zul::designer
