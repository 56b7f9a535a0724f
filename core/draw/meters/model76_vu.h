#pragma once
// The "MODEL 76 VU" dial: a black meter body with a soft drop shadow, an amber
// window with a warm glow, a 19-tick scale over the top of an arc, the legends
// "GAIN REDUCTION" and "DB", a slotted screw and a thin dark needle.
//
// Both routines run y-up, inside zul::ui::hw::withYUp(rect, ...) (core/draw/controls/model76.h),
// and draw at the rectangle's own size (no design canvas): rect is the meter
// rectangle in that space, rect.y its bottom edge. Angles are counter-clockwise
// from +x. Each routine saves and restores the graphics state.
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui::model76 {

// Geometry of the dial in the y-up space of its rectangle.
struct VUMeterGeometry {
    zul::gfx::Rect window;  // x + 0.085·W, width 0.83·W; top 0.085·H below the top, height fh = 0.68·H
    zul::gfx::Point pivot;  // window centre x, 0.24·fh below the window
    double scaleRadius;     // 0.86·fh
    double needleLength;    // 1.03·fh
    zul::gfx::Point screw;  // (centre x, y + 0.12·H)
    double screwRadius;     // 0.045·W
};
VUMeterGeometry vuMeterGeometry(const zul::gfx::Rect& rect);

// Needle angle of position v (clamped to 0..1; NaN reads as 0): 0.74π − 0.48π·v,
// 133.2° at the left end of the scale, 90° at the middle, 46.8° at the right end.
double vuNeedleAngle(float v);

// The dial without its needle.
void DrawVUMeterStatic(zul::gfx::Context& ctx, const zul::gfx::Rect& rect);
// The needle at position v (0 left end, 1 right end), clipped to the window.
void DrawVUMeterNeedle(zul::gfx::Context& ctx, const zul::gfx::Rect& rect, float v);

}  // namespace zul::ui::model76
