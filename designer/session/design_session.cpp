#include "designer/session/design_session.h"

#include <chrono>
#include <cstdio>
#include <limits>

#include "core/document/design_file.h"
#include "core/document/design_io.h"
#include "core/draw/faceplates/device_kits.h"

namespace app {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

}  // namespace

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

DesignSession::DesignSession(Services services)
    : _services(std::move(services)), _design(std::make_shared<Json>(Json::object())) {
    if (!_services.uptime) _services.uptime = steadySeconds;
    if (!_services.writeFile) _services.writeFile = zul::writeDesignFile;
}

void DesignSession::tell(const std::string& message) const {
    if (_services.notice) {
        _services.notice(message);
    } else {
        std::fprintf(stderr, "KORVANDE: %s\n", message.c_str());
    }
}

// --- the edit funnel ---------------------------------------------------------------------

bool DesignSession::edit(const Edit& edit) {
    _untouched = false;
    harvest();
    pushUndo(false);
    if (edit) edit(*_design);
    stampIdentity();
    const bool changed = applyForcedValues(*_design);
    _dirty = true;
    scheduleAutosave();
    return changed;
}

void DesignSession::beginGesture() {
    _untouched = false;
    if (_gestureDepth++ > 0) return;
    harvest();
    pushUndo(false);
}

void DesignSession::endGesture() {
    if (_gestureDepth == 0 || --_gestureDepth > 0) return;
    harvest();
    _dirty = true;
    scheduleAutosave();
}

void DesignSession::endGestures() {
    // No harvest: the engine may no longer be the design's; the next one takes the values.
    if (_gestureDepth > 0) scheduleAutosave();
    _gestureDepth = 0;
}

void DesignSession::valuesChanged() {
    _untouched = false;
    harvest();
    scheduleAutosave();
}

void DesignSession::harvest() {
    if (_services.harvest) _services.harvest(*_design);
}

void DesignSession::replace(const Json& next) {
    harvest();
    pushUndo(true);
    *_design = deepMutable(next);
    stampIdentity();
}

// --- identity -------------------------------------------------------------------------------

namespace {

// An identity read from a file: printable ASCII of a sensible length, or none.
bool usableIdentity(const std::string* id) {
    if (!id || id->empty() || id->size() > 64) return false;
    for (const char c : *id)
        if (c <= ' ' || c > '~') return false;
    return true;
}

}  // namespace

void DesignSession::adoptIdentity() {
    const std::string* stored = _design->is_object() ? zul::dstrPtr(*_design, kIdentityKey) : nullptr;
    if (usableIdentity(stored)) {
        _identity = *stored;
    } else if (_services.newIdentity) {
        _identity = _services.newIdentity();
    }
    stampIdentity();
}

void DesignSession::renewIdentity() {
    if (_services.newIdentity) _identity = _services.newIdentity();
    // A subtype shared with the document it was copied from would make the
    // two plug-ins one: the next export draws a new one.
    if (_design->is_object()) _design->erase("subtype");
    stampIdentity();
}

void DesignSession::stampIdentity() {
    if (!_identity.empty() && _design->is_object()) (*_design)[kIdentityKey] = _identity;
}

// --- undo and redo -------------------------------------------------------------------------

const std::string& DesignSession::lastUndoSnapshot() const {
    static const std::string none;
    return _undo.empty() ? none : _undo.back();
}

void DesignSession::clearHistory() {
    _undo.clear();
    _redo.clear();
    _undoBytes = 0;
    _undoLast.reset();
}

void DesignSession::trimUndo() {
    while (_undo.size() > 1 && (_undo.size() > kUndoDepth || _undoBytes > kUndoBytes)) {
        _undoBytes -= _undo.front().size();
        _undo.erase(_undo.begin());
    }
}

