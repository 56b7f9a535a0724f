#pragma once
// How much of a design the system uses. A design file may come from anyone,
// and every exported plug-in reads its "design.json" inside someone's audio
// host, so what a design asks for is bounded here. Entries beyond a bound
// stay in the document untouched (they survive saving) but are not used.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/document/design.h"

namespace zul {

// Modules of a chain: the first kMaxSlots usable slots are built, laid out,
// drawn, harvested and preset (usable_slots.h).
inline constexpr std::size_t kMaxSlots = 12;

// Free texts ("texts") the panel lays out and draws: the first kMaxTexts.
inline constexpr std::size_t kMaxTexts = 64;

// Largest side of the panel in points. Positions, sizes, growths and offsets
// read from a design are limited to ±kMaxPanelSide, so that every sum the
// layout forms of them stays finite and within what the panel can draw.
inline constexpr double kMaxPanelSide = 8192;

// v limited to ±kMaxPanelSide; NaN gives def.
inline double panelNumber(double v, double def) {
    return std::isnan(v) ? def : std::clamp(v, -kMaxPanelSide, kMaxPanelSide);
}

// The number of the design's "texts" the panel uses.
inline std::size_t textCount(const Json& design) {
    return std::min(darr(design, "texts").size(), kMaxTexts);
}

}  // namespace zul
