// Library elements dropped on the panel in edit mode ("com.korvande.element":
// kind and name joined by one tab), the highlight of the element that would
// receive one, and the designer's hit test that names that element.
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "core/document/qt/strings.h"
#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"

using Editor = zul::designer::PanelEditor;
using zul::gfx::Point;
using zul::gfx::Rect;

namespace {

// Drag enter and move check this format before accepting, and drop() reads its payload under the
// same name, so the drag source must use exactly this string.
const QString kElementType = QStringLiteral("com.korvande.element");

}  // namespace

zul::Json Editor::pickAtPoint(Point p) {
    if (_view->masterLampHit(p, 4)) return zul::ui::pickOf("masterlamp");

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
    // The snap state is emptied, not restored, so snap lines shown before the call are gone after
    // it.
    _guides.clear();
    _snapD = {};

    // A module hit is settled by slotAt instead. Without a slot, height decides: with a strip of
    // 40 and a header of 60, y = 99 gives "headerbar" and y = 100 gives "panel".
    if (!candidate.is_null() && zul::ui::pickType(candidate) != "module") return candidate;
    const int slot = _view->slotAt(p);
    if (slot >= 0) return zul::ui::slotPick("module", slot);
    return zul::ui::pickOf(p.y < layout().strip + layout().headerH ? "headerbar" : "panel");
}

void Editor::dropHover(Point p) {
    const Json pick = pickAtPoint(p);
    Rect r = rectForPick(pick);
    // An empty rectangle falls back to the brick with the pick's slot, then to the whole panel.
    if (r.empty()) {
        const int slot = zul::ui::pickSlot(pick);
        for (const zul::ui::Brick& b : layout().bricks)
            if (b.slot == slot) r = b.rect;
    }
    if (r.empty()) r = {0, 0, layout().W, layout().H};
    _dropOn = true;
    _dropRect = r;
    update();
}

void Editor::dragMove(QDragMoveEvent* event) {
    if (!editMode() || !event->mimeData()->hasFormat(kElementType)) return event->ignore();
    dropHover(_view->local(event->position()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void Editor::dragLeave(QDragLeaveEvent* event) {
    _dropOn = false;
    update();
    event->accept();
}

void Editor::drop(QDropEvent* event) {
    _dropOn = false;
    update();
    // "knob\tGain" splits into two parts and is taken. A missing payload yields one empty part and
    // a second tab yields three, so both are refused.
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(kElementType)).split(QLatin1Char('\t'));
    if (parts.size() != 2 || !onDropElement) return event->ignore();
    zul::ui::callOut(onDropElement, zul::str(parts[0]), zul::str(parts[1]), pickAtPoint(_view->local(event->position())));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
