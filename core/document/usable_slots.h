#pragma once
// The usable slots of a design: the elements of "slots" that are dictionaries
// whose "key" names a catalogue module type, in order, the first kMaxSlots
// of them (design_limits.h). The engine, the panel, presets and harvest
// number slots by their place in this list, so usable slot i is element
// designSlots(design)[i] of "slots". Usable elements beyond the first
// kMaxSlots stay in "slots" untouched but make no module.
//
// Positions, not references, are handed out: a reference into a JSON document
// dangles as soon as "slots" grows or is replaced, while a position can only
// go stale in meaning. Resolve a slot with usableSlot right where it is used,
// and resolve it again after any change of the document.
#include <cstddef>
#include <vector>

#include "core/document/design.h"
#include "core/document/design_limits.h"

namespace zul {

// Positions in the design's "slots" of its usable slots, in order, at most
// kMaxSlots; empty when "slots" is no array.
std::vector<std::size_t> designSlots(const Json& design);

// Usable slot number `index` of the design, or null when there is none (as
// for every index of kMaxSlots or more). The pointer is valid only until the
// design next changes.
const Json* usableSlot(const Json& design, long long index);
Json* usableSlot(Json& design, long long index);

}  // namespace zul
