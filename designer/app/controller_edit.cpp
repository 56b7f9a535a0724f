// The edit funnel, undo and redo and the autosave, as the design session
// runs them, and the refresh of what shows the design after each.
#include <QMainWindow>
#include <cstdio>

#include "core/document/usable_slots.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/harvest.h"
#include "core/face/slot_codes.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/overlays.h"
#include "designer/app/main_menu.h"
#include "designer/app/autosave_files.h"
#include "designer/app/document_commands.h"
#include "designer/app/export_front.h"
#include "designer/app/closeup.h"
#include "designer/app/preview_windows.h"
#include "designer/app/main_views.h"
#include "designer/app/chain_view.h"
#include "designer/kit/pictures.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"

std::unique_ptr<zul::designer::DesignSession> ZULController::makeSession() {
    zul::designer::DesignSession::Services s;
    s.uptime = _services.uptime;
    s.harvest = [this](Json& design) {
        if (_engine) zul::harvestValues(design, *_engine);
    };
    s.prune = zul::designer::pruneImages;
    s.autosaveFile = [this] { return autosave().file(); };
    s.notice = [this](const std::string& message) { overlays().showNotice(message); };
    s.autosaveState = [this] { return document().autosaveState(); };
    s.newIdentity = [] { return zul::designer::DocumentCommands::newIdentity(); };
    return std::make_unique<zul::designer::DesignSession>(std::move(s));
}

void ZULController::change(const Edit& edit, Refresh refresh) { afterEdit(_session->edit(edit), refresh); }

void ZULController::changeValues(const std::function<void()>& set) {
    afterEdit(_session->editValues(set), Refresh::None);
}

void ZULController::afterEdit(bool changed, Refresh refresh) {
    document().updateWindowTitle();
    if (changed || (refresh & Refresh::Rebuild)) {
        // The preset last recalled stays named on the panel's box across an
        // edit, while the design still lists it.
        const int preset = _host ? _host->presetIndex : 0;
        rebuildEngine();
        if (_host && preset > 0 && preset < _host->countFn()) _host->presetIndex = preset;
    }
    refreshPanel();
    if (views().chainView()) views().chainView()->update();
    if (views().topBar()) views().topBar()->update();
    menu().updateUndoActions();
    views().layout();
    overlays().withdrawChainFull();
    if (refresh & Refresh::Inspector) buildInspector();
}

void ZULController::panelGesture(bool begin) {
    if (begin) {
        _session->beginGesture();
    } else {
        _session->endGesture();
        if (_session->inGesture()) return;
        if (views().chainView()) views().chainView()->update();  // a power lamp shows on the strip too
    }
    menu().updateUndoActions();
    if (views().topBar()) views().topBar()->update();
}

void ZULController::step(bool forward) {
    if (forward ? _session->redo() : _session->undo()) {
        document().updateWindowTitle();
        forgetGoneSelection();
        rebuildEngine();
        refreshAll();
    }
    menu().updateUndoActions();
    if (views().topBar()) views().topBar()->update();
}

void ZULController::refreshPanel() {
    if (!_engine) return;
    panel()->setDesign(_session->designPtr(), &_engine->params(), _host);
    previews().followEngine();
    int shown = _selected;
    if (_selected >= 0) {
        const int usable = zul::designer::usableFromRaw(design(), _selected);
        shown = usable >= 0 ? usable : zul::kNoSlot;
    }
    panel()->setSelectedSlot(shown);
    views().fitPreview();
}

void ZULController::forgetGoneSelection() {
    // A raw position past the end of "slots", or no module any more.
    if (_selected >= 0 && zul::designer::usableFromRaw(design(), _selected) < 0) _selected = zul::kNoSlot;
    if (!panel()) return;
    // Picks of elements whose module is gone (picks count usable slots).
    const long long usable = static_cast<long long>(zul::designSlots(design()).size());
    const auto gone = [usable](const Json& pick) {
        const Json* slot = pick.is_object() && pick.contains("slot") ? &pick["slot"] : nullptr;
        return slot && slot->is_number() && slot->get<double>() >= 0 && slot->get<double>() >= usable;
    };
    if (gone(picked())) setPicked(Json());
    Json kept = Json::array();
    for (const Json& pick : selection())
        if (!gone(pick)) kept.push_back(pick);
    if (kept.size() != selection().size()) setSelection(std::move(kept));
}

void ZULController::refreshAll() {
    closeUp().close();
    refreshPanel();
    if (views().chainView()) views().chainView()->update();
    if (views().topBar()) views().topBar()->update();
    views().layout();
    overlays().withdrawChainFull();
    buildInspector();
}

void ZULController::adopt(const Json& next, zul::designer::DesignSession::Origin origin, bool unsaved) {
    _session->adopt(next, origin, unsaved);
    menu().updateUndoActions();
    document().updateWindowTitle();
    _selected = zul::kNoSlot;
    setPicked(Json());
    setSelection(Json::array());
    // What the export page said belongs to the design before (a build still
    // running reports when it is done).
    if (!exportFront().exporting()) exportFront().setLog(std::string());
    rebuildEngine();
    refreshAll();
}
