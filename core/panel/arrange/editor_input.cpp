// The editor object, its modes, and the hooks the view's dispatch calls: the
// edit mode's presses, drags and releases at their places among the runtime
// rules, arrow-key nudges and the arrange overlay.
#include <QKeyEvent>

#include "core/panel/arrange/panel_editor.h"

using View = zul::arrange::PanelEditor;
using zul::gfx::Point;

View::PanelEditor(QWidget* parent) : ZULPanelView_QQZULUIDQQ000000(parent) {
    setAcceptDrops(true);  // library elements ("com.korvande.element")
}

View::~PanelEditor() = default;

void View::setArrangeMode(bool on) {
    _arrKind = zul::DragKind::None;
    ZULPanelView_QQZULUIDQQ000000::setArrangeMode(on);
}

void View::setPicked(Json pick) {
    _picked = std::move(pick);
    update();
}

void View::setSelection(Json picks) {
    _selection = std::move(picks);
    update();
}

void View::keyPressEvent(QKeyEvent* event) {
    // Arrange mode nudges the picks; otherwise the keys step the focused control.
    if (!nudge(event->key(), event->modifiers())) ZULPanelView_QQZULUIDQQ000000::keyPressEvent(event);
}

bool View::editPress(Point p, int clicks, Qt::KeyboardModifiers mods) {
    endEdit(true);
    const bool single = clicks == 1;
    if (_editMode && single && rackPictureGrab(p)) return true;
    if (_editMode && _arrangeMode && single) {
        if (!(pictureGrab(p) || guideGrab(p) || masterLampGrab(p, true))) arrangePick(p, mods);
        return true;
    }
    return false;
}

bool View::editPressLate(Point p, int clicks) {
    if (!_editMode) return false;
    if (clicks == 2 && renameAt(p)) return true;
    if (!_arrangeMode) return false;
    arrangePickOther(p);
    return true;
}

void View::editPressOnPanel(Point p) {
    selectSlotAt(p);
}

bool View::editDrag(Point p, Qt::KeyboardModifiers mods) {
    const bool free = mods & Qt::AltModifier;
    if (_pgType != 0 && _gdIndex >= 0) {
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
    return _arrangeMode && arrangeModeDrag(p, free);
}

bool View::editUp(Point p, Qt::KeyboardModifiers mods) {
    if (_pgType != 0 && _gdIndex >= 0) {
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
    return _arrangeMode && arrangeModeUp(p, mods);
}

void View::drawEditOverlay(zul::gfx::Context& ctx) {
    drawArrangeOverlay(ctx);
}
