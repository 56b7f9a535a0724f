// Qt's pointer, wheel, pinch and key events mapped onto the panel's dispatch:
// the left button only, the click count (Qt reports single and double
// clicks; the view counts on from there), shift, option (Alt) and command
// (Control); precise (pixel) and line wheel deltas; pinch zoom. Then the
// dispatch of presses, drags and releases in panel units: the first rule that
// applies handles the event, an attached editor's (PanelEditHooks) at their
// fixed places.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <cmath>
#include <optional>

#include "core/draw/controls/power.h"
#include "core/panel/ZULPanel.h"

using View = ZULPanel;
using zul::gfx::Point;
using zul::ui::Brick;
using zul::ui::Ctl;

zul::gfx::Point View::local(QPointF viewPoint) const {
    return {viewPoint.x() / _uiScale, viewPoint.y() / _uiScale};
}

// --- Qt events ------------------------------------------------------------------

void View::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A press soon after a double-click, where it happened, is its third click (and so on).
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF moved = event->position() - _lastPressAt;
    const bool again = _clickCount >= 2 &&
                       static_cast<qint64>(event->timestamp()) - _lastPressTime <= hints->mouseDoubleClickInterval() &&
                       std::hypot(moved.x(), moved.y()) <= hints->mouseDoubleClickDistance();
    _clickCount = again ? _clickCount + 1 : 1;
    _lastPressTime = static_cast<qint64>(event->timestamp());
    _lastPressAt = event->position();
    mouseDown(local(event->position()), _clickCount, event->modifiers());
}

void View::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    _clickCount = 2;
    _lastPressTime = static_cast<qint64>(event->timestamp());
    _lastPressAt = event->position();
    mouseDown(local(event->position()), 2, event->modifiers());
}

void View::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    mouseDragged(local(event->position()), event->modifiers());
}

void View::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    mouseUp(local(event->position()), event->modifiers());
}

void View::wheelEvent(QWheelEvent* event) {
    // A trackpad reports points (pixel deltas); a wheel reports notches of 120, one line each.
    const bool precise = !event->pixelDelta().isNull();
    const double dy = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    if (scrollWheel(dy, precise, event->modifiers(), event->position()))
        event->accept();
    else
        QWidget::wheelEvent(event);
}

bool View::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        const auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && magnify(gesture->value(), gesture->position())) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

// --- dispatch --------------------------------------------------------------------

void View::mouseDown(Point p, int clicks, Qt::KeyboardModifiers mods) {
    if (_edit && _edit->press(p, clicks, mods)) return;
    int eqSlot = 0, eqBand = 0;
    if (!_arrangeMode && eqAt(p, &eqSlot, &eqBand, true)) return eqPress(eqSlot, eqBand, clicks);
    if (_L.presetPrev.contains(p) || _L.presetNext.contains(p)) return presetStep(p);
    if (_L.presetBox.contains(p)) return presetMenu();
    if (_L.sizeBox.contains(p)) return sizeStep();
    if (_edit && _edit->pressLate(p, clicks)) return;
    if (_host && masterLampHit(p, 3)) return masterToggle();
    for (const Brick& b : _L.bricks) {
        if (b.powerPid >= 0 && !b.powerHidden &&
            zul::ui::hw::powerHit(b.powerStyle.c_str(), b.powerPt, b.powerScale).contains(p))
            return powerToggle(b.powerPid);
    }
    if (!_arrangeMode && deviceMouseDown(p)) return;

    // A copy: selecting the module may hand the panel a new layout.
    const Ctl* hit = ctlAt(p, nullptr);
    const std::optional<Ctl> ctl = hit ? std::optional<Ctl>(*hit) : std::nullopt;
    if (ctl && !_arrangeMode) setFocusedPid(ctl->pid);  // the keys step what was clicked
    if (_editMode && _edit) _edit->pressOnPanel(p);
    if (ctl) controlAction(*ctl, p, clicks, mods);
}

void View::mouseDragged(Point p, Qt::KeyboardModifiers mods) {
    if (_edit && _edit->drag(p, mods)) return;
    if (_eqBand >= 1) return eqSetFrom(p);
    knobDrag(p, mods);
}

void View::mouseUp(Point p, Qt::KeyboardModifiers mods) {
    if (_edit && _edit->release(p, mods)) return;
    if (_eqBand >= 1) return eqUp();
    knobUp();
}
