/*
 * Wraps the graphics context in short drawing calls that take their colour, width or font as
 * arguments. Text ends in drawCentred, which measures before it draws, while solid fills and
 * strokes end in fillPath and strokePath, which save and restore the state. The calls that depend
 * on the theme look it up through the context each time.
 */
#include "core/draw/controls/primitives.h"

#include "core/draw/controls/theme.h"

namespace zul::ui::kit {

using namespace zul::gfx;

namespace {

// Centres s on p: the half kern makes up for the spacing after the last letter.
void drawCentred(Context& ctx, std::string_view s, Point p, const TextStyle& style) {
    // With a measured width of 30 and kern 2, the text starts 14 left of p, so its visible 28
    // points are centred.
    const TextMetrics m = measureText(s, style);
    ctx.drawText(s, {p.x - m.width / 2 + style.kern / 2, p.y - m.height / 2}, style);
}

}  // namespace

Color rgb(int color, double alpha) { return zul::gfx::rgb(color, alpha); }

void line(Context& ctx, Point a, Point b, double width, Color color) {
    // The round caps extend the line by half its width beyond both a and b.
    strokePath(ctx, Path::line(a, b), width, color, LineCap::Round);
}

void textFont(Context& ctx, std::string_view s, std::string_view fontName, Point p, double size, Color color,
              double kern) {
    drawCentred(ctx, s, p, {fontNamed(fontName, size, systemFont(size)), color, kern});
}

void text(Context& ctx, const char* s, Point p, double size, Color color, bool bold, double kern) {
    // The explicit string_view selects the other overload; passing s itself would call this
    // function again without end.
    if (s) text(ctx, std::string_view(s), p, size, color, bold, kern);
}

void text(Context& ctx, std::string_view s, Point p, double size, Color color, bool bold, double kern) {
    drawCentred(ctx, s, p, {font(ctx, size, bold), color, kern});
}

Font font(Context& ctx, double size, bool bold) {
    const Theme& t = theme(ctx);
    return fontNamed(bold ? t.boldFontName : t.fontName, size, systemFont(size, bold ? Weight::Bold : Weight::Medium));
}

void fillOval(Context& ctx, Point c, double r, int from, int to, double angle) {
    fillOvalColors(ctx, c, r, rgb(from, 1), rgb(to, 1), angle);
}

Color tickColor(Context& ctx) {
    const Theme& t = theme(ctx);
    // The test is >= 0 because black, 0x000000, is a valid tick colour and only a negative value
    // means none.
    return rgb(t.tickInk >= 0 ? t.tickInk : t.ink, 1);
}

Color silk(Context& ctx) {
    return rgb(theme(ctx).ink, 1);
}
Color silkDim(Context& ctx) {
    return rgb(theme(ctx).ink, 0.5);
}

Color blend(Color a, Color b, double f) {
    // f isn't limited here: 0.25 takes 0.2 towards 1.0 as far as 0.4, but a value outside 0..1
    // goes past the two colours.
    const auto mix = [f](float x, float y) { return static_cast<float>(x * (1 - f) + y * f); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

void fillPath(Context& c, const Path& path, Color color) {
    SaveState s(c);
    c.setFillColor(color);
    c.fill(path);
}

void strokePath(Context& c, const Path& path, double width, Color color, LineCap cap) {
    SaveState s(c);
    c.setStrokeColor(color);
    c.setLineWidth(width);
    c.setLineCap(cap);
    c.stroke(path);
}

void fillCircle(Context& ctx, Point c, double r, Color color) {
    fillPath(ctx, Path::circle(c, r), color);
}

void strokeCircle(Context& ctx, Point c, double r, double width, Color color) {
    strokePath(ctx, Path::circle(c, r), width, color);
}

void fillOvalColors(Context& ctx, Point c, double r, Color from, Color to, double angle) {
    ctx.fillLinearGradient(Gradient(from, to), Path::circle(c, r), angle);
}

}  // namespace zul::ui::kit
