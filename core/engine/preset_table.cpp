#include "core/engine/preset_table.h"

#include <cmath>
#include <limits>

#include "core/document/usable_slots.h"

namespace zul {
namespace {

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

// The number stored under key, clamped to the entry's range, into v; nothing
// when there is none.
void takeStored(const Json& dict, const std::string& key, const FlatParam& p, float& v) {
    const double stored = dnum(dict, key, kNoNumber);
    if (!std::isnan(stored)) v = p.clamp(static_cast<float>(stored));
}

}  // namespace

std::vector<PresetRow> presetsFromDesign(const Json& design, const std::vector<FlatParam>& params) {
    std::vector<float> defaults;
    defaults.reserve(params.size());
    for (const FlatParam& p : params) defaults.push_back(p.def);

    std::vector<PresetRow> rows;
    rows.push_back({"Default", defaults});

    // The "forced" dictionary of each usable slot, which is the slot an
    // engine slot of the same number was built from.
    std::vector<const Json*> forced;
    if (dstr(design, "layout") == "DEVICE") {
        const Json& slots = darr(design, "slots");
        for (const std::size_t position : designSlots(design)) forced.push_back(&ddict(slots[position], "forced"));
    }

    for (const Json& element : darr(design, "presets")) {
        if (!element.is_object()) continue;
        std::string name = dstr(element, "name", "Preset");
        if (name == "Default") continue;
        std::vector<float> values = defaults;
        const Json& stored = ddict(element, "values");
        for (std::size_t i = 0; i < params.size(); ++i) takeStored(stored, params[i].name, params[i], values[i]);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int slot = params[i].slot;
            if (slot >= 0 && static_cast<std::size_t>(slot) < forced.size())
                takeStored(*forced[static_cast<std::size_t>(slot)], params[i].shortName, params[i], values[i]);
        }
        rows.push_back({std::move(name), std::move(values)});
    }
    return rows;
}

}  // namespace zul
