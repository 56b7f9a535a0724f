/*
 * Reads design, slot and text entry keys with their defaults and ranges, and writes the fields of
 * an arrangement entry. Whole numbers are truncated before they are clamped, while bounded
 * fractional ones go through one helper that also catches NaN. setArrangeField keeps mutually
 * exclusive fields from being stored together.
 */
#include "core/document/design_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/document/numeric.h"

namespace zul {
namespace {

double clamped(const Json& dict, std::string_view key, double def, double lo, double hi) {
    const double v = dnum(dict, key, def);
    // std::clamp would pass NaN through, so NaN gives def. That default comes back unclamped and
    // has to lie within lo..hi itself.
    return std::isnan(v) ? def : std::clamp(v, lo, hi);
}

}  // namespace

int rowsOf(const Json& design) {
    return std::max(dint(design, "rows", 3), 1);
}

int stripRowsOf(const Json& design) {
    const int rows = dint(design, "stripRows", 1);
    // Tested after truncation, so 0.7 still means automatic; below, -2 becomes 1 and 12 becomes 9.
    if (rows == 0) return 0;
    return std::clamp(rows, 1, 9);
}

double stripMaxWidthOf(const Json& design) {
    return clamped(design, "stripMaxW", 1100, 400, 4000);
}

double maxWidthOf(const Json& design) {
    return clamped(design, "maxWidth", 1500, 900, HUGE_VAL);
}

double previewScaleOf(const Json& design) {
    return clamped(design, "scale", 1, 0.6, 2);
}

double stripLampScaleOf(const Json& design) {
    return clamped(design, "stripLampScale", 1, 0.4, 4);
}

int unitsOf(const Json& slot) {
    return dint(slot, "units", 0, 0, 3);
}

SlotShifts slotShiftsOf(const Json& slot) {
    return {dint(slot, "elemShiftY", 0, -40, 60), dint(slot, "meterShiftY", 0, -60, 60),
            dint(slot, "elemSpread", 0, -120, 300)};
}

TextEntry textEntryOf(const Json& entry) {
    return {dstr(entry, "text"),
            dstr(entry, "font", "AvenirNextCondensed-DemiBold"),
            clamped(entry, "size", 14, 5, 200),
            dcolor(entry, "color", 0xEDE3CF),
            dnum(entry, "kern", 1),
            dnum(entry, "x", 40),
            dnum(entry, "y", 120),
            dbool(entry, "hidden", false)};
}

void setArrangeField(Json& entry, std::string_view field, double value) {
    if (!std::isfinite(value)) return;
    // An entry of another kind is replaced, but only after the finite check, so a rejected value
    // leaves it as it was.
    if (!entry.is_object()) entry = Json::object();
    const std::string key(field);
    if (field == "x" || field == "y") {
        entry[key] = truncSat<std::int64_t>(std::round(value));
        return;
    }
    if (field == "s") {
        entry.erase("d");
        entry.erase("w");
        entry[key] = roundTo(value, 100);
        return;
    }
    if (field == "d" || field == "w") entry.erase("s");
    entry[key] = field == "hk" ? roundTo(value, 1000) : value;
}

}  // namespace zul
