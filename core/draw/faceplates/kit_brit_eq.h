#pragma once
// Art of the BRIT PREAMP EQ kit: a blue-grey British channel equaliser with
// slotted dark ears and cross-head screws, four silk-screened sections (HIGH
// PASS, HIGH, MID, LOW) each with a red or blue ribbed gain knob above and a
// frequency knob in a knurled ring below, an OUTPUT knob, an orange jewel
// lamp, the square VOICE push button "PUNCH" and the bat-handle EQ IN switch.
// Canvas 1024 × 576, at the named constants of the kit record
// (device_kits.h); each group's art is drawn at its unmoved position,
// translated by the group's offset. Groups: 0 HPF, 1 HIGH, 2 MID, 3 LOW,
// 4 OUTPUT, 5 LAMP, 6 PUNCH, 7 EQ IN.
#include <string_view>

#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/device_state.h"

namespace zul::ui::device::breq {

// The unchanging art, for the panel's cached static layer.
void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets);
// The live parts: knobs at their values, the lamp, the VOICE button and the EQ IN switch.
void drawDynamic(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state);

// A section outline whose top edge leaves a gap 14 wider than the title, with the title set in the gap.
void section(zul::gfx::Context& ctx, const Rect& r, std::string_view title);

}  // namespace zul::ui::device::breq
