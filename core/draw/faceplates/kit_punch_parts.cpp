// The PUNCH BUS COMP's own parts: section frames, titles, scales, knurled
// knobs, LED selectors and push switches.
#include <cmath>

#include "core/draw/faceplates/device_parts.h"
#include "core/draw/faceplates/kit_punch_bus.h"

namespace zul::ui::device::punch {

namespace {

using zul::gfx::Font;
using zul::gfx::LineCap;
using zul::gfx::TextStyle;
using zul::gfx::Weight;

constexpr std::uint32_t kFrame = 0x38BDF8;
constexpr std::uint32_t kTitleInk = 0xF1F5F9;
constexpr std::uint32_t kScaleInk = 0xCBD5E1;

// The fallback has a size of its own, so that a caller can set the system font smaller than the
// named face: section asks for 11 by name and falls back to 10.
Font named(std::string_view name, double size, double fallbackSize, Weight fallbackWeight = Weight::Bold) {
    return zul::gfx::fontNamed(name, size, zul::gfx::systemFont(fallbackSize, fallbackWeight));
}

// Angle of label or dot i of n, spread over -135 … +135 degrees.
double spread(std::size_t i, std::size_t n) {
    // Five labels step by 67.5 degrees: -135, -67.5, 0, 67.5, 135. A single label would divide by
    // zero, so the divisor becomes 1 and the label lands at -135.
    return -135 + 270.0 * double(i) / double(n > 1 ? n - 1 : 1);
}

}  // namespace

void section(zul::gfx::Context& ctx, const Rect& r, std::string_view text) {
    stroke(ctx, Path::roundedRect(r, cornerFor(r, 6)), kFrame, 1, 1.5);
    const TextStyle attrs(named("HelveticaNeue-CondensedBlack", 11, 10), col(0x7DD3FC), 0.8);
    const double t = zul::gfx::measureText(text, attrs).width;
    const double m = r.midX();
    // The tab must come after the frame, whose line it hides, and before the text. It is 8 wider
    // than the title on either side and reaches 7 above and below the line. Its colour is fixed
    // and opaque, so it has to be matched by hand to the panel behind it.
    fill(ctx, Path::rect({m - (t + 16) / 2, r.y - 7, t + 16, 14}), 0x1D2128, 1);
    textC(ctx, text, attrs, m, r.y);
}

void title(zul::gfx::Context& ctx, std::string_view text, double x, double y, double size) {
    textC(ctx, text, TextStyle(named("HelveticaNeue-CondensedBlack", size + 1, size), col(kTitleInk), 0.6), x, y);
}

// Ticks and labels are spaced independently. The ticks always stand 27 degrees apart, while five
// labels stand 67.5 apart, so the second label falls between two ticks. Dots use the same spread
// as the labels, and each one therefore points at its label. With no labels the ticks are still
// drawn, but no dots.
void apiScale(zul::gfx::Context& ctx, Point c, double r, std::span<const std::string_view> labels, bool dots) {
    const std::size_t n = labels.size();
    if (!dots) {
        for (int i = 0; i <= 10; ++i) {
            const double t = -135 + 27.0 * i;
            // Even steps are the longer, brighter ticks: six of them, with five short ones
            // between.
            const bool major = i % 2 == 0;
            lineSeg(ctx, polarDeg(c, r + 3, t), polarDeg(c, major ? r + 8 : r + 5, t), major ? kTitleInk : kScaleInk,
                    major ? 1 : 0.45, major ? 1.2 : 0.85, LineCap::Butt);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) fill(ctx, Path::circle(polarDeg(c, r + 4, spread(i, n)), 1.4), kFrame, 1);
    }
    const TextStyle style(named("HelveticaNeue-Bold", 8, 8), col(kScaleInk));
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = polarDeg(c, dots ? r + 14 : r + 16, spread(i, n));
        textC(ctx, labels[i], style, p.x, p.y);
    }
}

void apiKnob(zul::gfx::Context& ctx, Point c, double r, double v) {
    // The test is written as v >= 0 so that NaN fails it and takes the lower stop. A value of 0.75
    // gives 202.5 - 135 = 67.5 degrees.
    const double a = v >= 0 ? std::min(v, 1.0) * 270 - 135 : -135;
    const Path body = Path::circle(c, r);
    shadowFill(ctx, body, 0x050608, 4, 5, 12, 0.88);
    linear(ctx, body.bounds(), &body, {{0, 0x475569, 1}, {0.5, 0x1E222B, 1}, {1, 0x090B0F, 1}},
           {c.x - 0.62 * r, c.y - 0.78 * r}, {c.x + 0.62 * r, c.y + 0.78 * r});
    // Each dot reaches out to 0.94 r + 0.045 r = 0.985 r and so stays inside the body.
    for (int k = 0; k < 28; ++k)
        fill(ctx, Path::circle(polarDeg(c, 0.94 * r, a + k * 360.0 / 28), 0.045 * r), 0x000000, 0.78);
    stroke(ctx, Path::circle(c, r - 0.5), 0xFFFFFF, 0.12, 1);
    alumDisc(ctx, c, 0.64 * r);
    // The pointer starts at 0.16 r, well inside the disc of 0.64 r, so it must be drawn after the
    // disc. Its round end adds 1.3 to r - 2 and still stops short of the knob's edge.
    lineSeg(ctx, polarDeg(c, 0.16 * r, a), polarDeg(c, r - 2, a), 0xFFFFFF, 1, 2.6, LineCap::Round);
}

