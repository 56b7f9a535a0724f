/*
 * Paints a simple knob in three layers, a shadowed dark disc, a smaller gradient face and a
 * round-ended pointer turned to the value.
 */
#include "core/draw/controls/photo_knob_placeholder.h"

#include <algorithm>

#include "core/draw/controls/hw_primitives.h"
#include "core/draw/controls/photo.h"
#include "core/draw/controls/primitives.h"

namespace ZULPhoto::detail {

using namespace zul::gfx;

void placeholderKnob(Context& ctx, Point c, double r, float v, std::int64_t color) {
    // A negative colour means none; otherwise the low 24 bits are used.
    const int body = color >= 0 ? static_cast<int>(color & 0xFFFFFF) : 0x6A6D72;
    shadowCircle(ctx, c.x, c.y, r, rgb(zul::hw::mix(body, 0x000000, 0.5)), 0.12 * r, 0.4 * r, 0.7);
    // At 0.94r the face leaves a dark rim of 0.06r.
    ctx.fillLinearGradient(Gradient(rgb(zul::hw::mix(body, 0xFFFFFF, 0.3)), rgb(zul::hw::mix(body, 0x000000, 0.4))),
                           Path::circle(c, 0.94 * r), -90);
    const double a = zul::hw::valueAngle(v);
    ctx.setStrokeColor(rgb(0xF4F2EC));
    ctx.setLineWidth(std::max(0.08 * r, 1.6));
    ctx.setLineCap(LineCap::Round);
    ctx.strokeLine(qor::ui::pointAt(c, 0.25 * r, a), qor::ui::pointAt(c, 0.85 * r, a));
}

}  // namespace ZULPhoto::detail
