#pragma once
// Writes an engine's live control values back into the design it was built
// from, so the document holds what the user turned on the panel. The designer
// runs it before every edit, save, preset and export (main thread).
#include "core/document/design.h"
#include "core/engine/engine.h"

namespace zul {

// For every flat entry that is not a meter: a global under its own name in
// "global"; a slot's on-switch as the boolean "on" (true at 0.5 or more); a
// module parameter under its own name in the slot's "values". "global" and
// "values" are created (or replace a value of another kind) when needed. The
// slot written for engine slot s is usable slot s (designSlots); entries of
// an engine slot the design no longer has are skipped.
void harvestValues(Json& design, const Engine& engine);

}  // namespace zul
