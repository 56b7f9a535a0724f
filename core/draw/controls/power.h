#pragma once
// Two-state controls by power-style name: a module's power switch or lamp,
// the strip's master lamp, and two-state parameters shown as switches. The
// names are those of zul::ui::hw::powerStyles() (core/document/style_tables.h),
// compared exactly and case-sensitively; any other name, or null, is "LED".
// Sizes are multiples of r = 12 × scale points; drawing goes into the
// current context (y down) and leaves its state as it found it.
#include <string>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw {

// Draws the control of that style at centre: switched on (lamp lit) or off.
// colour is the lamp colour 0xRRGGBB (low 24 bits); glow draws a halo under a
// lit control (never under the mechanical switches); userColour makes colour
// override the stock colour of the styles that have one. onWord and offWord
// (null for the defaults "ON"/"OFF", "I"/"O", "ON" or "IN") label the bat
// toggle and the rocker; onWord is the label of the lit buttons.
void drawPower(gfx::Context& ctx, const char* style, gfx::Point centre, bool on, int colour, double scale, bool glow,
               bool userColour, const char* onWord, const char* offWord);

// The rectangle in which the panel hit-tests and picks the control.
gfx::Rect powerHit(const char* style, gfx::Point centre, double scale);

}  // namespace zul::ui::hw

namespace zul::ui {

// The short upper-case word printed on a two-state switch for a value name
// given as UTF-8: cut before the first "-" that is not its first character,
// then to 4 characters when it has 7 or more. Characters are code points,
// never split. Invalid UTF-8 gives an empty word.
std::string switchWord(std::string_view valueName);

}  // namespace zul::ui
