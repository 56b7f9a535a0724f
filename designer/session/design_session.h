#pragma once
// One design being edited: the document, its edit funnel, undo and redo
// snapshots, the harvest of the engine's live values, the dirty flag and the
// autosave. It is the design's only writer: a whole design is adopted
// (adopt), an edit of the document runs through edit, live values set by a
// command through editValues, a gesture on a panel control through
// beginGesture and endGesture, and live values set outside a gesture through
// valuesChanged. Everyone else reads the design.
//
// It holds no widgets and no engine: the clock, the file writer, the
// engine's value source and the autosave's file are handed to it. The owner
// refreshes its views after an edit, an undo or a redo, and calls
// pollAutosave regularly (the designer's interface tick). Main thread only.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/design.h"

namespace zul::designer {

class DesignSession {
public:
    using Json = zul::Json;
    using Edit = std::function<void(Json& design)>;

    struct Services {
        std::function<double()> uptime;  // monotonic seconds; empty: the steady clock
        // Writes a design atomically; false on any failure, with the file as it
        // was. Empty: zul::writeDesignFile.
        std::function<bool(const std::filesystem::path& file, const Json& design)> writeFile;
        // Copies the engine's live values into the design; empty: there are none.
        std::function<void(Json& design)> harvest;
        // Removes what nothing in the design uses (its unused pictures); empty: nothing.
        std::function<void(Json& design)> prune;
        // Where the autosave goes; empty: no autosave is written.
        std::function<std::filesystem::path()> autosaveFile;
        // Tells the user something once, in the window (the owner also writes it
        // to standard error). Empty: standard error only.
        std::function<void(const std::string& message)> notice;
        // What the autosave remembers beside the design (the document's file,
        // whether it has unsaved edits, the audio source), stored under
        // kStateKey; empty: nothing.
        std::function<Json()> autosaveState;
        // A new document identity, unique across machines and time; empty: none
        // is given (designs keep whatever identity they hold).
        std::function<std::string()> newIdentity;
    };

    // The key under which the autosave file keeps the session's state. It is
    // never part of the design being edited.
    static constexpr const char* kStateKey = "autosaveState";
    // The design key that holds the document's identity: the exported
    // bundle records it, so an export replaces only bundles made for this
    // same document.
    static constexpr const char* kIdentityKey = "designId";

    // The design keys an export completes that undo and redo keep as they
    // are (the document holding them): the subtype and the port table.
    static constexpr const char* kExportKeys[] = {"subtype", "lv2Ports"};

    // Undo stack limits: 50 snapshots, and the oldest dropped past this many bytes.
    static constexpr std::size_t kUndoDepth = 50;
    static constexpr std::size_t kUndoBytes = 256u << 20;
    // Seconds of quiet after the last change before the autosave is written.
    static constexpr double kAutosaveDelay = 1.0;
    // Changes closer than this merge into one undo step.
    static constexpr double kUndoMerge = 0.35;

    explicit DesignSession(Services services);

    // The design. The shared pointer is never reseated: replacing the design
    // assigns to the dictionary it holds, so views holding it see every change.
    std::shared_ptr<const Json> designPtr() const { return _design; }
    const Json& design() const { return *_design; }

    // Where a whole design that becomes the one being edited comes from.
    enum class Origin {
        // The design a start-up or an unattended run begins with: its identity
        // kept (a new one when it has none); unsaved as told.
        Restored,
        // A design file the user opened: its identity kept; saved.
        Opened,
        // A template, a format or a random chain: a new document (a new
        // identity, no subtype), unsaved but untouched.
        Template,
    };
    // Makes a deep copy of `next` the design, as `origin` says. Every origin
    // starts a new document: the undo and redo history is forgotten, so undo
    // never crosses into the document before. What an autosave keeps beside a
    // design (kStateKey) never comes along, and old maker names are brought up
    // to date (zul::migrateBrand). `unsaved` counts for Restored only.
    void adopt(const Json& next, Origin origin, bool unsaved = false);

    // --- the edit funnel ------------------------------------------------------------

