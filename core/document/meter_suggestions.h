#pragma once
// Meter suggestions per module type and where a module's meter sits.
#include <array>
#include <string_view>

#include "core/document/design.h"

namespace zul::parts {

// Up to three style names in order of preference; a null entry (only ever
// followed by nulls) means no further suggestion.
using Triple = std::array<const char*, 3>;

// The three meter styles suggested for a module type; "LED GREEN", "LED BLUE",
// "OLED" for a key not in the table.
Triple metersOf(std::string_view key);

}  // namespace zul::parts

namespace zul {

// The default meter place of a module type, honoured in the "RACK" layout:
// "LEFT", "CENTER", "RIGHT", "AT:1", "AT:2" or "AT:4". Static storage.
const char* defaultMeterPlace(std::string_view key);

// A slot's meter place as the panel reads it.
struct MeterPlacement {
    int place = 0;  // 0 first, 1 second, 2 third, 3 at position `at`
    int at = 0;     // the n of "AT:n"; used when place is 3
};

// Reads the slot's "meterPlace" (default: defaultMeterPlace of its "key" in the
// "RACK" layout, else "LEFT"): "CENTER" is the second placement, "RIGHT" the
// third, "AT:n" position n in the "RACK" layout only, anything else the first.
MeterPlacement meterPlacement(const Json& slot, bool rackLayout);

}  // namespace zul
