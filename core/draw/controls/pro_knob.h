#pragma once
// The hardware knob styles (codes 100 and above of the knob style table),
// drawn at centre and radius r with their scale marks into the current
// context (kit conventions of primitives.h). Value 0 points lower left
// (−135°), 0.5 straight up, 1 lower right; values are clamped where an angle is
// made. Colours are 0xRRGGBB, negative meaning none.
//
//   100-107  vector bodies drawn here, with an optional value arc
//   108-112, 120, and any other code from 108 not listed  hardware_knob.h
//   114      the knurled bakelite knob (model76.h), always with ticks
//   116-119, 121-131  photo-real knobs (photo_knobs.h)
//   113, 115, 128     drawn exactly as 118
//   below 108 outside the table  vector body 107
// Callers turn 1105 ("STUDIO BLACK + LIGHT ARC") into 105 with an arcColor.
#include <cstdint>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::hw {

// The knob with its scale marks, then its cap tinted in capColor (for the
// styles whose caps take no colour themselves, when capColor is 0 or more).
// capColor also colours the caps of 100-102, 116, 119 and 129-131 (their
// default when negative); tickColor colours the scale marks; arcColor draws
// the value arc of the vector bodies (-1 none); bipolar centres the travel
// (arc from the top, a major centre tick, a centre dot over photo-real knobs);
// ticks ≤ 0 draws no scale marks.
void drawProKnob(gfx::Context& ctx, int style, gfx::Point centre, double radius, float value, int capColor,
                 int tickColor, int arcColor, bool bipolar, int ticks);
// The same without the cap tint.
void drawProKnobRaw(gfx::Context& ctx, int style, gfx::Point centre, double radius, float value, int capColor,
                    int tickColor, int arcColor, bool bipolar, int ticks);

// Tick marks from 1.16r: ticks of them (11 when below 2) over ±135°; the
// ends, and the middle index when bipolar, are major.
void knobScale(gfx::Context& ctx, gfx::Point centre, double radius, int color, int ticks, bool bipolar);
// Dots with the numbers 0 to 10 around a knob.
void knobNumbers(gfx::Context& ctx, gfx::Point centre, double radius, int color);

// The scale mode read by drawProKnobRaw, the given context's (style.h):
// 0 ticks, 1 eleven dots, 2 eleven numbers, any other value no marks.
int& knobScaleMode(gfx::Context& ctx);

// --- routing ---------------------------------------------------------------

enum class KnobFamily { Vector, Bakelite, Hardware, Photo };
using PhotoKnob = void (*)(gfx::Context&, gfx::Point, double, float);
using PhotoColorKnob = void (*)(gfx::Context&, gfx::Point, double, float, std::uint32_t);

// How a style code is drawn.
struct KnobRoute {
    int code = 0;                  // the code after the remap of 113, 115 and 128 to 118
    KnobFamily family = KnobFamily::Vector;
    int body = 107;                // vector body 100-107 (Vector family)
    PhotoKnob photo = nullptr;     // photo-real routine without a colour argument
    PhotoColorKnob photoColored = nullptr;  // photo-real routine with a colour argument
    int defaultColor = -1;         // cap colour when the caller's is negative; -1 none
    double tint = 0;               // cap tint radius as a fraction of r; 0 = never tinted
};
KnobRoute knobRoute(int style);

}  // namespace zul::ui::hw
