// Scale marks around the hardware knobs: tick marks and the numbers 0 to 10.
#include <algorithm>
#include <string>

#include "core/draw/controls/primitives.h"
#include "core/draw/controls/pro_knob.h"

namespace zul::ui::hw {

using kit::pointAt;
using kit::radians;
using kit::rgb;

void knobScale(gfx::Context& ctx, gfx::Point c, double r, int color, int ticks, bool bipolar) {
    const int n = ticks < 2 ? 11 : ticks;
    for (int k = 0; k < n; ++k) {
        const double a = radians(k * 270.0 / (n - 1) - 135);
        // With an even n and bipolar, the centre tick (n div 2) does not lie straight up.
        const bool major = k == 0 || k == n - 1 || (bipolar && k == n / 2);
        kit::line(ctx, pointAt(c, 1.16 * r, a), pointAt(c, (major ? 1.34 : 1.27) * r, a), major ? 1.4 : 1.0,
                      rgb(color, major ? 0.85 : 0.6));
    }
}

void knobNumbers(gfx::Context& ctx, gfx::Point c, double r, int color) {
    for (int i = 0; i <= 10; ++i) {
        const double a = radians(27.0 * i - 135);
        kit::fillCircle(ctx, pointAt(c, 1.22 * r, a), std::max(0.05 * r, 0.9), rgb(color, 0.8));
        kit::textFont(ctx, std::to_string(i), "AvenirNextCondensed-Medium", pointAt(c, 1.55 * r, a),
                          std::max(0.36 * r, 6.0), rgb(color, 0.85), 0);
    }
}

}  // namespace zul::ui::hw
