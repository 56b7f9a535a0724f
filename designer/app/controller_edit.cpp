// The edit funnel, undo and redo, the autosave and the refresh of what shows the design.
#include <QTimer>
#include <cstdio>
#include <limits>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/draw/faceplates/device_kits.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/engine/harvest.h"
#include "core/panel/ZULPanel.h"
#include "designer/app/ZULController.h"
#include "designer/app/chain_view.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"

namespace {

// The module a device layout fixes values on, and those values; none outside
// the "DEVICE" layout or for a kit without forced values.
struct Forced {
    std::string key;
    zul::Json values = zul::Json::object();
};

std::optional<Forced> forcedFor(const zul::Json& design) {
    if (zul::dstr(design, "layout", "") != "DEVICE") return std::nullopt;
    const std::string device = zul::dstr(design, "device", "FET LIMITER");
    if (device == "FET LIMITER") return Forced{"COMP_FET", {{"AUTO GAIN", 0}, {"MIX", 100}}};
    const ZULDev::Device* kit = ZULDev::kitDevice(device);
    if (!kit || !kit->forced.is_object() || kit->forced.empty()) return std::nullopt;
    return Forced{kit->moduleKey, kit->forced};
}

// Puts the device's forced values on the first slot of its module type and
// takes them off every other slot; true when anything changed.
bool applyForcedValues(zul::Json& design) {
    zul::Json* slots = design.is_object() && design.contains("slots") ? &design["slots"] : nullptr;
    if (!slots || !slots->is_array()) return false;
    const std::optional<Forced> forced = forcedFor(design);
    bool changed = false, found = false;
    for (zul::Json& slot : *slots) {
        if (!slot.is_object()) continue;
        if (forced && !found && zul::dstr(slot, "key", "") == forced->key) {
            found = true;
            if (!slot.contains("forced") || slot["forced"] != forced->values) {
                slot["forced"] = forced->values;
                changed = true;
            }
            zul::Json values = slot.contains("values") && slot["values"].is_object() ? slot["values"]
                                                                                      : zul::Json::object();
            for (const auto& [name, value] : forced->values.items()) {
                if (!values.contains(name) || values[name] != value) {
                    values[name] = value;
                    changed = true;
                }
            }
            slot["values"] = std::move(values);
        } else if (slot.contains("forced")) {
            slot.erase("forced");
            changed = true;
        }
    }
    return changed;
}

}  // namespace

void ZULController::change(const Edit& edit, bool rebuild, bool inspector) {
    harvest();
    pushUndo(false);
    if (edit) edit(*_design);
    const bool changed = applyForcedValues(*_design);
    _dirty = true;
    if (changed || rebuild) rebuildEngine();
    refreshPanel();
    if (_chain) _chain->update();
    if (_top) _top->update();
    layoutViews();
    if (inspector) buildInspector();
    scheduleAutosave();
}

void ZULController::harvest() {
    if (_engine) zul::harvestValues(*_design, *_engine);
}

void ZULController::pushUndo(bool force) {
    const double now = _services.uptime();
    _redo.clear();
    if (force) {
        _undoLast.reset();
    } else if (_undo.empty()) {
        _undoLast = now;
    } else {
        const double dt = _undoLast ? now - *_undoLast : std::numeric_limits<double>::infinity();
        _undoLast = now;
        if (dt < 0.35) {  // merged into the step the burst began with
            updateUndoActions();
            return;
        }
    }
    std::string snapshot = zul::designText(*_design);
    if (!_undo.empty() && _undo.back() == snapshot) {
        updateUndoActions();
        return;
    }
    _undoBytes += snapshot.size();
    _undo.push_back(std::move(snapshot));
    while (_undo.size() > 1 && (_undo.size() > kUndoDepth || _undoBytes > kUndoBytes)) {
        _undoBytes -= _undo.front().size();
        _undo.erase(_undo.begin());
    }
    updateUndoActions();
    if (_top) _top->update();
}

void ZULController::undo() {
    harvest();
    const std::string current = zul::designText(*_design);
    while (!_undo.empty() && _undo.back() == current) {
        _undoBytes -= _undo.back().size();
        _undo.pop_back();
    }
    if (!_undo.empty()) {
        if (std::optional<Json> previous = zul::parseDesign(_undo.back())) {
            _redo.push_back(current);
            *_design = app::deepMutable(*previous);
        }
        _undoBytes -= _undo.back().size();
        _undo.pop_back();
        _undoLast.reset();
        rebuildEngine();
        refreshAll();
    }
    updateUndoActions();
    if (_top) _top->update();
}

void ZULController::redo() {
    if (_redo.empty()) return;
    harvest();
    std::string current = zul::designText(*_design);
    _undoBytes += current.size();
    _undo.push_back(std::move(current));
    while (_undo.size() > 1 && (_undo.size() > kUndoDepth || _undoBytes > kUndoBytes)) {
        _undoBytes -= _undo.front().size();
        _undo.erase(_undo.begin());
    }
    if (std::optional<Json> next = zul::parseDesign(_redo.back())) *_design = app::deepMutable(*next);
    _redo.pop_back();
    _undoLast.reset();
    rebuildEngine();
    refreshAll();
    updateUndoActions();
    if (_top) _top->update();
}

void ZULController::scheduleAutosave() { _autosave->start(); }

bool ZULController::autosavePending() const { return _autosave->isActive(); }

void ZULController::writeAutosave() {
    _autosave->stop();
    harvest();
    const std::filesystem::path file = autosaveURL();
    // Not shown to the user: the next autosave tries again within seconds.
    if (!zul::writeDesignFile(file, *_design))
        std::fprintf(stderr, "KORVANDE: could not write the autosave %s\n", file.c_str());
}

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
        shown = usable >= 0 ? usable : -1000;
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
    harvest();
    pushUndo(true);
    *_design = app::deepMutable(next);
    _selected = -1000;
    rebuildEngine();
    refreshAll();
}
