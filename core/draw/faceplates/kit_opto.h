#pragma once
// Art of the OPTO LEVELER kit: a light grey faceplate with a big round VU at
// the top centre, two large ribbed knobs (GAIN, PEAK REDUCTION) with engraved
// scales, bat-handle LIMIT / COMPRESS and POWER switches under name plates
// and a two-line engraved title. Canvas 1024 × 576, units of the kit record
// (device_kits.h); each group's art is drawn at its unmoved position,
// translated by the group's offset. Groups: 0 VU, 1 GAIN, 2 PEAK, 3 LIMIT,
// 4 POWER, 5 TITLE.
#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/device_state.h"

namespace zul::ui::device::opto {

// The unchanging art, for the panel's cached static layer: panel, face
// outline, corner screws, VU bezel, texts, scales and name plates.
void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets);
// The live parts: the VU dial with its needle (needle 0, dB) and pivot cover,
// the knobs at their values and the two switch levers.
void drawDynamic(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state);

}  // namespace zul::ui::device::opto
