#pragma once
// The analog meter of a brick: picks the painter by style name, turns the dB
// value into what that painter takes (a needle position, a clamped dB value or
// a lit fraction) and fits it into the meter rectangle. Stateless; draws into
// the given context in the caller's y-down space.
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {

// Draws the analog style into rect for a value in dB: a level, or with gr a
// gain reduction (0 or negative). Photo-real faces by name, "MODEL 76 VU", the
// "VERTICAL 12-SEGMENT LED METER" column, the vintage dials (names beginning
// "VINTAGE"), the round dials, and the vector VU dial for every other name.
void drawAnalogMeter(gfx::Context& ctx, const gfx::Rect& rect, std::string_view style, float value, bool gr);

// The analog style in two parts that, face first, draw what drawAnalogMeter
// draws: the face, all that the value does not move (nothing for a style
// without one, analogHasFace false), and the needle with what lies over it.
bool analogHasFace(std::string_view style);
void drawAnalogFace(gfx::Context& ctx, const gfx::Rect& rect, std::string_view style, bool gr);
void drawAnalogOverFace(gfx::Context& ctx, const gfx::Rect& rect, std::string_view style, float value, bool gr);

// What the painter of a style receives for a value: a needle position, or for
// the LED column its lit fraction. For the vintage, round and vector dials, which
// take dB, the dB value they are given.
float analogInput(std::string_view style, float value, bool gr);

}  // namespace zul::ui

namespace zul::ui::photo {

// The 12-segment LED column in strip (7 green, 3 yellow, 2 red from the bottom),
// lighting round(fraction·12) segments; nothing below 0 or for NaN.
void ledMeter(zul::gfx::Context& ctx, const zul::gfx::Rect& strip, float fraction);
// Lit segments of the column for a fraction.
int ledMeterLitCount(float fraction);
// The column's strip in a meter rectangle: min(max(0.18·height, 14), width) wide, centred, full height.
zul::gfx::Rect ledMeterStrip(const zul::gfx::Rect& rect);

}  // namespace zul::ui::photo
