/*
 * Turns a design's raw "slots" array into usable slot numbers, either as a list of positions or as
 * one resolved element.
 */
#include "core/document/usable_slots.h"

#include <utility>

#include "core/document/catalogue.h"

namespace zul {
namespace {

bool usable(const Json& slot) {
    return slot.is_object() && findModuleType(dstr(slot, "key")) != nullptr;
}

}  // namespace

std::vector<std::size_t> designSlots(const Json& design) {
    std::vector<std::size_t> positions;
    const Json& chain = darr(design, "slots");
    for (std::size_t i = 0; i < chain.size() && positions.size() < kMaxSlots; ++i)
        if (usable(chain[i])) positions.push_back(i);
    return positions;
}

const Json* usableSlot(const Json& design, long long index) {
    if (index < 0 || index >= static_cast<long long>(kMaxSlots)) return nullptr;
    const Json& chain = darr(design, "slots");
    // The count drops only on usable elements: index 1 skips an unusable one and returns the
    // second usable.
    for (const Json& slot : chain)
        if (usable(slot) && index-- == 0) return &slot;
    return nullptr;
}

Json* usableSlot(Json& design, long long index) {
    // Without as_const this overload would call itself forever.
    return const_cast<Json*>(usableSlot(std::as_const(design), index));
}

}  // namespace zul
