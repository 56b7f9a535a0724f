// The edit funnel, undo and redo and the autosave, as the design session
// runs them, and the refresh of what shows the design after each.
#include <QMainWindow>
#include <cstdio>

#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/harvest.h"
#include "core/face/slot_codes.h"
#include "core/panel/arrange/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/chain_view.h"
#include "designer/app/pictures.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"

std::unique_ptr<app::DesignSession> ZULController::makeSession() {
    app::DesignSession::Services s;
    s.uptime = _services.uptime;
    s.harvest = [this](Json& design) {
        if (_engine) zul::harvestValues(design, *_engine);
    };
    s.prune = app::pruneImages;
    s.autosaveFile = [this] { return autosaveURL(); };
    s.notice = [this](const std::string& message) { showNotice(message); };
    s.autosaveState = [this] { return autosaveState(); };
    s.newIdentity = [] { return newIdentity(); };
    return std::make_unique<app::DesignSession>(std::move(s));
}

void ZULController::change(const Edit& edit, Refresh refresh) {
    const bool changed = _session->edit(edit);
    updateWindowTitle();
    if (changed || (refresh & Refresh::Rebuild)) {
        // The preset last recalled stays named on the panel's box across an
        // edit, while the design still lists it.
        const int preset = _host ? _host->presetIndex : 0;
        rebuildEngine();
        if (_host && preset > 0 && preset < _host->countFn()) _host->presetIndex = preset;
    }
    refreshPanel();
    if (_chain) _chain->update();
    if (_top) _top->update();
    updateUndoActions();
    layoutViews();
    if (refresh & Refresh::Inspector) buildInspector();
}

void ZULController::harvest() { _session->harvest(); }

void ZULController::pushUndo(bool force) {
    _session->pushUndo(force);
    updateUndoActions();
    if (_top) _top->update();
}

void ZULController::panelGesture(bool begin) {
    if (begin) {
        _session->beginGesture();
    } else {
        _session->endGesture();
        if (_session->inGesture()) return;
        if (_chain) _chain->update();  // a power lamp shows on the strip too
    }
    updateUndoActions();
    if (_top) _top->update();
}

void ZULController::undo() {
    if (_session->undo()) {
        // The design no longer is what was saved (or what was saved is back,
        // which nobody checks): either way it has unsaved edits.
        setDirty(true);
        updateWindowTitle();
        rebuildEngine();
        refreshAll();
    }
    updateUndoActions();
    if (_top) _top->update();
}

void ZULController::redo() {
    if (_session->redo()) {
        setDirty(true);
        updateWindowTitle();
        rebuildEngine();
        refreshAll();
    }
    updateUndoActions();
    if (_top) _top->update();
}

void ZULController::scheduleAutosave() { _session->scheduleAutosave(); }

bool ZULController::autosavePending() const { return _session->autosavePending(); }

void ZULController::writeAutosave() { _session->writeAutosave(); }

void ZULController::refreshPanel() {
    if (!_engine) return;
    _panel->setDesign(_design, &_engine->params(), _host);
    if (_pvPanel) {
        _pvPanel->setDesign(_design, &_engine->params(), _host);
        fitPluginPreview();
    }
    int shown = _selected;
    if (_selected >= 0) {
        const int usable = app::usableFromRaw(*_design, _selected);
        shown = usable >= 0 ? usable : zul::kNoSlot;
    }
    _panel->setSelectedSlot(shown);
    fitPreview();
}

void ZULController::refreshAll() {
    closeLift();
    refreshPanel();
    if (_chain) _chain->update();
    if (_top) _top->update();
    layoutViews();
    buildInspector();
}

void ZULController::replaceDesign(const Json& next) {
    _session->replace(next);
    updateUndoActions();
    _selected = zul::kNoSlot;
    rebuildEngine();
    refreshAll();
}
