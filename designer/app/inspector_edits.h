#pragma once
// What the inspector reads and edits through: the design and its edit
// funnel, the arrange selection, the panel and its editor, the collaborators
// its pages drive (arrange commands and tools, the element library, the export
// front end, the main views, the chain, pictures and presets) and the action
// objects its controls report through. The controller implements it; the inspector's
// pages see nothing else of it. A QObject, so that closures hold it weakly
// (QPointer). Main thread only.
#include <QObject>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/document/design.h"
#include "core/document/design_limits.h"
#include "core/panel/panel_name.h"
#include "designer/app/edit_refresh.h"

class QMainWindow;
class ZULAction;
namespace zul {
class Engine;
class Settings;
}  // namespace zul
namespace zul::arrange {
class PanelEditor;
}

namespace app {

class ArrangeCommands;
class ArrangeTools;
class ChainCommands;
class Dialogs;
class ElementLibrary;
class ExportFront;
class MainViews;
class PictureCommands;
class PresetCommands;

class InspectorEdits : public QObject {
public:
    using Json = zul::Json;
    using Edit = std::function<void(Json& design)>;
    using Refresh = app::Refresh;
    // The screen colour sampler of "Pick from screen": the colour picked, or
    // none when the user cancelled. Empty: a modal colour dialog, whose own
    // screen picker samples the screen.
    using ColorSampler = std::function<std::optional<int>(int current)>;

    // Slots a chain holds at most.
    static constexpr int kMaxSlots = static_cast<int>(zul::kMaxSlots);

    // --- the design and its edits ---
    virtual const Json& design() const = 0;
    // Runs one edit of the design through the session (harvest, undo point,
    // the edit, forced device values, dirty, autosave in 1 s), then the
    // engine rebuild when asked or needed, panel, chain, layout, inspector when asked.
    virtual void change(const Edit& edit, Refresh refresh) = 0;
    // Live values set by a command, as one undo step of their own; the views
    // follow as after an edit.
    virtual void changeValues(const std::function<void()>& set) = 0;
    // Rebuilds the inspector column for the current tab and selection.
    virtual void buildInspector() = 0;

    // --- selection ---
    virtual const Json& picked() const = 0;
    virtual const Json& selection() const = 0;
    // The picked element and the selection of arrange mode. The panel holds
    // them, so that it and the inspector read one selection; these set it there.
    virtual void setPicked(Json pick) = 0;
    virtual void setSelection(Json picks) = 0;
    // The selected position alone, without telling the panel or rebuilding
    // anything.
    virtual void setSelectedOnly(int index) = 0;

    // --- what the pages drive ---
    virtual app::ArrangeCommands& arrangeCommands() const = 0;
    virtual app::ArrangeTools& arrangeTools() const = 0;
    virtual app::ElementLibrary& elementLibrary() const = 0;
    virtual app::ExportFront& exportFront() const = 0;
    virtual app::MainViews& views() const = 0;
    // Placement, key-out and import of the user's pictures.
    virtual app::PictureCommands& pictures() const = 0;
    // Adding, moving, removing and powering the chain's modules.
    virtual app::ChainCommands& chain() const = 0;
    // Recalling and storing presets, and resetting one parameter.
    virtual app::PresetCommands& presets() const = 0;
    // The panel preview, and the editor attached to it.
    virtual ZULPanel* panel() const = 0;
    virtual zul::arrange::PanelEditor* editor() const = 0;
    virtual const std::shared_ptr<zul::Engine>& engine() const = 0;
    virtual zul::Settings& settings() const = 0;
    virtual app::Dialogs& dialogs() const = 0;
    virtual QMainWindow* window() const = 0;
    virtual const ColorSampler& screenColorSampler() const = 0;

    // --- commands ---
    virtual void doExport(bool install, const std::optional<std::filesystem::path>& overwrite = std::nullopt) = 0;
    // After a dialog or pop-up closed: the keyboard goes back to the main
    // window's root view, so the window's shortcuts work at once.
    virtual void returnFocus() = 0;

    // --- action objects ---
    // An action object for a control built in code, kept until the inspector is rebuilt.
    virtual ZULAction* act(std::function<void(QObject* sender)> block) = 0;
    // The action object act() made last.
    virtual const std::shared_ptr<ZULAction>& lastAction() const = 0;

protected:
    InspectorEdits() = default;
    ~InspectorEdits() override = default;
};

}  // namespace app
