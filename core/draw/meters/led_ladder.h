#pragma once
// The horizontal "LED LADDER" meter and two pieces of the digital meters: the
// backplate behind segment styles and the segment fill of the text-display
// styles. All draw into the given context in the panel's y-down space.
#include <optional>
#include <string_view>

#include "platform/gfx/geometry.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::hw {

inline constexpr int kLedLadderCount = 13;  // LEDs per row

// Lit fraction 0..1 of the ladder: (dB + 30)/33 for a level (−30 dB empty, +3 full);
// dB/−24 for gain reduction (0 dB none, −24 full). NaN gives 0 (nothing lit).
double ledLadderLevel(float db, bool gainReduction);
// Whether LED i (0..12, left to right) is lit: its position t = (i + 0.5)/13, or
// 1 − t for gain reduction (lit from the red end leftwards), lies below the level.
bool ledLadderLit(int i, float db, bool gainReduction);
// LEDs lit per row.
int ledLadderLitCount(float db, bool gainReduction);

// Two rows of 13 round LEDs on a black plate, green, yellow and red by position,
// with a printed dB scale under them. Only rect's x, y and width shape it: the
// plate runs from 9 above to 21 below rect's top edge whatever its height. The
// LEDs are min(0.62·w/13, 5.5) across, centred at x + (i + 0.5)·w/13, rows at y − 3 and y + 5.
void drawLedLadder(gfx::Context& ctx, const gfx::Rect& rect, float db, bool gainReduction);

}  // namespace zul::ui::hw

namespace zul::ui {

// Backplate behind a digital meter's segments: rect grown by 2.5 on every side,
// rounded by radius, filled opaque in color (0xRRGGBB).
void drawBackplate(gfx::Context& ctx, const gfx::Rect& rect, int color, double radius);
// One segment of a level bar: rect filled in color (0xRRGGBB) at alpha, source-over.
void fillSegment(gfx::Context& ctx, const gfx::Rect& rect, int color, double alpha);

struct Backplate {
    int color;
    double radius;
};
// The backplate of a digital style: "LED DOTS" 0x0A0A0A radius 6; "PLASMA" 0x05060A
// radius meterHeight/2; other names beginning "LED" (the bars) 0x050505 radius 2;
// none for the rest. The horizontal "LED LADDER" draws its own plate.
std::optional<Backplate> backplateFor(std::string_view style, double meterHeight);

struct SegmentInk {
    int color;
    double trackAlpha;  // the dim track under the whole bar
    double litAlpha;    // the lit part
};
// Level-bar colours of the text-display styles "LCD", "OLED" and "NIXIE"; none for the rest.
std::optional<SegmentInk> segmentInkFor(std::string_view style);

}  // namespace zul::ui
