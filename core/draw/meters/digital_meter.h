#pragma once
// The digital meters: LED bars in five colourings, LED dots, the plasma tube,
// the LCD, OLED and NIXIE readouts and the LED ladder. Stateless; draws into
// the given context in the caller's y-down space.
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui {

// Draws the digital meter style into rect. value is a level in dB, or with gr a
// gain reduction (dB, 0 and below). vertical fills from the bottom instead of
// from the left. color (0xRRGGBB, the brick's accent) tints LED DOTS and PLASMA.
// The horizontal "LED LADDER" is the two-row ladder, the upright one draws as
// "LED DOTS"; a name that is no digital style draws "LED GREEN".
void drawDigitalMeter(gfx::Context& ctx, const gfx::Rect& rect, std::string_view style, float value, bool gr,
                      bool vertical, int color);

// What a segment style shows of value: the number of its cells lit (they
// light in order, so the count is the whole picture). None for the styles
// that draw the value itself (plasma, the readouts' text and bar).
std::optional<int> digitalLitCells(const gfx::Rect& rect, std::string_view style, float value, bool gr, bool vertical);

// Lit fraction of the digital scales: (value + 48)/54 for a level (−48 dB empty,
// +6 full), value/−18 for a reduction (0 empty, 18 dB full), limited to 0..1.
// NaN stays NaN and lights nothing.
float digitalFraction(float value, bool gr);
// Position of cell i of n: (i + 0.5)/n, or 1 − that for a reduction (which fills
// from the top or the right). A cell is lit when the fraction is above it.
double cellPosition(int i, int n, bool gr);

// Number of LED bar segments over a length: max(8, trunc(length/7)).
int ledSegmentCount(double length);
// Number of dots over a length: max(6, trunc(length/9)).
int ledDotCount(double length);
// Number of cells of an upright readout's column: max(6, trunc(length/5)).
int readoutCellCount(double length);

// Colour (0xRRGGBB) of an LED bar segment at position t of the style.
int ledSegmentColor(std::string_view style, double t, bool gr);

// The readouts' text: for a reduction "%.1f" of min(value, 0) (NaN as 0); for a
// level "-∞" at −59.5 dB and below, else "%+.1f". Always in the C locale.
std::string readoutText(float value, bool gr);

}  // namespace zul::ui