bool DesignSession::pushUndo(bool force) {
    const double now = _services.uptime();
    _redo.clear();
    if (force) {
        _undoLast.reset();
    } else if (_undo.empty()) {
        _undoLast = now;
    } else {
        const double dt = _undoLast ? now - *_undoLast : std::numeric_limits<double>::infinity();
        _undoLast = now;
        if (dt < kUndoMerge) return false;  // merged into the step the burst began with
    }
    std::string snapshot = zul::designText(*_design);
    if (!_undo.empty() && _undo.back() == snapshot) return false;
    _undoBytes += snapshot.size();
    _undo.push_back(std::move(snapshot));
    trimUndo();
    return true;
}

bool DesignSession::undo() {
    _untouched = false;
    harvest();
    const std::string current = zul::designText(*_design);
    while (!_undo.empty() && _undo.back() == current) {
        _undoBytes -= _undo.back().size();
        _undo.pop_back();
    }
    if (_undo.empty()) return false;
    bool replaced = false;
    if (std::optional<Json> previous = zul::parseDesign(_undo.back())) {
        _redo.push_back(current);
        *_design = deepMutable(*previous);
        stampIdentity();
        replaced = true;
    }
    _undoBytes -= _undo.back().size();
    _undo.pop_back();
    _undoLast.reset();
    return replaced;
}

bool DesignSession::redo() {
    if (_redo.empty()) return false;
    _untouched = false;
    harvest();
    std::string current = zul::designText(*_design);
    _undoBytes += current.size();
    _undo.push_back(std::move(current));
    trimUndo();
    if (std::optional<Json> next = zul::parseDesign(_redo.back())) *_design = deepMutable(*next);
    stampIdentity();
    _redo.pop_back();
    _undoLast.reset();
    return true;
}

// --- the autosave ----------------------------------------------------------------------------

void DesignSession::scheduleAutosave() { _autosaveDue = _services.uptime() + kAutosaveDelay; }

bool DesignSession::pollAutosave() {
    if (!_autosaveDue || _services.uptime() < *_autosaveDue) return false;
    return writeAutosave();
}

bool DesignSession::writeAutosave() {
    _autosaveDue.reset();
    if (!_services.autosaveFile) return false;
    harvest();
    const std::filesystem::path file = _services.autosaveFile();
    std::optional<std::string> failure;
    if (!keepGuardedAside()) {
        failure = "The autosave found at start-up could not be read or kept aside, so it is not written over. "
                  "Free some space in " + file.parent_path().string() + ", or save the design.";
    } else {
        // The state goes into the file beside the design, and never stays in it.
        Json& design = *_design;
        const bool withState = _services.autosaveState && design.is_object();
        if (withState) design[kStateKey] = _services.autosaveState();
        std::optional<std::string> reason = writeDesign(file, design);
        if (withState) design.erase(kStateKey);
        if (reason) failure = "The autosave could not be written. " + *reason;
    }
    if (!failure) {
        _autosaveFailed = false;
        return true;
    }
    if (!_autosaveFailed) {  // told once, until a write succeeds again
        _autosaveFailed = true;
        tell(*failure);
    }
    return false;
}

std::optional<std::string> DesignSession::writeDesign(const std::filesystem::path& file, const Json& design) const {
    // A design file larger than the read bound would be refused when opened:
    // it is written without its unused pictures, or not at all.
    std::size_t size = zul::designText(design).size();
    const Json* out = &design;
    Json pruned;
    if (size > zul::kMaxDesignFileBytes && _services.prune) {
        pruned = design;
        _services.prune(pruned);
        size = zul::designText(pruned).size();
        out = &pruned;
    }
    if (size > zul::kMaxDesignFileBytes)
        return "The design is too large to save (" + megabytes(size) + "; a design file holds at most " +
               megabytes(zul::kMaxDesignFileBytes) + "). Remove some pictures.";
    if (!_services.writeFile(file, *out))
        return "Check that the folder exists, that you may write to it and that the disk has room: " + file.string();
    return std::nullopt;
}

}  // namespace app
