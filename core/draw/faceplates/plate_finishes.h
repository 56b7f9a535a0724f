#pragma once
// Metal and wood finishes shared by the rack ears and the brick faceplates:
// brushed metal, lacquered wood with seeded grain, and per-channel colour
// scaling. All draw into the given context (y down, panel points).
#include <cstdint>

#include "platform/gfx/geometry.h"
#include "platform/gfx/path.h"

namespace zul::gfx {
class Context;
}  // namespace zul::gfx

namespace zul::ui::kit::rack {

// Fills path with brushed metal over rect: a three-stop gradient drawn at
// −90° (bottomEdge on the rect's bottom edge, middle halfway, topEdge on its
// top edge), one hairline every 0.75 points from the xorshift32 state seed
// (light on odd states, dark on even), and a faint horizontal sheen. strength
// scales every hairline and sheen alpha. Colours 0xRRGGBB; the clip is restored.
void brushedPlate(zul::gfx::Context& ctx, const zul::gfx::Path& path, const zul::gfx::Rect& rect, int bottomEdge,
                  int middle, int topEdge, std::uint32_t seed, double strength);

}  // namespace zul::ui::kit::rack

namespace zul::ui::hw {

// Lacquered wood over rect (the caller clips): a left-to-right gradient
// 0x7A4A24, 0x4A2810, 0x6E4020, then a dark grain stroke 0.8 high every 2.2
// points down the rect, each stroke's alpha (s mod 100) / 900 + 0.12 from the
// xorshift32 state grainState advanced once per stroke (0 gives alpha 0.12 throughout).
void woodFinish(zul::gfx::Context& ctx, const gfx::Rect& rect, std::uint32_t grainState);

// Each 8-bit channel v of colour becomes round(f·v + add), limited to 0..255.
int scaleChannels(int colour, double f, double add = 0);

// Calls row(y) for y = from, from + step, ... (added up) while y < below, at
// most kMaxFinishRows times, so an absurd rect cannot stall a redraw.
inline constexpr int kMaxFinishRows = 200000;
template <class Row>
void forRows(double from, double below, double step, Row&& row) {
    int n = 0;
    for (double y = from; y < below && n < kMaxFinishRows; y += step, ++n) row(y);
}

}  // namespace zul::ui::hw
