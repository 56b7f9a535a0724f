// The editor object and its attachment to the view, the hooks the view's
// dispatch calls (edit mode's presses, drags and releases at their places
// among the runtime rules, and the arrange overlay), arrow-key nudges and
// the arrange mode's own reset.
#include <QDragEnterEvent>
#include <QKeyEvent>

#include "designer/panel_editor/panel_editor.h"

using Editor = zul::designer::PanelEditor;
using zul::GuideKind;
using zul::gfx::Point;

// _view can become null when the view goes away, while _watched keeps the plain address for
// eventFilter to compare with.
Editor::PanelEditor(ZULPanel& view) : _view(&view), _watched(&view) {
    view.setAcceptDrops(true);  // library elements ("com.korvande.element")
    view.installEventFilter(this);
    view.setEditHooks(this);
}

Editor::~PanelEditor() {
    // The hooks are cleared only if they still point here, so an editor attached to the view later
    // keeps its own.
    if (_view && _view->editHooks() == this) _view->setEditHooks(nullptr);
}

void Editor::arrangeModeChanged(bool) {
    // A drag prepared in one mode must not carry on in the other, whichever way the mode changed.
    _arrKind = zul::DragKind::None;
}

void Editor::setPicked(Json pick) {
    _picked = std::move(pick);
    update();
}

void Editor::setSelection(Json picks) {
    _selection = std::move(picks);
    update();
}

bool Editor::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes an event. Keys are consumed only if nudge() uses them, drag and drop
    // events even when they were ignored.
    if (watched != _watched || _view.isNull()) return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        return nudge(key->key(), key->modifiers());
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // QDragEnterEvent derives from QDragMoveEvent, so one handler and one cast serve both.
        dragMove(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        dragLeave(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        drop(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

bool Editor::press(Point p, int clicks, Qt::KeyboardModifiers mods) {
    // An open inline edit is ended first, before the press can change the pick or start a drag.
    endEdit(true);
    const bool single = clicks == 1;
    if (editMode() && single && rackPictureGrab(p)) return true;
    if (editMode() && arrangeMode() && single) {
        // The first grab that succeeds stops the chain, and arrangePick gets what is left. The
        // press is consumed either way.
        if (!(pictureGrab(p) || guideGrab(p) || masterLampGrab(p, true))) arrangePick(p, mods);
        return true;
    }
    return false;
}

bool Editor::pressLate(Point p, int clicks) {
    if (!editMode()) return false;
    // Double-clicks reach this point because press() takes single clicks only. Renaming works
    // outside arrange mode too.
    if (clicks == 2 && renameAt(p)) return true;
    if (!arrangeMode()) return false;
    arrangePickOther(p);
    return true;
}

void Editor::pressOnPanel(Point p) {
    selectSlotAt(p);
}

bool Editor::drag(Point p, Qt::KeyboardModifiers mods) {
    const bool free = mods & Qt::AltModifier;
    // These tests run in the same order as in release(), so a drag ends in the handler that moved
    // it. A guide type with a negative index is not handled here.
    if (_pgType != GuideKind::None && _gdIndex >= 0) {
        guideDrag(p);
        return true;
    }
    if (_mlDrag) {
        masterLampDrag(p, free);
        return true;
    }
    if (_imgDrag) {
        pictureDrag(p);
        return true;
    }
    return arrangeMode() && arrangeModeDrag(p, free);
}

bool Editor::release(Point p, Qt::KeyboardModifiers mods) {
    if (_pgType != GuideKind::None && _gdIndex >= 0) {
        guideUp();
        return true;
    }
    if (_mlDrag) {
        masterLampUp();
        return true;
    }
    if (_imgDrag) {
        pictureUp();
        return true;
    }
    return arrangeMode() && arrangeModeUp(p, mods);
}

void Editor::drawOverlay(zul::gfx::Context& ctx) {
    drawArrangeOverlay(ctx);
}
