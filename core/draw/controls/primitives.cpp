#include "core/draw/controls/primitives.h"

#include "core/draw/controls/theme.h"

namespace qor::ui {

using namespace zul::gfx;

namespace {

// Centres s on p: the half kern makes up for the spacing after the last letter.
void drawCentred(std::string_view s, Point p, const TextStyle& style) {
    const TextMetrics m = measureText(s, style);
    cg().drawText(s, {p.x - m.width / 2 + style.kern / 2, p.y - m.height / 2}, style);
}

}  // namespace

Color rgb(int color, double alpha) { return zul::gfx::rgb(color, alpha); }

void line(Point a, Point b, double width, Color color) {
    strokePath(Path::line(a, b), width, color, LineCap::Round);
}

void textFont(std::string_view s, std::string_view fontName, Point p, double size, Color color, double kern) {
    drawCentred(s, p, {fontNamed(fontName, size, systemFont(size)), color, kern});
}

void text(const char* s, Point p, double size, Color color, bool bold, double kern) {
    if (s) text(std::string_view(s), p, size, color, bold, kern);
}

void text(std::string_view s, Point p, double size, Color color, bool bold, double kern) {
    drawCentred(s, p, {font(size, bold), color, kern});
}

Font font(double size, bool bold) {
    const Theme& t = theme();
    return fontNamed(bold ? t.boldFontName : t.fontName, size, systemFont(size, bold ? Weight::Bold : Weight::Medium));
}

Context& cg() { return current(); }

void fillOval(Point c, double r, int from, int to, double angle) {
    fillOvalColors(c, r, rgb(from, 1), rgb(to, 1), angle);
}

Color tickColor() {
    const Theme& t = theme();
    return rgb(t.tickInk >= 0 ? t.tickInk : t.ink, 1);
}

Color silk() { return rgb(theme().ink, 1); }
Color silkDim() { return rgb(theme().ink, 0.5); }

Color blend(Color a, Color b, double f) {
    const auto mix = [f](float x, float y) { return static_cast<float>(x * (1 - f) + y * f); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

void fillPath(const Path& path, Color color) {
    Context& c = cg();
    SaveState s(c);
    c.setFillColor(color);
    c.fill(path);
}

void strokePath(const Path& path, double width, Color color, LineCap cap) {
    Context& c = cg();
    SaveState s(c);
    c.setStrokeColor(color);
    c.setLineWidth(width);
    c.setLineCap(cap);
    c.stroke(path);
}

void fillCircle(Point c, double r, Color color) { fillPath(Path::circle(c, r), color); }

void strokeCircle(Point c, double r, double width, Color color) { strokePath(Path::circle(c, r), width, color); }

void fillOvalColors(Point c, double r, Color from, Color to, double angle) {
    cg().fillLinearGradient(Gradient(from, to), Path::circle(c, r), angle);
}

}  // namespace qor::ui
