#pragma once
// The value readout printed under a control and the value numbers written on
// a ring round a knob whose scale shows values. Both read one flat parameter
// entry (range, unit, value names), keep no state and format every number in
// the C locale, whatever the environment's.
#include <string>

#include "core/face/flat_param.h"
#include "core/panel/live_sprites.h"
#include "core/face/brick.h"
#include "platform/gfx/color.h"
#include "platform/gfx/geometry.h"

namespace zul {

// The readout of value v: its value name when the entry has names (index
// round(v − min), clamped to the names), else the number with its unit
// ("+3.5 dB", "45 %", "4.0 ms", "1.2 kHz", "4.0:1", "∞:1", ...).
std::string formatValue(const FlatParam& param, float v);

}  // namespace zul

namespace zul::ui {

// Contrast ratio of two opaque sRGB colours 0xRRGGBB: (L1 + 0.05) / (L2 + 0.05)
// of their relative luminances, the lighter over the darker (1 … 21).
double contrastRatio(int a, int b);

// The colour of the value readouts of brick b: the slot's "valueColor", else
// the design's, else (painted and enamel plates) the plate's ink at alpha 0.75,
// else the accent (darkened by 35 % on a light plate) at alpha 0.95. A colour
// of the last two kinds that would read at less than 3 : 1 over the plate drawn
// under the text (b.color; a strip or a skin has repainted it by then) gives
// way to that plate's ink, opaque; a colour the design chose is kept.
gfx::Color valueTextColor(const Brick& b, const LiveLook& look);

// The legend text of one scale stop f (0..1) of a knob over this entry.
std::string valueScaleText(const FlatParam& param, double f);

// Writes value numbers (or value names) round a knob of `radius` at `centre`
// into the given context, in colour 0xRRGGBB at alpha 0.85: at the stops of
// the value names when nameStops is set and the entry has names (every second
// one from eight names on), else at the five stops 0, ¼, ½, ¾, 1 of its travel
// (−135° … +135°). radiusFactor pushes the ring out for knob bodies wider than
// their nominal radius.
void drawValueScale(gfx::Context& ctx, const FlatParam& param, gfx::Point centre, double radius, int colour,
                    bool nameStops, double radiusFactor);

}  // namespace zul::ui
