#pragma once
// The usable slots of a design: the elements of "slots" that are dictionaries
// whose "key" names a catalogue module type, in order. The engine and the
// panel number slots by their place in this list, so usable slot i is
// element designSlots(design)[i] of "slots".
//
// Positions, not references, are handed out: a reference into a JSON document
// dangles as soon as "slots" grows or is replaced, while a position can only
// go stale in meaning. Resolve a slot with usableSlot right where it is used,
// and resolve it again after any change of the document.
#include <cstddef>
#include <vector>

#include "core/document/design.h"

namespace zul {

// Positions in the design's "slots" of its usable slots, in order; empty when
// "slots" is no array.
std::vector<std::size_t> designSlots(const Json& design);

// Usable slot number `index` of the design, or null when there is none. The
// pointer is valid only until the design next changes.
const Json* usableSlot(const Json& design, long long index);
Json* usableSlot(Json& design, long long index);

}  // namespace zul
