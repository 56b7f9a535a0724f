/*
 * Evaluates a gradient by blending linearly between the first stop at or past the location and the
 * stop before it.
 */
#include "platform/gfx/color.h"

namespace zul::gfx {

Color Gradient::at(double t) const {
    if (stops.empty()) return kClear;
    if (t <= stops.front().location) return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const GradientStop& a = stops[i - 1];
        const GradientStop& b = stops[i];
        if (t <= b.location) {
            const double span = b.location - a.location;
            // Stops at 0.2 and 0.6 with t = 0.3 give f = 0.25, a quarter of the way to b.
            const float f = span > 0 ? static_cast<float>((t - a.location) / span) : 1.0f;
            return {a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                    a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f};
        }
    }
    return stops.back().color;
}

}  // namespace zul::gfx
