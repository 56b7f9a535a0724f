/*
 * Keeps a fixed table of device layouts and stamps the chosen device's values into a design's
 * slots. applyForcedValues picks the row through deviceForcing, then walks the slots once, writing
 * to the first match and clearing the marker elsewhere. The tables are constants with static
 * storage, so the spans and row pointers handed out stay valid.
 */
#include "core/document/device_forced.h"

#include <array>
#include <string>

namespace zul {
namespace {

constexpr ForcedValue kFetLimiter[] = {{"AUTO GAIN", 0}, {"MIX", 100}};
constexpr ForcedValue kOptoLeveler[] = {{"AUTO GAIN", 0}, {"HF EMPHASIS", 0}, {"MIX", 100}};
constexpr ForcedValue kVariMu[] = {{"DRY/WET", 100}};
constexpr ForcedValue kBritEq[] = {{"AIR GAIN", 0}, {"AUTO GAIN", 0}, {"COMP", 0},
                                   {"LOW MID GAIN", 0}, {"MIX", 100}, {"MODE", 0}};

constexpr std::array<DeviceForcing, 5> kDevices{{
    {"FET LIMITER", "COMP_FET", kFetLimiter},
    {"OPTO LEVELER", "COMP_OPTO", kOptoLeveler},
    {"VARI-MU LIMITER", "LIMIT_TUBE", kVariMu},
    {"BRIT PREAMP EQ", "EQ_CHANNEL", kBritEq},
    {"PUNCH BUS COMP", "COMP_PUNCH", {}},
}};

}  // namespace

std::span<const DeviceForcing> deviceForcings() { return kDevices; }

const DeviceForcing* deviceForcing(std::string_view device) {
    for (const DeviceForcing& row : kDevices)
        if (row.device == device) return &row;
    return nullptr;
}

bool applyForcedValues(Json& design) {
    // The contains test comes first because operator[] on a missing key would insert it into the
    // design.
    Json* slots = design.is_object() && design.contains("slots") ? &design["slots"] : nullptr;
    if (!slots || !slots->is_array()) return false;
    const DeviceForcing* device =
        dstr(design, "layout", "") == "DEVICE" ? deviceForcing(dstr(design, "device", "FET LIMITER")) : nullptr;
    // A device that forces nothing, such as "PUNCH BUS COMP", counts as no device, so its module
    // loses an old "forced" entry instead of getting an empty one.
    if (device && device->values.empty()) device = nullptr;
    Json forced = Json::object();
    if (device)
        for (const ForcedValue& v : device->values) forced[v.param] = v.value;
    bool changed = false, found = false;
    for (Json& slot : *slots) {
        if (!slot.is_object()) continue;
        if (device && !found && dstr(slot, "key", "") == device->moduleKey) {
            found = true;
            if (!slot.contains("forced") || slot["forced"] != forced) {
                slot["forced"] = forced;
                changed = true;
            }
            // The forced names are merged into a copy, so the slot's other parameters survive; a
            // missing or non-object "values" starts out empty.
            Json values = slot.contains("values") && slot["values"].is_object() ? slot["values"] : Json::object();
            for (const auto& [name, value] : forced.items()) {
                if (!values.contains(name) || values[name] != value) {
                    values[name] = value;
                    changed = true;
                }
            }
            slot["values"] = std::move(values);
        } else if (slot.contains("forced")) {
            // Only the marker goes; the numbers already in "values" stay as they are.
            slot.erase("forced");
            changed = true;
        }
    }
    return changed;
}

}  // namespace zul
