// Chain editing (add, move, remove, power, select), the palette filter, the
// grid preferences, the inspector's tabs and action objects.
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/document/qt/design_new.h"
#include "core/document/usable_slots.h"
#include "core/engine/engine.h"
#include "core/face/slot_codes.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/overlays.h"
#include "designer/app/closeup.h"
#include "designer/app/main_views.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/app/segmented.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"
#include "platform/settings/settings.h"

namespace fs = std::filesystem;

void ZULController::filterPalette(const std::string& text) {
    _views->paletteView()->filter = text;
    _views->layout();
    _views->paletteView()->update();
}

bool ZULController::addModule(const std::string& key, int index) {
    // Refused before any edit: a key the catalogue does not know, or a full chain.
    if (!zul::findModuleType(key)) return false;
    if (static_cast<int>(zul::designSlots(design()).size()) >= kMaxSlots) {
        dialogs().beep();
        _overlays->showNotice(ZULPaletteView::kChainFull);
        return false;
    }
    change(
        [&](Json& d) {
            std::optional<Json> slot = app::makeSlot(d, key);
            if (!slot) return;
            if (!d["slots"].is_array()) d["slots"] = Json::array();
            Json& slots = d["slots"];
            const int n = static_cast<int>(slots.size());
            const int i = index < 0 || index > n ? n : index;
            slots.insert(slots.begin() + i, std::move(*slot));
            _selected = i;
        },
        Refresh::Rebuild);
    showInspectorPage(app::InspectorTab::Edit);
    _views->chainScroll()->horizontalScrollBar()->setValue(_views->chainScroll()->horizontalScrollBar()->maximum());
    return true;
}

void ZULController::moveSlot(int from, int to) {
    // A close-up showing during the move shows the moved module after it.
    const bool lifted = _closeUp->view();
    change(
        [&](Json& d) {
            Json& slots = d["slots"];
            if (!slots.is_array() || from < 0 || from >= static_cast<int>(slots.size())) return;
            Json moved = std::move(slots[static_cast<std::size_t>(from)]);
            slots.erase(slots.begin() + from);
            const int at = std::clamp(to, 0, static_cast<int>(slots.size()));
            slots.insert(slots.begin() + at, std::move(moved));
            _selected = at;
        },
        Refresh::Rebuild | Refresh::Inspector);
    if (lifted) _closeUp->open(_selected);
}

void ZULController::removeSlot(int index) {
    change(
        [&](Json& d) {
            Json& slots = d["slots"];
            if (slots.is_array() && index >= 0 && index < static_cast<int>(slots.size()))
                slots.erase(slots.begin() + index);
            _selected = zul::kNoSlot;
        },
        Refresh::Rebuild | Refresh::Inspector);
}

void ZULController::toggleSlot(int usableSlot) {
    if (!_engine || usableSlot < 0 || static_cast<std::size_t>(usableSlot) >= _engine->slots().size()) return;
    const int on = _engine->slots()[static_cast<std::size_t>(usableSlot)].onIndex;
    if (on < 0 || on >= _engine->paramCount()) return;
    _engine->setValue(on, _engine->value(on) >= 0.5f ? 0.0f : 1.0f);
    // Not an edit; the design and the autosave follow.
    _session->valuesChanged();
    if (_views->topBar()) _views->topBar()->update();
    if (_views->chainView()) _views->chainView()->update();
}

void ZULController::select(int index) {
    _selected = index;
    int shown = index;
    if (index >= 0) {
        const int usable = app::usableFromRaw(design(), index);
        shown = usable >= 0 ? usable : zul::kNoSlot;
    }
    panel()->setSelectedSlot(shown);
    if (_views->chainView()) _views->chainView()->update();
    // The inspector keeps the page the user chose; it shows the new selection there.
    buildInspector();
}

void ZULController::applyGridPrefs() {
    zul::Settings& s = settings();
    double size = s.has("gridSize") ? s.number("gridSize") : 8.0;
    size = std::clamp(size, 2.0, 200.0);
    editor()->setGridShow(s.flag("gridShow", true));
    editor()->setGridSnap(s.flag("gridSnap", true));
    editor()->setGridSize(size);
    panel()->update();
}

void ZULController::tabChanged(int segment) {
    _inspectorTab = app::tabOfSegment(segment);
    buildInspector();
    _overlays->updateGuide();
}

void ZULController::showInspectorPage(app::InspectorTab tab) {
    _inspectorTab = tab;
    _views->tabs()->setSelected(app::segmentOfTab(tab));
    buildInspector();
}

ZULAction* ZULController::act(std::function<void(QObject* sender)> block) {
    _actions.push_back(std::make_shared<ZULAction>(std::move(block)));
    return _actions.back().get();
}
