#pragma once
// The two numberings of a design's modules. The chain strip and the
// controller's selection count positions in "slots" (raw); the engine, the
// panel, the harvest and the preset table count usable slots only
// (dictionaries whose "key" names a catalogue module; zul::designSlots).
// Every hand-over between the two converts here.
#include "core/document/design.h"

namespace zul::designer {

// The usable-slot number of the entry at position `raw` of "slots"; -1 when
// that entry is out of range or not usable.
int usableFromRaw(const zul::Json& design, int raw);
// The position in "slots" of usable slot `usable`; -1 when there is none.
int rawFromUsable(const zul::Json& design, int usable);

}  // namespace zul::designer
