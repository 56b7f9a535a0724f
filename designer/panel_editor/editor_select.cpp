// Arrange picking in edit mode: a press picks one element (or toggles it in
// the selection with shift or command), starts a group move or scale on a
// member of a multiple selection, or starts a rubber band on empty space;
// the drags and releases of those, and of single-element drags.
#include <algorithm>

#include "designer/panel_editor/panel_editor.h"
#include "core/panel/arrange_rules.h"

using Editor = zul::designer::PanelEditor;
using zul::gfx::Point;
using zul::gfx::Rect;

namespace {

bool holds(const zul::Json& list, const zul::Json& pick) {
    return std::find(list.begin(), list.end(), pick) != list.end();
}

// The picked element of a selection: its only member, else none.
zul::Json onlyMember(const zul::Json& selection) {
    return selection.size() == 1 ? selection.front() : zul::Json();
}

}  // namespace

void Editor::arrangePick(Point p, Qt::KeyboardModifiers mods) {
    _view->setFocus(Qt::MouseFocusReason);  // the arrow keys nudge what is picked
    const bool toggle = mods & (Qt::ShiftModifier | Qt::ControlModifier);
    _groupDrag = false;
    if (!arrangeDown(p)) {
        _band = true;
        _bandStart = _bandEnd = p;
        update();
        return;
    }
    const Json pick = currentPick();
    if (pick.is_null()) return;
    _origRect = rectForPick(pick);
    if (zul::ui::pickType(pick) == "module") {
        // A module is picked alone and reported once; its grow drag follows.
        setSelection(Json::array());
        setPicked(pick);
        zul::ui::callOut(onPickElement, pick);
        return;
    }
    const Json current = _selection.is_array() ? _selection : Json::array();
    if (toggle) {
        _arrKind = zul::DragKind::None;
        Json sel = current;
        if (const auto at = std::find(sel.begin(), sel.end(), pick); at != sel.end())
            sel.erase(at);
        else
            sel.push_back(pick);
        setSelection(sel);
        setPicked(onlyMember(sel));
        zul::ui::callOut(onSelectionChanged, std::move(sel));
        return;
    }
    if (current.size() >= 2 && holds(current, pick)) {
        _groupDrag = true;
        _groupResize = zul::isScaling(_arrKind);
        _groupD = {};
        _groupF = 1;
        return;
    }
    reportPick();
}

void Editor::arrangePickOther(Point p) {
    if (masterLampGrab(p, false)) return;
    if (!arrangeDown(p)) return pickEmptyAt(p);
    _origRect = rectForPick(currentPick());
    reportPick();
}

bool Editor::arrangeModeDrag(Point p, bool free) {
    if (_band) {
        _bandEnd = p;
        update();
    } else if (_groupDrag) {
        groupDrag(p, free);
    } else if (_arrKind != zul::DragKind::None) {
        arrangeDrag(p, free);
    } else {
        return false;
    }
    return true;
}

bool Editor::arrangeModeUp(Point p, Qt::KeyboardModifiers mods) {
    if (_band) {
        bandUp(p, mods);
    } else if (_groupDrag) {
        groupUp();
    } else if (_arrKind != zul::DragKind::None) {
        const Json pick = currentPick();
        // A click that moved nothing reports nothing, and so ends no drag either.
        if (arrangeUp(p) && !pick.is_null()) zul::ui::callOut(onDragDone, Json::array({pick}));
    } else {
        return false;
    }
    return true;
}

void Editor::bandUp(Point p, Qt::KeyboardModifiers mods) {
    _band = false;
    if (zul::ui::distance(_bandStart, p) < 4) return pickEmptyAt(_bandStart);  // a click on empty space
    const bool add = mods & (Qt::ShiftModifier | Qt::ControlModifier);
    Json sel = add && _selection.is_array() ? _selection : Json::array();
    const Rect band{std::min(_bandStart.x, p.x), std::min(_bandStart.y, p.y), std::abs(p.x - _bandStart.x),
                    std::abs(p.y - _bandStart.y)};
    for (const Json& pick : allPicks())
        if (zul::ui::meets(band, rectForPick(pick)) && !holds(sel, pick)) sel.push_back(pick);
    setSelection(sel);
    setPicked(onlyMember(sel));
    invalidateCache();
    zul::ui::callOut(onSelectionChanged, std::move(sel));
}

void Editor::groupDrag(Point p, bool free) {
    const Point d = p - _arrStart;
    if (_groupResize) {
        _groupF = std::clamp(1 + (d.x + d.y) / 120, 0.2, 5.0);
    } else {
        const Point c = rectForPick(currentPick()).center();
        _groupD = snapCenter(c + d, free) - c;
    }
    update();
}

void Editor::groupUp() {
    _groupDrag = false;
    _arrKind = zul::DragKind::None;
    _guides.clear();
    const Json sel = _selection.is_array() ? _selection : Json::array();
    Json changes = Json::array();
    for (const Json& pick : sel) {
        if (_groupResize) {
            changes.push_back({{"pick", pick}, {"dx", 0}, {"dy", 0}, {"f", _groupF}});
            continue;
        }
        const Json t = targetFor(pick, rectForPick(pick).offset(_groupD.x, _groupD.y));
        if (!t.is_null()) changes.push_back({{"pick", pick}, {"x", t["x"]}, {"y", t["y"]}, {"f", 1}});
    }
    const bool changed = _groupResize ? std::abs(_groupF - 1) > 0.005 : std::hypot(_groupD.x, _groupD.y) >= 1;
    if (changed && onGroupChange) {
        zul::ui::callOut(onGroupChange, std::move(changes));
        zul::ui::callOut(onDragDone, sel);
    }
    update();
}
