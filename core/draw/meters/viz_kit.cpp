/*
 * Turns numbers into ints and caption text and wraps the context's stroke and fill calls. The
 * drawing helpers set colour and width on the context and leave them set, so a caller that needs
 * the old ones must save the state itself.
 */
#include "core/draw/meters/viz_kit.h"

#include <charconv>
#include <climits>

#include "platform/gfx/color.h"

namespace zul::ui::viz {

using namespace zul::gfx;

namespace {

int saturate(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it as for
    // values outside int; hence the test comes first.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int roundInt(double v) {
    return saturate(std::round(v));
}

int truncInt(double v) {
    return saturate(std::trunc(v));
}

std::string fixed(double v, int decimals) {
    // The largest double has 309 digits before the point, so sign and point leave room for 89
    // decimals. What doesn't fit comes back as an empty string.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

std::string whole(int v, bool sign) {
    std::string s = std::to_string(v);
    if (sign && v >= 0) s.insert(s.begin(), '+');
    return s;
}

std::string hertzText(double f) {
    // The unit is chosen before rounding: 999.6 reads "1000 Hz", 1000 reads "1.0 kHz".
    return f >= 1000 ? fixed(f / 1000, 1) + " kHz" : whole(roundInt(f)) + " Hz";
}

void strokeLine(Context& ctx, Point a, Point b, int color, double alpha, double width) {
    strokePath(ctx, Path::line(a, b), color, alpha, width);
}

void strokePath(Context& ctx, const Path& path, int color, double alpha, double width) {
    ctx.setStrokeColor(rgb(color, alpha));
    ctx.setLineWidth(width);
    ctx.stroke(path);
}

void fillPath(Context& ctx, const Path& path, int color, double alpha) {
    ctx.setFillColor(rgb(color, alpha));
    ctx.fill(path);
}

void fillRect(Context& ctx, const Rect& r, int color, double alpha) {
    fillPath(ctx, Path::rect(r), color, alpha);
}

void fillRects(Context& ctx, std::span<const Rect> rects, int color, double alpha) {
    ctx.setFillColor(rgb(color, alpha));
    ctx.fillRects(rects);
}

void fillDisc(Context& ctx, Point c, double r, int color, double alpha) {
    fillPath(ctx, Path::circle(c, r), color, alpha);
}

Path polyline(std::span<const Point> points) {
    Path p;
    for (const Point& q : points) p.lineTo(q);
    return p;
}

}  // namespace zul::ui::viz
