#include "core/engine/preset_table.h"

#include <algorithm>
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

    const auto taken = [&rows](const std::string& name) {
        return std::ranges::any_of(rows, [&](const PresetRow& row) { return row.name == name; });
    };
    for (const Json& element : darr(design, "presets")) {
        if (!element.is_object()) continue;
        std::string name = dstr(element, "name", "Preset");
        if (name == "Default") continue;
        name = freePresetName(name, taken);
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

std::string freePresetName(const std::string& name, const std::function<bool(const std::string&)>& taken) {
    if (!taken(name)) return name;
    // "Bright 2" counts on from 2: the base is the name without its number.
    std::string base = name;
    long long n = 1;
    const std::size_t space = name.find_last_of(' ');
    if (space != std::string::npos && space + 1 < name.size() && space + 10 > name.size() &&
        std::all_of(name.begin() + static_cast<long>(space) + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        base = name.substr(0, space);
        n = std::stoll(name.substr(space + 1));
    }
    // Ends: each try names a different string, and only finitely many are taken.
    for (++n;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace zul