// At anchor y 174, three options give rows at 132, 156 and 180 with the button at 208; two give
// 148 and 172 with the button at 200. A fourth option would start at the two-option height and
// only extend further down.
double selectorFirstRow(Point anchor, std::size_t options) {
    return anchor.y - (options == 3 ? 42 : 26);
}

double selectorButtonY(Point anchor, std::size_t options) {
    return selectorFirstRow(anchor, options) + 24.0 * double(options) + 4;
}

void selStatic(zul::gfx::Context& ctx, Point c, std::span<const std::string_view> options, std::string_view titleText) {
    const std::size_t n = options.size();
    title(ctx, titleText, c.x, selectorFirstRow(c, n) - 20, 9);
    const double yb = selectorButtonY(c, n);
    fill(ctx, Path::roundedRect({c.x - 16, yb - 10, 32, 20}, 4), 0x090B0F, 1);
    // Inset by half the line's width, so the stroke stays within the well.
    stroke(ctx, Path::roundedRect({c.x - 15.5, yb - 9.5, 31, 19}, 4), 0xFFFFFF, 0.3, 1);
}

void selDynamic(zul::gfx::Context& ctx, Point c, std::span<const std::string_view> options, int selected,
                std::uint32_t colour) {
    const std::size_t n = options.size();
    const double y0 = selectorFirstRow(c, n);
    const double ledX = c.x - 16;
    const std::uint32_t dim = scaled(colour, 0.25);
    const TextStyle on(named("HelveticaNeue-Bold", 8.5, 8.5), col(0xF8FAFC));
    const TextStyle off(named("HelveticaNeue-Medium", 8.5, 8.5, Weight::Regular), col(0x94A3B8));
    for (std::size_t i = 0; i < n; ++i) {
        const double y = y0 + 24.0 * double(i);
        const bool lit = selected >= 0 && std::size_t(selected) == i;
        fill(ctx, Path::circle({ledX, y}, 4.5), 0x07090D, 1);
        const Path led = Path::circle({ledX, y}, 3.6);
        if (lit) {
            radial(ctx, &led, {{0, 0xFFFFFF, 1}, {0.45, colour, 1}, {1, dim, 1}}, {ledX, y}, 3.8);
        } else {
            fill(ctx, led, 0x1E2430, 1);
        }
        const TextStyle& style = lit ? on : off;
        // drawText is given the text's top left corner, so half the height is taken off to centre
        // the row on its LED. The height is measured for each option because the lit and unlit
        // styles use different fonts.
        const double h = zul::gfx::measureText(options[i], style).height;
        ctx.drawText(options[i], {c.x - 8, y - h / 2 + 0.5}, style);
    }
    // The cap's middle is y0 + 24 n + 4, the same as selectorButtonY, but worked out separately
    // here, so a change there must be repeated. Three options at anchor y 174 put the cap from 200
    // to 216, centred on 208 and 2 inside the well all round.
    const Rect cap{c.x - 14, y0 + 24.0 * double(n) - 4, 28, 16};
    const Path capPath = Path::roundedRect(cap, 3);
    linear(ctx, cap, &capPath, {{0, 0x475569, 1}, {1, 0x1E293B, 1}}, {cap.x, cap.y}, {cap.x, cap.maxY()});
    lineSeg(ctx, {c.x - 11, cap.y + 0.8}, {c.x + 11, cap.y + 0.8}, 0xFFFFFF, 0.25, 1, LineCap::Butt);
}

void pushSwitch(zul::gfx::Context& ctx, Point c, bool on, std::uint32_t colour) {
    fill(ctx, Path::roundedRect({c.x - 18, c.y - 11, 36, 22}, 4), 0x07090D, 1);
    stroke(ctx, Path::roundedRect({c.x - 17.5, c.y - 10.5, 35, 21}, 4), 0xFFFFFF, 0.28, 1);
    // When on, the cap drops by 1, and the legend's offset grows from 0.5 to 1.5 to go down with
    // it; the well does not move.
    const Path cap = Path::roundedRect({c.x - 15.5, c.y - 8.5 + (on ? 1 : 0), 31, 17}, 2.5);
    const Font legend = named("HelveticaNeue-Bold", 8.5, 8.5);
    if (on) {
        radial(ctx, &cap, {{0, 0xFFFFFF, 1}, {0.45, colour, 1}, {1, scaled(colour, 0.3), 1}}, c, 20);
        textC(ctx, "ON", TextStyle(legend, col(0x090D16)), c.x, c.y + 1.5);
    } else {
        fill(ctx, cap, 0x252B36, 1);
        textC(ctx, "OFF", TextStyle(legend, col(0xCBD5E1)), c.x, c.y + 0.5);
    }
}

}  // namespace zul::ui::device::punch
