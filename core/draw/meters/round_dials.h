#pragma once
// The round chrome VU ("ROUND VU", "ROUND BLACK", "ROUND BLUE") and the back-lit
// vintage meter in a dark case ("VINTAGE VU", "VINTAGE ROUND", "VINTAGE WHITE",
// "VINTAGE AGED"). Pure drawing into the given context in the panel's y-down
// space; the needle sits where the value puts it.
//
// Both read the VU law of voltage, VU(x) = (10^(x/20) − 0.1)/(10^(3/20) − 0.1):
// 0 at −20 dB, 0.6857 at 0 dB, 1 at +3 dB.
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::kit {

// Needle angle of the round dial, degrees from straight up, clockwise:
// 80·clamp(VU(v), −0.03, 1.04) − 40 in single precision. NaN reads as silence.
double roundVuAngle(float v);

// The round dial of radius radius about centre for v in dB; face 4 blue, 5 black,
// any other the cream dial; label ("VU" or "GR") is the caption in the face.
void drawRoundVU(zul::gfx::Context& ctx, zul::gfx::Point centre, double radius, float value, int face,
                 std::string_view label);

}  // namespace zul::ui::kit

namespace zul::ui::hw {

// Needle position of the vintage dial (double precision), limited to −0.02..1.02.
// Without gr: VU(min(v, 3.5)), and VU(−22) = −0.01567 below −22 dB; with gr:
// VU(min(v, 0)), and 0 below −20 dB, so no reduction rests at the 0 VU mark.
// NaN reads as silence.
double vintagePosition(float v, bool gr);
// Half sweep in degrees: 40 for the round case, 48 for the rectangular ones;
// the needle angle is −A + 2A·position.
double vintageHalfSweep(bool round);

// The vintage meter in rect for v in dB (a level, or with gr a reduction ≤ 0);
// round selects the round case; variant 0 plain, 1 white, 2 aged.
void drawVintageVU(zul::gfx::Context& ctx, const gfx::Rect& rect, float value, bool gr, bool round, int variant);

}  // namespace zul::ui::hw