    // One edit of the design: harvest, undo point (merged by the 0.35 s rule),
    // the edit, the device layout's forced values, dirty, autosave due in 1 s.
    // An edit that leaves the design as it was (not merged into a burst) is
    // no edit: no step, no unsaved mark, the redo steps kept.
    // True when the forced values changed the design (the engine must follow).
    bool edit(const Edit& edit);
    // Live values set by a command (a factory sound, a preset applied from a
    // page): harvest and undo point first, so that the step holds the values
    // before; then `set` changes the engine's values, and the edit funnel
    // takes them into the design as one step.
    bool editValues(const std::function<void()>& set);
    // A change the document needs that is no step of its own (the plug-in's
    // codes completed and unused pictures dropped before an export): after a
    // harvest, `fix` runs on the design, which is then unsaved, and the
    // autosave is due in 1 s.
    void amend(const Edit& fix);
    // A gesture on a control began: harvest and an undo point, so the step
    // holds the values before it; the step is pushed when the gesture ends
    // having changed something (a click that moves nothing is no step).
    // Nested gestures (a dot moving two values) count as one.
    void beginGesture();
    // The gesture ended: the live values stand in the design, which is dirty,
    // and the autosave is due in 1 s.
    void endGesture();
    bool inGesture() const { return _gestureDepth > 0; }
    // Forgets every open gesture (the controls that began them are gone).
    void endGestures();
    // Live values changed outside a gesture (a preset recalled, a module
    // powered from the chain strip): they are harvested and the autosave is due
    // in 1 s. Neither an undo step nor an edit that marks the design dirty.
    void valuesChanged();
    // Copies the live values into the design.
    void harvest();

    // --- undo and redo ----------------------------------------------------------------

    // Forgets when the last undo point was pushed, so the next edit is never merged.
    void resetUndoTimer() { _undoLast.reset(); }
    // Forgets every undo and redo step.
    void clearHistory();
    // True when the design was replaced by the previous (next) snapshot; it
    // then has unsaved edits unless it is what was last saved or opened, and
    // the autosave is due in 1 s, as after an edit.
    bool undo() { return step(_undo, _redo); }
    bool redo() { return step(_redo, _undo); }
    bool canUndo() const { return !_undo.empty(); }
    bool canRedo() const { return !_redo.empty(); }
    std::size_t undoCount() const { return _undo.size(); }
    std::size_t redoCount() const { return _redo.size(); }
    std::size_t undoBytes() const { return _undoBytes; }
    // The most recent undo snapshot; empty when none.
    const std::string& lastUndoSnapshot() const;

    // --- identity ---------------------------------------------------------------------
    //
    // The identity belongs to the document, not to its contents: undo, redo
    // and edits never change it. A design adopted keeps the identity it holds
    // (a new one when it has none), one started from a template gets a new
    // one; a design saved under a new file name becomes a new document
    // (renewIdentity).

    const std::string& identity() const { return _identity; }
    // What makes the document the plug-in it is: its identity and the
    // subtype its exports carry.
    struct Identity {
        std::string id;
        Json subtype;  // null: none yet
    };
    // A new identity for the document, and a new subtype at its next export:
    // it is another plug-in from now on. What it was, to put back with
    // restoreIdentity (a save under a new name that failed).
    Identity renewIdentity();
    void restoreIdentity(const Identity& was);

    // --- dirty ----------------------------------------------------------------------------

    // The design differs from what its file holds: an edit, gesture or undo
    // that comes back to the saved design clears the mark again.
    bool dirty() const { return _dirty; }
    // The design is what its file holds now (it was just saved).
    void markSaved();
    // Nothing was changed since the design was started from a template: no
    // edit, gesture, live value, undo or redo (it has nothing to lose).
    bool untouched() const { return _untouched; }

    // --- the autosave ----------------------------------------------------------------------

