#pragma once
// Auto layout, which rewrites a design into a tidy strip layout in one of
// three styles and drops its free arrangement, and the size of an off-screen
// preview. Pure functions.
#include <string_view>

#include "core/document/design.h"
#include "platform/gfx/geometry.h"

namespace zul::designer {

// "layout" "RACKSTRIP" with hierarchy, a shared output, the OUT section and
// dividers; every slot loses "arrange", "growW" and "growH" and every
// control its "size"; the design loses "knobDiameter" and "meterWidth". Then
// by style: "CONSOLE" nine rows, one rack unit, knob size 1; "COMPACT" at
// most 760 wide, one unit, knob size 0; any other style at most 1100 wide,
// knob size 1. Free texts, "headerArrange", "ioArrange", "deviceArrange" and
// the master lamp keys stay.
void autoLayoutDesign(std::string_view style, zul::Json& design);

// The size in pixels of a preview of a panel of `base` points that fits in
// `max`: the panel scaled by min(max.w / base.w, max.h / base.h), each side
// rounded. Zero for a panel smaller than 10 × 10 points.
zul::gfx::Size previewPixels(zul::gfx::Size base, zul::gfx::Size max);

}  // namespace zul::designer
