/*
 * Finds a parameter's flat index by slot, short name and kind, and reads its live value from the
 * host, with NaN standing for every failed lookup.
 */
#include "core/draw/meters/value_lookup.h"

#include <limits>

namespace zul::ui {

namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

bool isKind(const FlatParam& p, ValueKind kind) {
    return p.isMeter == (kind == ValueKind::Meter);
}

}  // namespace

int findSlotParam(const std::vector<FlatParam>& table, int slot, std::string_view name, ValueKind kind) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FlatParam& p = table[i];
        if (p.slot == slot && p.shortName == name && isKind(p, kind)) return static_cast<int>(i);
    }
    return -1;
}

// A failed search passes −1, which ends here as NaN without a call to the host.
float SlotValues::valueAt(int index) const {
    const ZULPanelHost* host = host_->get();
    return index >= 0 && host ? host->get(index) : kNone;
}

float SlotValues::operator()(const char* name) const {
    if (!name) return kNone;
    const std::string_view wanted(name);
    int control = -1;
    const std::vector<FlatParam>& table = *table_;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FlatParam& p = table[i];
        if (p.slot != slot_ || p.shortName != wanted) continue;
        // A meter wins at once, even after a control was found; the control has to wait until the
        // scan ends.
        if (p.isMeter) return valueAt(static_cast<int>(i));
        if (control < 0) control = static_cast<int>(i);
    }
    return valueAt(control);
}

}  // namespace zul::ui
