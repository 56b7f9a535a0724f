#pragma once
// The song's tempo and position as a host sends them: a time:Position
// object on the control port, read into the engine's Transport record.
#include <lv2/atom/atom.h>

#include "core/engine/transport.h"
#include "designer/template/lv2_urids.h"

namespace zul::plugin {

// What a time:Position object says, with what `last` said before for the
// fields it leaves out: a host may send any subset. The tempo is 0 (which
// changes nothing) when the object names none; the position counts only
// when it names its bar (its beat in the bar 0 when left out). False, and
// `out` untouched, for an object that is no time:Position. No allocation.
bool readPosition(const LV2_Atom_Object* object, const Lv2Urids& u, const Transport& last,
                  Transport& out) noexcept;

// True when `a` tells nothing `b` did not: the same tempo, speed, bar, beat
// and metre.
bool samePosition(const Transport& a, const Transport& b) noexcept;

}  // namespace zul::plugin
