// Library elements dropped on the panel in edit mode ("com.korvande.element":
// kind and name joined by one tab), the highlight of the element that would
// receive one, and the designer's hit test that names that element.
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "core/document/qt/strings.h"
#include "core/panel/arrange/panel_editor.h"
#include "core/panel/arrange_rules.h"

using View = zul::arrange::PanelEditor;
using zul::gfx::Point;
using zul::gfx::Rect;

namespace {

const QString kElementType = QStringLiteral("com.korvande.element");

}  // namespace

// Tries the master lamp first, then whatever arrangeDown picks, then the slot under the point, and
// last the header bar or the panel. arrangeDown works by preparing a drag, so the drag fields are
// copied before the call and written back after it; a field it newly sets must join both lists.
zul::Json View::pickAtPoint(Point p) {
    if (masterLampHit(p, 4)) return zul::ui::pickOf("masterlamp");

    // What arrangeDown finds, without leaving a drag prepared.
    const zul::DragKind kind = _arrKind;
    const int b = _arrB, c = _arrC;
    const std::string key = _arrKey;
    const Point start = _arrStart, pt0 = _arrPt0;
    const Rect rect0 = _arrRect0, preview = _growPreview;
    const double s0 = _arrS0, ax0 = _ax0, ay0 = _ay0, as0 = _as0;
    const zul::ui::Ctl ctl0 = _arrCtl0;
    Json candidate;
    if (arrangeDown(p)) candidate = currentPick();
    _arrKind = kind, _arrB = b, _arrC = c, _arrKey = key;
    _arrStart = start, _arrPt0 = pt0, _arrRect0 = rect0, _growPreview = preview;
    _arrS0 = s0, _ax0 = ax0, _ay0 = ay0, _as0 = as0, _arrCtl0 = ctl0;
    // Guides and snap state are emptied, not put back, so a hit test also drops those already
    // there.
    _guides.clear();
    _snapD = {};

    // A module pick is not returned as it stands: slotAt decides the slot again below.
    if (!candidate.is_null() && zul::ui::pickType(candidate) != "module") return candidate;
    const int slot = slotAt(p);
    if (slot >= 0) return zul::ui::slotPick("module", slot);
    return zul::ui::pickOf(p.y < _L.strip + _L.headerH ? "headerbar" : "panel");
}

void View::dropHover(Point p) {
    const Json pick = pickAtPoint(p);
    Rect r = rectForPick(pick);
    // A pick without a rectangle of its own takes that of the brick in its slot.
    if (r.empty()) {
        const int slot = zul::ui::pickSlot(pick);
        for (const zul::ui::Brick& b : _L.bricks)
            if (b.slot == slot) r = b.rect;
    }
    // With no brick either, the highlight covers the whole panel.
    if (r.empty()) r = {0, 0, _L.W, _L.H};
    _dropOn = true;
    _dropRect = r;
    update();
}

void View::dragEnterEvent(QDragEnterEvent* event) {
    // Entering goes through the same acceptance test as moving.
    dragMoveEvent(event);
}

void View::dragMoveEvent(QDragMoveEvent* event) {
    if (!_editMode || !event->mimeData()->hasFormat(kElementType)) return event->ignore();
    dropHover(local(event->position()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void View::dragLeaveEvent(QDragLeaveEvent* event) {
    _dropOn = false;
    update();
    event->accept();
}

void View::dropEvent(QDropEvent* event) {
    _dropOn = false;
    update();
    // Exactly two parts are required: a name holding a tab splits into three and is refused.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(kElementType)).split(QLatin1Char('\t'));
    if (parts.size() != 2 || !onDropElement) return event->ignore();
    // The receiving element is found again at the drop position, not taken from the last
    // highlight.
    callOut(onDropElement, zul::str(parts[0]), zul::str(parts[1]), pickAtPoint(local(event->position())));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
