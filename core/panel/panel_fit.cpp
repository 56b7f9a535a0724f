#include "core/panel/panel_fit.h"

#include <algorithm>
#include <cmath>

namespace zul::ui {

Pixels roomOnScreen(Pixels available) {
    return {std::max(available.w - kHostChrome.w, 1), std::max(available.h - kHostChrome.h, 1)};
}

double fittedZoom(gfx::Size base, Pixels room, double preferred) {
    if (!(preferred > 0) || !std::isfinite(preferred)) preferred = 1;
    if (!(base.w > 0 && base.h > 0) || room.w <= 0 || room.h <= 0) return preferred;
    const double fits = std::min(room.w / base.w, room.h / base.h);
    if (preferred <= fits) return preferred;
    // Whole percents, rounded down, so that the rounded pixel size stays inside the room.
    const double percent = std::floor(fits * 100 * (1 + 1e-12)) / 100;
    return std::max(std::min(percent, preferred), std::min(kSmallestZoom, preferred));
}

Frame frameFor(Pixels panel, Pixels room, int bar) {
    Frame f;
    f.scrollsX = panel.w > room.w;
    f.scrollsY = panel.h > room.h;
    // A bar along one side takes room from the other.
    if (f.scrollsX && panel.h + bar > room.h) f.scrollsY = true;
    if (f.scrollsY && panel.w + bar > room.w) f.scrollsX = true;
    f.size.w = std::min(panel.w + (f.scrollsY ? bar : 0), room.w);
    f.size.h = std::min(panel.h + (f.scrollsX ? bar : 0), room.h);
    return f;
}

}  // namespace zul::ui
