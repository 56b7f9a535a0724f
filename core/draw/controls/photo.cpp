/*
 * Helpers for gradients, shadowed discs, brushed-metal sheen and centred text. The gradient
 * builders copy their stops and touch no context. The two disc painters set shadow, clip or
 * colours inside a SaveState, so callers get their state back.
 */
#include "core/draw/controls/photo.h"

#include <algorithm>

#include "platform/gfx/path.h"

namespace zul::ui::photo {

using namespace zul::gfx;

Gradient makeGrad(std::span<const Stop> stops) {
    Gradient g;
    g.stops.reserve(stops.size());
    for (const Stop& s : stops) g.stops.push_back({s.location, s.color});
    return g;
}

Gradient makeGrad(std::initializer_list<Stop> stops) { return makeGrad(std::span<const Stop>(stops.begin(), stops.size())); }

void shadowCircle(Context& ctx, double cx, double cy, double r, Color fill, double drop, double blur, double alpha) {
    SaveState s(ctx);
    // The offset is negated, so a positive drop pushes the shadow towards negative y.
    ctx.setShadow(0, -drop, blur, rgb(0x000000, alpha));
    ctx.setFillColor(fill);
    ctx.fillEllipse({cx - r, cy - r, 2 * r, 2 * r});
}

void sheen(Context& ctx, double cx, double cy, double r, double a, double u) {
    SaveState s(ctx);
    ctx.clip(Path::ellipse({cx - r, cy - r, 2 * r, 2 * r}));
    Path wedges;
    // The two wedges are point mirrors of each other through the centre. Their corners lie at
    // about 1.07 r and 1.01 r, and the clip trims them.
    wedges.moveTo({cx, cy}).lineTo({cx - 0.85 * r, cy - 0.65 * r}).lineTo({cx - 0.25 * r, cy - 0.98 * r}).close();
    wedges.moveTo({cx, cy}).lineTo({cx + 0.85 * r, cy + 0.65 * r}).lineTo({cx + 0.25 * r, cy + 0.98 * r}).close();
    ctx.setFillColor(rgb(0xFFFFFF, a));
    ctx.fill(wedges);
    ctx.setStrokeColor(rgb(0x000000, 0.08));
    ctx.setLineWidth(0.5 * u);
    // The floor of 1 keeps the rings apart at small u and guarantees that the loop advances even
    // when u is 0.
    const double step = std::max(1.8 * u, 1.0);
    for (double rho = 0.22 * r; rho < r; rho += step) ctx.stroke(Path::circle({cx, cy}, rho));
}

void text(Context& ctx, const char* s, double x, double y, double size, Weight weight, std::uint32_t color) {
    // The check has to come first, because building a string_view from a null pointer is
    // undefined.
    if (s) text(ctx, std::string_view(s), x, y, size, weight, color);
}

void text(Context& ctx, std::string_view s, double x, double y, double size, Weight weight, std::uint32_t color) {
    const TextStyle style{systemFont(size, weight), rgb(color, 1), 0};
    const TextMetrics m = measureText(s, style);
    // x is the middle of the text and y its baseline: a width of 40 at x = 100 starts at 80.
    ctx.drawTextAtBaseline(s, {x - m.width / 2, y}, style);
}

}  // namespace zul::ui::photo
