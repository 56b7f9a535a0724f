/*
 * Converts between the two numberings by asking zul::designSlots anew on each call, so an answer
 * holds only until the slots change.
 */
#include "designer/kit/slot_numbers.h"

#include "core/document/usable_slots.h"

namespace zul::designer {

int usableFromRaw(const zul::Json& design, int raw) {
    if (raw < 0) return -1;
    const std::vector<std::size_t> usable = zul::designSlots(design);
    // With usable slots at raw 0, 2 and 3, raw 2 gives 1 and raw 1 gives -1.
    for (std::size_t i = 0; i < usable.size(); ++i)
        if (usable[i] == static_cast<std::size_t>(raw)) return static_cast<int>(i);
    return -1;
}

int rawFromUsable(const zul::Json& design, int usable) {
    if (usable < 0) return -1;
    const std::vector<std::size_t> slots = zul::designSlots(design);
    return static_cast<std::size_t>(usable) < slots.size() ? static_cast<int>(slots[usable]) : -1;
}

}  // namespace zul::designer
