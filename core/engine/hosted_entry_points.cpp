/*
 * Expands the class list into C-linkage functions that ignore their argument.
 */
#include "core/engine/hosted_entry_points.h"

extern "C" {
#define ZUL_DEFINE_ENTRY_POINT(Name) \
    void* Name##Factory(const zul::stub::AudioComponentDescription*) { return nullptr; }
ZUL_HOSTED_ENTRY_POINTS(ZUL_DEFINE_ENTRY_POINT)
#undef ZUL_DEFINE_ENTRY_POINT
}
