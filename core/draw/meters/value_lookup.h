#pragma once
// Reading a module's live values by name: the value-by-name function that the
// meter drawing hands to a visualiser of one module slot.
//
// Names are the entries' short names (the module's own parameter names, such
// as "GAIN REDUCTION", "SPEC 12", "B3 FREQ"), compared byte for byte: case
// matters, nothing is trimmed, and the full "<title> · <name>" never matches.
// A module may publish a meter and a control of the same name (the drive pedals
// have a "LEVEL" knob besides the "LEVEL" meter); a lookup for a meter reads the
// meter entry and a lookup for a control the control entry.
#include <memory>
#include <string_view>
#include <vector>

#include "core/face/flat_param.h"
#include "core/face/panel_host.h"

namespace zul::ui {

enum class ValueKind { Meter, Control };

// Flat index of the first entry of the slot whose short name is name and whose
// kind is kind; -1 when there is none. The globals (slot −1) belong to no module slot.
int findSlotParam(const std::vector<FlatParam>& table, int slot, std::string_view name, ValueKind kind);

// The value-by-name function of one slot's display. It holds the panel's table
// and host by reference and reads both at every call, so it sees a table or
// host replaced after it was made; the panel must outlive it. Main thread only;
// each call scans the table from the start and caches nothing.
class SlotValues {
public:
    SlotValues(const std::vector<FlatParam>& table, const std::shared_ptr<ZULPanelHost>& host, int slot)
        : table_(&table), host_(&host), slot_(slot) {}

    // The current value of the slot's meter of that name, else of its control of
    // that name; NaN when the slot has neither, the name is null or there is no host.
    float operator()(const char* name) const;
    // The current value of the slot's meter, or control, of that name; NaN when none.
    float meter(std::string_view name) const { return valueAt(findSlotParam(*table_, slot_, name, ValueKind::Meter)); }
    float control(std::string_view name) const {
        return valueAt(findSlotParam(*table_, slot_, name, ValueKind::Control));
    }

    int slot() const { return slot_; }

private:
    float valueAt(int index) const;

    const std::vector<FlatParam>* table_;
    const std::shared_ptr<ZULPanelHost>* host_;
    int slot_;
};

}  // namespace zul::ui
