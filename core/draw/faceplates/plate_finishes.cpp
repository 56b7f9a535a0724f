#include "core/draw/faceplates/plate_finishes.h"

#include <algorithm>
#include <cmath>

#include "core/draw/controls/primitives.h"
#include "core/draw/faceplates/random.h"
#include "platform/gfx/context.h"

namespace qor::ui::rack {

using zul::gfx::Gradient;
using zul::gfx::Path;

void brushedPlate(zul::gfx::Context& c, const Path& path, const zul::gfx::Rect& rect, int bottomEdge, int middle,
                  int topEdge, std::uint32_t seed, double strength) {
    zul::gfx::SaveState saved(c);
    c.clip(path);
    c.fillLinearGradient({{0, rgb(bottomEdge, 1)}, {0.5, rgb(middle, 1)}, {1, rgb(topEdge, 1)}}, Path::rect(rect), -90);

    c.setLineWidth(0.5);
    c.setLineCap(zul::gfx::LineCap::Round);
    std::uint32_t s = seed;
    zul::hw::forRows(rect.y + 0.5, rect.maxY(), 0.75, [&](double y) {
        zul::hw::xorshift32(s);
        const double u = (s % 1000) / 1000.0;
        c.setStrokeColor(s & 1u ? rgb(0xFFFFFF, (0.03 + 0.07 * u) * strength)
                                : rgb(0x000000, (0.03 + 0.06 * u) * strength));
        c.strokeLine({rect.x, y}, {rect.maxX(), y});
    });

    const Gradient sheen{{0, rgb(0xFFFFFF, 0)},
                         {0.3, rgb(0xFFFFFF, 0.06 * strength)},
                         {0.5, rgb(0xFFFFFF, 0)},
                         {0.78, rgb(0xFFFFFF, 0.035 * strength)},
                         {1, rgb(0xFFFFFF, 0)}};
    c.fillLinearGradient(sheen, Path::rect(rect), 0);
}

}  // namespace qor::ui::rack

namespace zul::hw {

void woodFinish(zul::gfx::Context& c, const gfx::Rect& rect, std::uint32_t grainState) {
    using qor::ui::rgb;
    gfx::SaveState saved(c);
    c.fillLinearGradient({{0, rgb(0x7A4A24, 1)}, {0.5, rgb(0x4A2810, 1)}, {1, rgb(0x6E4020, 1)}}, gfx::Path::rect(rect),
                         0);
    std::uint32_t s = grainState;
    forRows(rect.y, rect.maxY(), 2.2, [&](double y) {
        xorshift32(s);
        c.setFillColor(rgb(0x2A1406, (s % 100) / 900.0 + 0.12));
        c.fillRect({rect.x, y, rect.w, 0.8});
    });
}

int scaleChannels(int colour, double f, double add) {
    int out = 0;
    for (int shift : {16, 8, 0}) {
        const double v = std::round(f * ((colour >> shift) & 0xFF) + add);
        out |= static_cast<int>(v > 0 ? std::min(v, 255.0) : 0.0) << shift;
    }
    return out;
}

}  // namespace zul::hw
