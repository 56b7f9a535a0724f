/*
 * Filters wheel events before the panel and the two scroll areas see them. Over the chain a wheel
 * scrolls sideways; over the panel or its preview area, Control zooms and Shift scrolls sideways.
 * Returning false hands the event on to its normal target.
 */
#include "designer/app/wheel_routes.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "core/panel/ZULPanel.h"
#include "core/panel/input_rules.h"
#include "designer/app/main_views.h"

namespace zul::designer {

// The views must already hold their panel and scroll areas here. They are also the parent, which
// deletes this object.
WheelRoutes::WheelRoutes(MainViews& views) : QObject(&views), _views(views) {
    for (QWidget* w : {static_cast<QWidget*>(views.panel()), views.previewScroll()->viewport(),
                       views.chainScroll()->viewport()})
        w->installEventFilter(this);
}

double WheelRoutes::zoomFactor(const QWheelEvent& event) {
    if (!event.pixelDelta().isNull()) return zul::ui::wheelZoomFactor(event.pixelDelta().y(), true);
    const QPoint a = event.angleDelta();
    // One notch is 120, so it zooms by 1.25 forwards and 0.8 backwards. The horizontal angle
    // serves when the vertical one is zero.
    return std::pow(1.25, (a.y() != 0 ? a.y() : a.x()) / 120.0);
}

bool WheelRoutes::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto& wheel = static_cast<QWheelEvent&>(*event);
    QWidget* const chain = _views.chainScroll()->viewport();
    if (watched == chain) return sideways(_views.chainScroll(), wheel);
    auto* const from = static_cast<QWidget*>(watched);
    if (wheel.modifiers() & Qt::ControlModifier) return zoom(from, wheel);
    if (wheel.modifiers() & Qt::ShiftModifier) return sideways(_views.previewScroll(), wheel);
    return false;
}

bool WheelRoutes::zoom(QWidget* from, QWheelEvent& event) {
    ZULPanel* const panel = _views.panel();
    const double factor = zoomFactor(event);
    // No movement gives a factor of 1, and such an event is left unconsumed.
    if (!std::isfinite(factor) || factor == 1) return false;
    // The point under the pointer, in the panel's view (not divided by its zoom).
    const QPointF at = from == panel ? event.position() : QPointF(panel->mapFrom(from, event.position().toPoint()));
    _views.zoomBy(factor, {at.x(), at.y()});
    event.accept();
    return true;
}

bool WheelRoutes::sideways(QWidget* scroll, QWheelEvent& event) {
    auto* const area = static_cast<QScrollArea*>(scroll);
    QScrollBar* const bar = area->horizontalScrollBar();
    // A wheel turns down to move right; a sideways wheel or swipe keeps its own direction.
    const QPoint pixels = event.pixelDelta(), angle = event.angleDelta();
    int step = 0;
    if (!pixels.isNull()) {
        step = -(pixels.x() != 0 ? pixels.x() : pixels.y());
    } else {
        const int eighths = angle.x() != 0 ? angle.x() : angle.y();
        // With 3 lines per notch and a single step of 20, an angle of -120 moves the bar 60 to the
        // right.
        step = -static_cast<int>(std::lround(eighths / 120.0 * QApplication::wheelScrollLines() * bar->singleStep()));
    }
    if (step == 0) return false;
    // setValue keeps to the bar's range, so at either end the event is used up without movement.
    bar->setValue(bar->value() + step);
    event.accept();
    return true;
}

}  // namespace zul::designer
