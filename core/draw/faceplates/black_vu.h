#pragma once
// The PUNCH BUS COMP's meter: a black-faced VU in a dark bezel, an amber
// scale arc turning red from 0 dB, amber and red marks with small labels, a
// sky-blue legend, a pale needle with an orange glow when lit and a glass
// sheen. Unlit, the ink is at half strength and the needle grey. Its pivot
// lies below the face, so only the needle's upper part shows.
#include <string_view>

#include "core/draw/faceplates/device_primitives.h"

namespace zul::ui::device::punch {

// Angle of the scale position K (0 at -20 dB, 1 at +3 dB) about the pivot:
// radians from +x, y down, from -133.2 degrees (K = 0) to -45 degrees (K = 1).
constexpr double blackVUAngle(double K) {
    return K * 1.5393804002589988 - 2.324778563656447;
}
// The needle's angle at dB: the VU scale law, pinned to K -0.02 … 1.02 so it stays on the face.
double blackVUNeedleAngle(double dB);

// Draws the meter in the box r (canvas units) with the needle at dB.
void blackVU(zul::gfx::Context& ctx, const Rect& r, double dB, bool lit, std::string_view legend);

}  // namespace zul::ui::device::punch
