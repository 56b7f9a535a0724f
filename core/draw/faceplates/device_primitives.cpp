/*
 * Builds faceplate art on a graphics context in layers. Small wrappers turn packed colours into
 * context colours and issue one fill, stroke or segment. Helpers that clip or cast shadows hold a
 * SaveState, so their changes end with the call. The composite pieces stack these: a shadowed base
 * first, then a clipped gradient that hides the base colour, then edge lines and lettering. The
 * context is the shared state, and drawing order decides what stays visible.
 */
#include "core/draw/faceplates/device_primitives.h"

#include <cmath>

#include "core/draw/faceplates/random.h"

namespace zul::ui::device {

using zul::gfx::Context;
using zul::gfx::SaveState;
using zul::gfx::TextStyle;

namespace {

// The third argument is the fallback, so lettering keeps a bold face of the same size when the
// named font is not available.
zul::gfx::Font boldFont(std::string_view name, double size) {
    return zul::gfx::fontNamed(name, size, zul::gfx::systemFont(size, zul::gfx::Weight::Bold));
}

}  // namespace

zul::gfx::Color col(std::uint32_t rgb, double alpha) {
    return zul::gfx::rgb(rgb, alpha);
}

void fill(Context& c, const Path& path, std::uint32_t color, double alpha) {
    c.setFillColor(col(color, alpha));
    c.fill(path);
}

void shadowFill(Context& c, const Path& path, std::uint32_t color, double dx, double dy, double blur, double alpha) {
    // Keeps the shadow from leaking into later drawing. The alpha parameter goes to the shadow
    // alone; the shape itself is filled at 1.
    SaveState s(c);
    c.setShadow(dx, dy, blur, col(0x000000, alpha));
    fill(c, path, color, 1);
}

void stroke(Context& c, const Path& path, std::uint32_t color, double alpha, double width) {
    c.setStrokeColor(col(color, alpha));
    c.setLineWidth(width);
    c.stroke(path);
}

void lineSeg(Context& c, Point a, Point b, std::uint32_t color, double alpha, double width, zul::gfx::LineCap cap) {
    c.setStrokeColor(col(color, alpha));
    c.setLineWidth(width);
    c.setLineCap(cap);
    c.stroke(Path::line(a, b));
}

zul::gfx::Gradient grad(std::span<const Stop> stops) {
    zul::gfx::Gradient g;
    g.stops.reserve(stops.size());
    for (const Stop& s : stops) g.stops.push_back({s.location, col(s.color, s.alpha)});
    return g;
}

void linear(Context& c, const Rect& rect, const Path* path, std::span<const Stop> stops, Point start, Point end) {
    SaveState s(c);
    // When a path is given, rect is not read at all; it serves purely as the clip for callers
    // without a path.
    c.clip(path ? *path : Path::rect(rect));
    c.drawLinearGradient(grad(stops), start, end, zul::gfx::Extend::Both);
}

void linear(Context& c, const Rect& rect, const Path* path, Stops stops, Point start, Point end) {
    linear(c, rect, path, std::span<const Stop>(stops.begin(), stops.size()), start, end);
}

void radial(Context& c, const Path* path, std::span<const Stop> stops, Point focus, double radius, Point centre) {
    SaveState s(c);
    if (path) c.clip(*path);
    // Only x is tested, so NaN there replaces the whole centre. The concentric overload passes NaN
    // because any real coordinate could be a genuine centre.
    if (std::isnan(centre.x)) centre = focus;
    // The start radius is 0, so nothing lies before the first stop. Past the end circle the last
    // colour continues, which fills the corners of a path larger than the radius.
    c.drawRadialGradient(grad(stops), focus, 0, centre, radius, zul::gfx::Extend::After);
}

void radial(Context& c, const Path* path, Stops stops, Point focus, double radius, Point centre) {
    radial(c, path, std::span<const Stop>(stops.begin(), stops.size()), focus, radius, centre);
}

void radial(Context& c, const Path* path, Stops stops, Point focus, double radius) {
    radial(c, path, stops, focus, radius, {NAN, NAN});
}

// Fills a large frame with a hole shaped like the path while clipped to that path. The frame
// itself falls outside the clip, so what shows is its shadow spilling over the edge into the hole.
void innerShadow(Context& c, const Path& path, double dy, double blur, double alpha) {
    SaveState s(c);
    c.clip(path);
    // The frame's outer edge must stay beyond the reach of the blur, or the shadow would thin out
    // inside the path. A blur of 8 gives a margin of 44 units.
    const double grow = 3 * blur + 20;
    Path frame = Path::rect(path.bounds().inset(-grow, -grow));
    frame.addPath(path);
    c.setShadow(0, dy, blur, col(0x000000, alpha));
    c.setFillColor(zul::gfx::kBlack);
    c.fill(frame, zul::gfx::FillRule::EvenOdd);
}

void textC(Context& ctx, std::string_view text, const TextStyle& style, double x, double y) {
    const zul::gfx::TextMetrics m = zul::gfx::measureText(text, style);
    // The measured width includes the kern after the last glyph. With width 50, kern 2 and x =
    // 100, drawing starts at 76 and the visible 48 units end at 124, even on both sides.
    ctx.drawText(text, {x - (m.width - style.kern) * 0.5, y - m.height * 0.5}, style);
}

TextStyle silkAttrs(double size, std::uint32_t color, double alpha, double kern, bool shadow,
                    const std::optional<zul::gfx::Font>& font) {
    // A supplied font is used as it is, so size matters only for the fallback.
    TextStyle style(font ? *font : boldFont("HelveticaNeue-Bold", size), col(color, alpha), kern);
    if (shadow) style.shadow = zul::gfx::Shadow{0, -1, 2, col(0x000000, 0.9)};
    return style;
}

void engrave(Context& ctx, std::string_view text, double x, double y, double size, std::uint32_t color, double kern,
             bool light, std::string_view fontName) {
    TextStyle style(boldFont(fontName, size), col(color, 1), kern);
    style.shadow =
        light ? zul::gfx::Shadow{0, -1, 0.5, col(0xFFFFFF, 0.55)} : zul::gfx::Shadow{0, -1, 2, col(0x000000, 0.85)};
    textC(ctx, text, style, x, y);
}

void panel(Context& c, const Rect& rect, std::uint32_t top, std::uint32_t bottom, double grainAlpha,
           std::uint32_t seed) {
    // The grain places hairlines modulo the whole width and height.
    const double wf = std::trunc(rect.w), hf = std::trunc(rect.h);
    // Written as negated comparisons so that a NaN size is turned away too. It also guarantees W
    // and H of at least 1, which the modulo below divides by.
    if (!(wf >= 1) || !(hf >= 1)) return;
    // Capped at the largest 32-bit value, since converting a larger double to uint32_t is
    // undefined.
    const auto W = static_cast<std::uint32_t>(std::min(wf, 4294967295.0));
    const auto H = static_cast<std::uint32_t>(std::min(hf, 4294967295.0));
    linear(c, rect, nullptr, {{0, top, 1}, {1, bottom, 1}}, {rect.minX(), rect.minY()}, {rect.minX(), rect.maxY()});

    const auto n = static_cast<long>(std::trunc(1.6 * rect.h));
    std::uint32_t s = seed;
    for (long i = 0; i < n; ++i) {
        // Each step is seeded with the previous step's a, so the whole pattern follows from the
        // seed and the size of the rect.
        const hw::GrainStep g = hw::grainStep(s);
        c.setFillColor((g.a & 1u) ? col(0xFFFFFF, 0.6 * grainAlpha) : col(0x000000, grainAlpha));
        // Separate bit ranges of the step give the position and length: x from a, y from b, and a
        // length of 30 to 329 from the top ten bits of a.
        c.fillRect({rect.minX() + (g.a >> 8) % W, rect.minY() + (g.b >> 8) % H, double((g.a >> 22) % 300 + 30), 0.7});
        s = g.a;
    }
    lineSeg(c, {rect.minX(), rect.minY() + 0.5}, {rect.maxX(), rect.minY() + 0.5}, 0xFFFFFF, 0.18, 1,
            zul::gfx::LineCap::Butt);
    lineSeg(c, {rect.minX(), rect.maxY() - 0.5}, {rect.maxX(), rect.maxY() - 0.5}, 0x000000, 0.6, 1,
            zul::gfx::LineCap::Butt);
}

void screwX(Context& ctx, Point c, double r) {
    const Path head = Path::circle(c, r);
    shadowFill(ctx, head, 0x3A3C40, 0, 1.5, 3, 0.6);
    // The focus sits up and left by about 0.46 r, so the far rim is about 1.46 r away. A radius of
    // 1.5 r lets the gradient reach it just before the last stop.
    radial(ctx, &head, {{0, 0x9EA2A8, 1}, {0.7, 0x55585E, 1}, {1, 0x2A2C30, 1}}, {c.x - 0.3 * r, c.y - 0.35 * r},
           1.5 * r);
    // 0.785 rad: the slots sit a hair off 45 degrees.
    const double k = 0.62 * r * std::cos(0.785), m = 0.62 * r * std::sin(0.785);
    lineSeg(ctx, {c.x - k, c.y + m}, {c.x + k, c.y - m}, 0x17181B, 1, 1.8, zul::gfx::LineCap::Butt);
    lineSeg(ctx, {c.x - k, c.y - m}, {c.x + k, c.y + m}, 0x17181B, 1, 1.8, zul::gfx::LineCap::Butt);
}

void scale(Context& ctx, Point c, double inner, double outer, std::span<const std::string_view> labels,
           double labelRadius, double labelSize, std::uint32_t color, int ticksPerStep, bool dots, double sweep,
           bool light) {
    // A negative step count would make every tick's step test a division by zero.
    if (labels.empty() || ticksPerStep < 0) return;
    const long n = static_cast<long>(labels.size());
    const long per = ticksPerStep + 1L;
    // Five labels with ticksPerStep 4 give per = 5 and T = 20, so 21 ticks; over a 270 degree
    // sweep they stand 13.5 degrees apart.
    const long T = (n - 1) * per;
    // A single label makes T zero. Dividing by 1 then puts its one tick at the start of the sweep,
    // -sweep / 2.
    const double divisor = T == 0 ? 1.0 : double(T);
    for (long i = 0; i <= T; ++i) {
        const double t = i * sweep / divisor - sweep / 2;
        const bool major = i % per == 0;
        const double alpha = major ? 0.95 : 0.6;
        if (dots) {
            fill(ctx, Path::circle(polarDeg(c, (inner + outer) / 2, t), major ? 2.1 : 1.2), color, alpha);
        } else {
            // Minor ticks start 40 percent of the way out: between radii 40 and 50 they run from
            // 44 to 50.
            const double from = major ? inner : inner + 0.4 * (outer - inner);
            lineSeg(ctx, polarDeg(c, from, t), polarDeg(c, outer, t), color, alpha, major ? 1.8 : 1.0,
                    zul::gfx::LineCap::Butt);
        }
    }
    const double labelDivisor = n == 1 ? 1.0 : double(n - 1);
    for (long j = 0; j < n; ++j) {
        // Label j lands on the same angle as major tick j * per, because the factor per cancels
        // out of that tick's fraction.
        const Point p = polarDeg(c, labelRadius, j * sweep / labelDivisor - sweep / 2);
        engrave(ctx, labels[j], p.x, p.y, labelSize, color, 0.2, light, "HelveticaNeue-Bold");
    }
}

void plate(Context& ctx, const Rect& r, std::string_view text, double size) {
    const Path body = Path::roundedRect(r, cornerFor(r, 4));
    shadowFill(ctx, body, 0x9EA3A9, 0, 1.5, 3, 0.4);
    linear(ctx, r, &body, {{0, 0xC3C7CC, 1}, {1, 0x8D9298, 1}}, {r.minX(), r.minY()}, {r.minX(), r.maxY()});
    // Inset by half the line width so the 1 wide rim stays inside the body. The corner is worked
    // out again because the smaller rect may allow less.
    const Rect rim = r.inset(0.5, 0.5);
    stroke(ctx, Path::roundedRect(rim, cornerFor(rim, 4)), 0x2A2C30, 0.55, 1);
    // The offsets reduce to minX + 9 here and maxX - 9 below, so the dots keep their distance from
    // the ends at any plate width.
    fill(ctx, Path::circle({r.midX() - (r.w / 2 - 9), r.midY()}, 2.2), 0x3A3C40, 1);
    fill(ctx, Path::circle({r.midX() + (r.w / 2 - 9), r.midY()}, 2.2), 0x3A3C40, 1);
    engrave(ctx, text, r.midX(), r.midY(), size, 0x222428, 1.4, true, "HelveticaNeue-Bold");
}

// With y down, t = 0 gives (0, -1), straight up, and t = 90 gives (1, 0) to within rounding, to
// the right.
Point dirDeg(double t) {
    return {std::sin(t * kDegree), -std::cos(t * kDegree)};
}

std::uint32_t lightened(std::uint32_t rgb, double t) {
    std::uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        const double ch = (rgb >> shift) & 0xFF;
        // At t = 0.5 a channel of 128 becomes 191.5 and rounds to 192. The clamp keeps a t outside
        // 0..1 from spilling into the neighbouring channel.
        const double v = std::clamp(std::round(ch + (255 - ch) * t), 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

std::uint32_t scaled(std::uint32_t rgb, double f) {
    std::uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        // A channel of 128 times 2 is 256, which the clamp holds at 255; unclamped, it would carry
        // into the next channel up.
        const double v = std::clamp(std::round(((rgb >> shift) & 0xFF) * f), 0.0, 255.0);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

}  // namespace zul::ui::device
