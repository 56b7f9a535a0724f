#pragma once
// What the inspector reads and edits through: everything the arrange
// commands and tools work through (ArrangeHost: the design and its edit
// funnel, the arrange selection, the panel and its editor, the action
// objects its controls report through), the arrange collaborators its pages
// drive, and what its pages ask of the rest of the designer (pictures,
// presets, the chain, the preview's grid and zoom, the export). The
// controller implements it; the inspector's pages see nothing else of it.
// Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "designer/arrange/arrange_host.h"

class QLabel;
class QMainWindow;

namespace zul::designer {

class ArrangeCommands;
class ArrangeTools;
class ElementLibrary;

class InspectorEdits : public ArrangeHost {
public:
    // The screen colour sampler of "Pick from screen": the colour picked, or
    // none when the user cancelled. Empty: a modal colour dialog, whose own
    // screen picker samples the screen.
    using ColorSampler = std::function<std::optional<int>(int current)>;

    // --- the design and its edits ---
    // Live values set by a command, as one undo step of their own; the views
    // follow as after an edit.
    virtual void changeValues(const std::function<void()>& set) = 0;
    // The selected position alone, without telling the panel or rebuilding
    // anything.
    virtual void setSelectedOnly(int index) = 0;

    // --- what the pages drive ---
    virtual designer::ArrangeCommands& arrangeCommands() const = 0;
    virtual designer::ArrangeTools& arrangeTools() const = 0;
    virtual designer::ElementLibrary& elementLibrary() const = 0;
    virtual QMainWindow* window() const = 0;
    virtual const ColorSampler& screenColorSampler() const = 0;

    // --- pictures ---
    // A picture's placement: `code` a position in "slots" or a picture code of
    // slot_codes.h; a field set (or removed without a value), a move by dx,
    // dy, or "reset".
    virtual void setImagePos(int code, const std::string& field, const Json& value, double dx, double dy) = 0;
    // Key-out of picture key `imageKey` on a position in "slots" (negative: the design) on or off.
    virtual void keyOutPicture(int slot, const std::string& imageKey, bool on, double tolerance) = 0;
    // The colour key-out takes away (0xRRGGBB), or none for the corners' colour.
    virtual void keyOutColour(int slot, const std::string& imageKey, std::optional<int> colour) = 0;
    // Imports a picture file into `design`; the new picture's id, none when
    // it cannot be read (the user is told why).
    virtual std::optional<std::string> importPicture(Json& design, const std::filesystem::path& file) = 0;

    // --- presets and the chain ---
    // The live values set to row `row` of the panel's preset table (0 the design's own).
    virtual void recallPreset(int row) = 0;
    // Stores the live values as a new preset; false for an empty name, "Default" or Cancel.
    virtual bool savePreset(const std::string& name) = 0;
    // Removes the module at position `raw` of "slots".
    virtual void removeSlot(int raw) = 0;

    // --- the preview's grid and zoom ---
    // The panel's grid (shown, snapping, size) as the settings hold it.
    virtual void applyGridPrefs() = 0;
    // Zooms by `factor` about the middle of what the preview shows.
    virtual void zoomStep(double factor) = 0;
    virtual void zoomFit() = 0;
    // The label that shows the zoom (the ARRANGE header's); null none.
    virtual void setZoomLabel(QLabel* label) = 0;

    // --- the export ---
    virtual void doExport(bool install, const std::optional<std::filesystem::path>& overwrite = std::nullopt) = 0;
    // Whether an export is running, and the last export's log.
    virtual bool exporting() const = 0;
    virtual const std::string& exportLog() const = 0;

    // After a dialog or pop-up closed: the keyboard goes back to the main
    // window's root view, so the window's shortcuts work at once.
    virtual void returnFocus() = 0;

protected:
    InspectorEdits() = default;
    ~InspectorEdits() override = default;
};

}  // namespace zul::designer
