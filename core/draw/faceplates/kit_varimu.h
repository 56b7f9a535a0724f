#pragma once
// Art of the VARI-MU LIMITER kit: a dark charcoal rack unit with slotted
// black ears, four slotted screws, a cream engraved title, a column of
// bat-handle switches and jewel lamps, two boxed VU meters, two large ribbed
// knobs (INPUT GAIN, THRESHOLD) with a small OUTPUT knob between them, and at
// the right the TIME CONSTANT chicken-head, the AGC lever and the sidechain
// filter chicken-head. Canvas 1024 × 576, units of the kit record
// (device_kits.h); each group's art is drawn at its unmoved position,
// translated by the group's offset. Groups: 0 TITLE, 1 SWITCHES, 2 VU L,
// 3 VU R, 4 INPUT, 5 THRESHOLD, 6 OUTPUT, 7 TIME, 8 AGC, 9 FILTER.
#include "core/draw/faceplates/device_kits.h"
#include "core/draw/faceplates/device_state.h"

namespace zul::ui::device::varimu {

// The meter window of a VU box r: (x + 18, y + 18, w − 36, 122).
constexpr Rect vuWindow(const Rect& r) {
    return {r.x + 18, r.y + 18, r.w - 36, 122};
}

// The unchanging art, for the panel's cached static layer.
void drawStatic(zul::gfx::Context& ctx, const Offsets& offsets);
// The live parts: switches and lamps, both VU dials (needles 0 and 1, dB)
// with their pivot domes, the knobs at their values and the AGC lever.
void drawDynamic(zul::gfx::Context& ctx, const Offsets& offsets, const DevState& state);

// One VU box: shadowed housing and the sunken well round its window.
void vuBox(zul::gfx::Context& ctx, const Rect& r);
// The dark needle-pivot dome rising from the bottom edge of a VU window.
void pivotCap(zul::gfx::Context& ctx, const Rect& window);

}  // namespace zul::ui::device::varimu
