#pragma once
// The photo-real needle meter faces: pictures of hardware meters drawn with
// vector paths, gradients and text into the given context of the drawing
// layer (ctx, y-down user space).
//
// Each face draws its whole meter (housing, dial, scale, legend, needle, glass)
// on a fixed design canvas fitted uniformly and centred into rect by
// zul::ui::photo::inBox. p is the needle position, 0 at the left end of the scale and
// 1 at the right end; the face clamps it to 0..1 (NaN reads as 0). Turning a dB
// value into p is the caller's job (the analog meter dispatch and its needle
// maps). Faces keep no state and leave the graphics state as they found it.
//
// Needle angles, radians in the canvas's y-down polar rule (−π/2 straight up):
//   brassMeter                −0.72π + 0.44π·p
//   studioMeter, busGRMeter   −0.74π + 0.48π·p
//   vuMeter, consoleVU, castIronVU, tessivoVU, americanMeter
//                             −0.74π + 0.49π·p (p from the American VU needle map)
//   tessivoGR                 −0.74π + 0.48π·(1 − p) (no reduction rests on the right)
#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::photo {

// Design canvas sizes, w × h canvas units.
inline constexpr zul::gfx::Size kBrassCanvas{132, 132};
inline constexpr zul::gfx::Size kStudioCanvas{166, 110};
inline constexpr zul::gfx::Size kCastIronCanvas{236, 166};
inline constexpr zul::gfx::Size kTessivoVUCanvas{166, 106};
inline constexpr zul::gfx::Size kTessivoGRCanvas{176, 106};
inline constexpr zul::gfx::Size kAmericanCanvas{176, 116};

// "BRASS ROUND TUBE METER": brass bezel round a warm amber dial, -20 … +3 in five even marks.
void brassMeter(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);
// "CONSOLE BUS GR METER": cream gain-reduction dial 0 … 20 dB in a slim black frame, red needle.
void studioMeter(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);
// "CAST IRON AMBER VU": cast-iron housing, amber window lit from below, American VU scale.
void castIronVU(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);
// "TESSIVO OUTPUT VU": amber output VU on the American VU scale, legend "VU · OUTPUT".
void tessivoVU(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);
// "TESSIVO GR METER": pale gain-reduction dial reading 20 … 0 dB; p grows with the reduction.
void tessivoGR(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);
// "AMERICAN BUS VU METER": amber VU / GR dial with a red 0 … +3 zone.
void americanMeter(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);

}  // namespace zul::ui::photo

namespace zul::ui::photo::g4000 {

inline constexpr zul::gfx::Size kBusGRCanvas{224, 148};

// "BUS GR METER": gain-reduction dial 0 … 20 dB in a heavy housing with a drop
// shadow, red needle and slotted screw. whiteDial true draws the white dial (the
// analog meter dispatch always passes true); false the same meter with a dark dial.
void busGRMeter(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p, bool whiteDial);

}  // namespace zul::ui::photo::g4000

namespace zul::ui::photo::m76b {

inline constexpr zul::gfx::Size kVuCanvas{224, 162};

// "STUDIO AMBER VU": a VU dial lit from behind by two warm lamps, labelled
// "GAIN REDUCTION" and "DB". backLight lights the lamps (the dispatch passes
// true); glow, only with backLight, adds a screen-blended halo (the dispatch passes false).
void vuMeter(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p, bool backLight, bool glow);
// vuMeter in two parts, face then needle: the face is all the needle position does not move;
// the needle part draws the needle and the glass, shades and screw over it.
void vuMeterFace(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool backLight, bool glow);
void vuMeterNeedle(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);

}  // namespace zul::ui::photo::m76b

namespace zul::ui::photo::brit73 {

inline constexpr zul::gfx::Size kConsoleVuCanvas{204, 146};

// "WARM AMBER CONSOLE VU": the plainer two-lamp amber VU labelled "VU"; flags as for zul::ui::photo::m76b::vuMeter.
void consoleVU(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p, bool backLight, bool glow);
// consoleVU in two parts, as vuMeterFace and vuMeterNeedle.
void consoleVUFace(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, bool backLight, bool glow);
void consoleVUNeedle(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float p);

}  // namespace zul::ui::photo::brit73
