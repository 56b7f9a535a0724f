#include "designer/session/design_session.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "core/document/design_file.h"
#include "core/document/qt/design_write.h"
#include "core/document/design_io.h"
#include "core/document/device_forced.h"

namespace zul::designer {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

}  // namespace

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
    harvest();
    keepGestureStep();
    const std::optional<double> lastBefore = _undoLast;
    std::optional<std::string> before = undoPoint();
    if (edit) edit(*_design);
    stampIdentity();
    const bool changed = zul::applyForcedValues(*_design);
    settle(std::move(before), lastBefore);
    return changed;
}

void DesignSession::beginGesture() {
    if (_gestureDepth++ > 0) return;
    harvest();
    keepGestureStep();
    _gestureLastBefore = _undoLast;
    _gestureBefore = undoPoint();
}

void DesignSession::endGesture() {
    if (_gestureDepth == 0 || --_gestureDepth > 0) return;
    harvest();
    // No snapshot left: the gesture merged into the step before, or an edit
    // during it pushed the step already.
    settle(std::exchange(_gestureBefore, std::nullopt), _gestureLastBefore);
}

void DesignSession::endGestures() {
    // No harvest: the engine may no longer be the design's; the next one takes the values.
    if (_gestureDepth > 0) {
        keepGestureStep();
        scheduleAutosave();
    }
    _gestureDepth = 0;
}

void DesignSession::keepGestureStep() {
    if (!_gestureBefore) return;
    _redo.clear();
    std::string before = std::exchange(_gestureBefore, std::nullopt).value();
    if (_undo.empty() || _undo.back() != before) push(_undo, std::move(before));
}

void DesignSession::valuesChanged() {
    _untouched = false;
    harvest();
    scheduleAutosave();
}

void DesignSession::harvest() {
    if (_services.harvest) _services.harvest(*_design);
}

bool DesignSession::editValues(const std::function<void()>& set) {
    harvest();
    keepGestureStep();
    const std::optional<double> lastBefore = _undoLast;
    std::optional<std::string> before = undoPoint();  // the step holds the values before
    if (set) set();
    harvest();
    stampIdentity();
    const bool changed = zul::applyForcedValues(*_design);
    settle(std::move(before), lastBefore);
    return changed;
}

void DesignSession::amend(const Edit& fix) {
    harvest();
    if (fix) fix(*_design);
    stampIdentity();
    _dirty = true;
    scheduleAutosave();
}

void DesignSession::adopt(const Json& next, Origin origin, bool unsaved) {
    harvest();
    // A whole design adopted is another document: its undo history starts
    // empty, so no undo or redo ever brings back a design of the document
    // before, under this one's name, file and identity.
    clearHistory();
    *_design = deepMutable(next);
    if (_design->is_object()) _design->erase(kStateKey);
    migrateBrand(*_design);
    switch (origin) {
    case Origin::Restored:
        adoptIdentity();
        _dirty = unsaved;
        break;
    case Origin::Opened:
        adoptIdentity();
        _dirty = false;
        break;
    case Origin::Template:
        renewIdentity();
        _dirty = true;
        _untouched = true;
        break;
    }
    // What its file holds, as far as the session knows: an edit or an undo
    // that comes back to it leaves no unsaved mark. It is taken at the first
    // harvest, once the engine built for this design has added the values the
    // file leaves to their defaults.
    _saved.reset();
    _savedAtHarvest = !_dirty;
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

DesignSession::Identity DesignSession::renewIdentity() {
    Identity was{_identity, _design->is_object() && _design->contains("subtype") ? (*_design)["subtype"] : Json()};
    if (_services.newIdentity) _identity = _services.newIdentity();
    // A subtype shared with the document it was copied from would make the
    // two plug-ins one: the next export draws a new one.
    if (_design->is_object()) _design->erase("subtype");
    stampIdentity();
    return was;
}

void DesignSession::restoreIdentity(const Identity& was) {
    _identity = was.id;
    stampIdentity();
    if (!was.subtype.is_null() && _design->is_object()) (*_design)["subtype"] = was.subtype;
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
    _gestureBefore.reset();
}

void DesignSession::markSaved() {
    _dirty = false;
    _savedAtHarvest = false;
    _saved = zul::designText(*_design);
}

void DesignSession::push(std::vector<std::string>& stack, std::string snapshot) {
    if (&stack == &_undo) _undoBytes += snapshot.size();
    stack.push_back(std::move(snapshot));
    if (&stack == &_undo) trimUndo();
}

void DesignSession::drop(std::vector<std::string>& stack) {
    if (&stack == &_undo) _undoBytes -= stack.back().size();
    stack.pop_back();
}

void DesignSession::trimUndo() {
    while (_undo.size() > 1 && (_undo.size() > kUndoDepth || _undoBytes > kUndoBytes)) {
        _undoBytes -= _undo.front().size();
        _undo.erase(_undo.begin());
    }
}

std::optional<std::string> DesignSession::undoPoint() {
    const double now = _services.uptime();
    const std::optional<double> last = _undoLast;
    _undoLast = now;
    // Within 0.35 s of the previous change: merged into the step the burst began with.
    if (!_undo.empty() && last && now - *last < kUndoMerge) return std::nullopt;
    std::string text = zul::designText(*_design);
    if (std::exchange(_savedAtHarvest, false)) _saved = text;
    return text;
}

void DesignSession::settle(std::optional<std::string> before, std::optional<double> lastBefore) {
    if (!before) {
        // Merged into the step before: the design has changed since its snapshot.
        _redo.clear();
        _untouched = false;
        _dirty = true;
        scheduleAutosave();
        return;
    }
    std::string after = zul::designText(*_design);
    if (after == *before) {
        // Nothing changed (the segment that was chosen already, a name typed
        // again): no step, no mark, and the redo steps stay.
        _undoLast = lastBefore;
        return;
    }
    _redo.clear();
    _untouched = false;
    if (_undo.empty() || _undo.back() != *before) push(_undo, std::move(*before));
    _dirty = !_saved || after != *_saved;
    scheduleAutosave();
}

bool DesignSession::step(std::vector<std::string>& from, std::vector<std::string>& to) {
    harvest();
    keepGestureStep();
    std::string current = zul::designText(*_design);
    // A snapshot equal to the design would be a step that changes nothing.
    while (!from.empty() && from.back() == current) drop(from);
    if (from.empty()) return false;
    _untouched = false;
    _undoLast.reset();
    std::optional<Json> other = zul::parseDesign(from.back());
    drop(from);
    if (!other) return false;
    push(to, std::move(current));
    // What exports gave the plug-in (its subtype, its port table) is what
    // hosts know it by, not a state of the design: a step keeps it.
    Json exported = Json::object();
    for (const char* key : kExportKeys)
        if (_design->is_object() && _design->contains(key)) exported[key] = (*_design)[key];
    *_design = deepMutable(*other);
    if (_design->is_object())
        for (auto it = exported.begin(); it != exported.end(); ++it) (*_design)[it.key()] = it.value();
    stampIdentity();
    // Back at what the file holds, the design has no unsaved edits.
    _dirty = !_saved || zul::designText(*_design) != *_saved;
    scheduleAutosave();  // like an edit: a kill a second later keeps the step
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

}  // namespace zul::designer
