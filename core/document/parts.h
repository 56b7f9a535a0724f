#pragma once
// The parts catalogue: for each module type, the hardware parts that suit its
// faceplate, as style names of the look tables in order of preference (the
// first is the module's own default). Depends only on the key, so each key's
// answer is computed once and kept for the life of the process.
#include <array>
#include <string_view>

#include "core/document/meter_suggestions.h"

namespace zul::parts {

// Five triples of style names (static storage, never owned). knob, power, sw
// and push are always fully set; meter may end in nulls.
struct Parts {
    Triple knob;   // knob style names
    Triple power;  // power switch style names
    Triple sw;     // switch style names
    Triple push;   // push-button style names
    Triple meter;  // meter style names
};

// Hardware families; the value is the row of family().
enum class Family : int { Vintage = 0, Studio = 1, Console = 2, Stompbox = 3, Modern = 4 };

// One family's parts: four knob candidates, then three power, three switch and
// three push-button names.
struct FamilyRow {
    std::array<const char*, 4> knobs;
    Triple power;
    Triple sw;
    Triple push;
};

// The family of a key: Stompbox for every "DRV_" key, the family of the keys
// the table names, Modern for all others (the empty key included).
Family familyOf(std::string_view key);

// The row of the family table.
const FamilyRow& family(Family f);

// The parts of a module type; a key not in the catalogue yields the parts of an
// unknown type in the Modern family. The reference stays valid for the life of
// the process and is the same object for the same key. Main thread only: the
// cache takes no lock.
const Parts& of(std::string_view key);

// True when name equals one of the triple's non-null entries.
bool has(const Triple& triple, std::string_view name);

}  // namespace zul::parts
