#include "platform/gfx/rect_blend.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace zul::gfx::raster {

namespace {

// Past this a device coordinate is left to the engine (26.6 fixed point in 32 bits holds ±2^25).
constexpr double kMaxCoordinate = 1 << 20;

// 26.6 as the outline mapper rounds it, then 24.8 as the rasteriser scales it.
std::int64_t toFixed(double v) {
    return static_cast<std::int64_t>(qRound(v * 64)) << 2;
}

}  // namespace

std::optional<FixedRect> fixedRect(double x0, double y0, double x1, double y1) {
    for (const double v : {x0, y0, x1, y1})
        if (!(std::abs(v) < kMaxCoordinate)) return std::nullopt;
    const std::int64_t fx0 = toFixed(x0), fy0 = toFixed(y0), fx1 = toFixed(x1), fy1 = toFixed(y1);
    // Sweeping left to right, the first edge met carries the cover of the
    // edge from (x0, y1) to (x0, y0) or of the one from (x1, y0) to (x1, y1):
    // negative (the level rounds up) when x and y run the same way.
    const bool roundUp = (fx1 > fx0) == (fy1 > fy0);
    return FixedRect{std::min(fx0, fx1), std::min(fy0, fy1), std::max(fx0, fx1), std::max(fy0, fy1), roundUp};
}

QRect pixelsOf(const FixedRect& r) {
    if (r.x0 == r.x1 || r.y0 == r.y1) return {};
    const int left = static_cast<int>(r.x0 >> 8), top = static_cast<int>(r.y0 >> 8);
    const int right = static_cast<int>((r.x1 + 255) >> 8), bottom = static_cast<int>((r.y1 + 255) >> 8);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void blendRect(const PixelTarget& target, const FixedRect& r, std::uint32_t colour) {
    const QRect pixels = pixelsOf(r) & target.bounds;
    if (pixels.isEmpty()) return;
    const std::uint32_t alpha = colour >> 24;
    const std::int64_t round = r.roundUp ? 255 : 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const std::int64_t top = std::int64_t(y) << 8;
        const std::int64_t oy = std::min(r.y1, top + 256) - std::max(r.y0, top);
        std::uint32_t* row = target.pixels + (y - target.bounds.top()) * target.stride;
        const std::uint8_t* clipRow = target.clip ? target.clip + (y - target.bounds.top()) * target.clipStride : nullptr;
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const int at = x - target.bounds.left();
            const std::int64_t left = std::int64_t(x) << 8;
            const std::int64_t ox = std::min(r.x1, left + 256) - std::max(r.x0, left);
            std::uint32_t level = static_cast<std::uint32_t>(std::min<std::int64_t>((ox * oy + round) >> 8, 255));
            if (clipRow) level = div255(level * clipRow[at]);
            if (level == 0) continue;
            std::uint32_t& d = row[at];
            if ((level & alpha) == 255) {
                d = colour;
                continue;
            }
            const std::uint32_t c = level == 255 ? colour : byteMul(colour, level);
            d = c + byteMul(d, 255 - (c >> 24));
        }
    }
}

}  // namespace zul::gfx::raster
