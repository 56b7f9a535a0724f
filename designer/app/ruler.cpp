/*
 * Draws a ruler along one edge of the panel and reports guides dragged out of it. Ruler pixels and
 * design units are linked by the panel's position and scale, read afresh at each paint and mouse
 * event, so no position is stored that could go stale. Drawing measures along the ruler, while
 * dragging measures across it. Without a panel only the empty strip is drawn.
 */
#include "designer/app/ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "designer/panel_editor/panel_editor.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/color.h"

using namespace zul::gfx;

ZULRuler::ZULRuler(bool isVertical, QWidget* parent) : QWidget(parent), vertical(isVertical) {}

// The ruler pixel at which the panel's zero lies, found through screen coordinates so that the two
// widgets need not share a parent. It is negative once the panel starts before the ruler.
double ZULRuler::origin() const {
    if (!panel) return 0;
    const QPoint o = mapFromGlobal(panel->mapToGlobal(QPoint(0, 0)));
    return vertical ? o.y() : o.x();
}

double ZULRuler::posFor(QPointF rulerPoint) const {
    if (!panel) return 0;
    const QPointF p = panel->mapFromGlobal(mapToGlobal(rulerPoint));
    const double s = std::max(panel->uiScale(), 0.05);
    // A vertical ruler yields x and a horizontal one y, the opposite of origin(), because a guide
    // runs parallel to its ruler. At scale 1.5, 300 pixels into the panel is 200 units.
    return std::round((vertical ? p.x() : p.y()) / s);
}

// Keeps the ticks readable at any zoom: 20 units at scale 0.5, 10 at scale 1 and 5 at scale 2 are
// all 10 pixels apart.
double ZULRuler::tickStep(double s) { return s < 0.7 ? 20 : s < 1.6 ? 10 : 5; }

void ZULRuler::draw(Context& c) {
    const double T = vertical ? width() : height();
    const double N = vertical ? height() : width();
    c.setFillColor(grey(0.105));
    c.fillRect({0, 0, double(width()), double(height())});
    c.setFillColor(rgb(0x000000, 0.9));
    c.fillRect(vertical ? Rect{T - 1, 0, 1, N} : Rect{0, T - 1, N, 1});
    if (!panel) return;

    const double s = std::max(panel->uiScale(), 0.05);
    const double o = origin();
    const double B = vertical ? panel->baseSize().h : panel->baseSize().w;
    c.setFillColor(grey(0.16));
    c.fillRect(vertical ? Rect{0, o, T - 1, B * s} : Rect{o, 0, B * s, T - 1});

    const double step = tickStep(s);
    const TextStyle label(monospacedSystemFont(8.5, Weight::Medium), grey(0.62), 0);
    const double last = (N - o) / s;
    // Starts on the multiple of the step at or before the ruler's edge. With o = 30, s = 1 and
    // step = 10 that is -30, which lands on pixel 0.
    for (double v = std::floor(-o / s / step) * step; v <= last; v += step) {
        const double p = std::round(v * s + o) + 0.5;
        // Counted in steps: every tenth tick is long and labelled, every fifth is medium. At scale
        // 1 that means labels each 100 units.
        const long n = std::lround(v / step);
        const bool major = n % 10 == 0;
        const double length = major ? 0.62 * T : n % 5 == 0 ? 0.36 * T : 0.2 * T;
        c.setFillColor(grey(major ? 0.55 : 0.36));
        c.fillRect(vertical ? Rect{T - 1 - length, p - 0.5, length, 1} : Rect{p - 0.5, T - 1 - length, 1, length});
        if (!major) continue;
        const std::string text = std::to_string(std::lround(v));
        if (!vertical) {
            c.drawText(text, {p + 3, 1}, label);
        } else {
            // Restores the context at the end of this block; otherwise the shift and the turn
            // would add up from label to label.
            SaveState saved(c);
            c.translate(2, p + 2);
            c.rotate(-std::numbers::pi / 2);
            // After the quarter turn, negative x runs down the screen, so the text sits below its
            // tick and reads upwards.
            c.drawText(text, {-2 - measureText(text, label).width, 0}, label);
        }
    }
}

void ZULRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    surface_.paint(painter, QSizeF(size()), devicePixelRatioF(), [this](Context& ctx) { draw(ctx); });
}

void ZULRuler::mousePressEvent(QMouseEvent* event) {
    if (onGuide) onGuide(kind(), false, posFor(event->position()));
}

void ZULRuler::mouseMoveEvent(QMouseEvent* event) {
    if (onGuide && (event->buttons() & Qt::LeftButton)) onGuide(kind(), false, posFor(event->position()));
}

void ZULRuler::mouseReleaseEvent(QMouseEvent* event) {
    if (!onGuide) return;
    const bool inside = rect().contains(event->position().toPoint());
    // Called through a copy, so the callback stays whole even if the handler replaces onGuide or
    // deletes the ruler.
    const auto report = onGuide;
    // Letting go over the ruler passes -1 in place of a position.
    report(kind(), true, inside ? -1 : posFor(event->position()));
}