    // (Re)starts the autosave's delay: it is written 1.0 s from now.
    void scheduleAutosave();
    bool autosavePending() const { return _autosaveDue.has_value(); }
    // Writes the autosave when its delay has passed; true when it wrote one.
    bool pollAutosave();
    // Harvests and writes the autosave now; false when it could not be written
    // (the user is told once, until a write succeeds again).
    bool writeAutosave();

    // Writes a design only as a file the designer reads back: one whose text
    // would pass the read bound (zul::kMaxDesignFileBytes) is written without
    // its unused pictures, and refused when it is still too large. The reason,
    // told as the user reads it, when nothing was written.
    std::optional<std::string> writeDesign(const std::filesystem::path& file, const Json& design) const;

    // --- the autosave at start-up ------------------------------------------------------

    struct Restored {
        std::optional<Json> design;        // the autosave read back, without the session's state
        Json state;                        // the state stored with it (autosaveState); null when none
        std::optional<Json> backup;        // the backup, when the autosave could not be read
        bool unreadable = false;           // an autosave exists and could not be read
        std::filesystem::path keptAside;   // where the unreadable autosave was copied; empty when it could not be
    };
    // Reads the autosave. A readable one is copied to `backup` (a complete copy
    // replaces the old backup, a cut-off one never does). One that cannot be
    // read is copied aside to `aside` first, and the autosave is not written
    // over it until a complete copy exists there; its backup, when readable, is
    // returned to be offered.
    Restored restore(const std::filesystem::path& file, const std::filesystem::path& backup,
                     const std::filesystem::path& aside);
    // The autosave is held back until the unreadable file is kept aside.
    bool autosaveHeld() const { return !_guard.empty(); }

    // Copies a file completely, or not at all: into a temporary file beside
    // `to`, renamed over it only when every byte arrived. False on any failure.
    static bool copyWhole(const std::filesystem::path& from, const std::filesystem::path& to);

private:
    // The design's text before a change, or none when the change merges into
    // the step before (less than 0.35 s after the previous change).
    std::optional<std::string> undoPoint();
    // After a change begun with undoPoint: pushes `before` as a step when the
    // design differs from it (else puts the merge clock back to
    // `lastBefore`), and sets the unsaved mark by what was saved.
    void settle(std::optional<std::string> before, std::optional<double> lastBefore);
    // Pushes the step an open gesture holds, before another change.
    void keepGestureStep();
    // One step back or forward: the snapshot on top of `from` that differs
    // from the design becomes the design, whose snapshot goes onto `to`.
    bool step(std::vector<std::string>& from, std::vector<std::string>& to);
    void push(std::vector<std::string>& stack, std::string snapshot);
    void drop(std::vector<std::string>& stack);
    void tell(const std::string& message) const;
    // Takes the design's identity as the document's, or gives it a new one
    // when it has none, and stamps it into the design.
    void adoptIdentity();
    // Writes the document's identity into the design (none: leaves it).
    void stampIdentity();
    void trimUndo();
    // Copies the file the guard protects aside; true when it is (or was) kept.
    bool keepGuardedAside();

    Services _services;
    std::shared_ptr<Json> _design;
    std::vector<std::string> _undo;  // snapshots, oldest first
    std::vector<std::string> _redo;  // most recent last
    std::size_t _undoBytes = 0;      // bytes held by _undo
    std::optional<double> _undoLast;  // uptime of the last unforced push; none: the next push snapshots
    std::optional<double> _autosaveDue;
    int _gestureDepth = 0;
    std::optional<std::string> _gestureBefore;    // the open gesture's step, not pushed yet
    std::optional<double> _gestureLastBefore;     // the merge clock before the gesture began
    std::optional<std::string> _saved;            // the design as saved or opened; none: unsaved
    bool _savedAtHarvest = false;                 // _saved is the design at the next undo point
    bool _dirty = false;
    bool _untouched = false;
    bool _autosaveFailed = false;  // the last autosave failed, and the user was told
    std::string _identity;         // the document's identity; empty: none yet
    // An unreadable autosave not yet copied aside completely, and where it goes.
    std::filesystem::path _guard, _guardAside;
};

}  // namespace zul::designer
