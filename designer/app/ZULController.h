#pragma once
// The designer's one controller. It owns the design session (the design
// document, its edit funnel, undo and redo and the autosave; designer/session),
// the preview player, the live engine and its panel host, the main window and
// the timers, and coordinates collaborators that own their own state:
// app::MainViews (the window's lasting views, layout and zoom),
// app::PreviewWindows (the module and plug-in previews), app::ArrangeCommands
// and app::ArrangeTools (commands on the panel's elements), app::ElementLibrary
// (the ARRANGE column's library), app::ExportFront (the export), app::TopBar
// (the bar over the preview), app::Transport (play, A/B and what plays),
// app::StartScreens (the format chooser and the template gallery) and
// app::AutomationRun (a command-line run). Every change of the design goes
// through change(), which runs it through the session and refreshes the
// views; a gesture on a panel control is an edit too (panelGesture). Commands
// that replace the whole design push a forced undo point, replace it, rebuild
// the engine and refresh everything. The arrange selection is held by the
// panel; the inspector reads it, and edits, through app::InspectorEdits, which
// this class implements. Main thread only, but for the export build, which
// runs on a worker thread and posts its result back.
//
// Source files by concern:
//   designer/app: controller_startup.cpp (start-up, files, timers), controller_edit.cpp
//     (edit funnel, undo, autosave and refresh over the session), controller_autosave.cpp
//     (what the user is told), controller_state.cpp (views held weakly, the selection),
//     controller_engine.cpp (engine and presets), controller_menu.cpp (menus),
//     controller_window.cpp (the window), controller_chain.cpp (chain and
//     document commands), and the later views and pictures in files of their own;
//     each collaborator in a file named after it;
//   designer/arrange: the arrange commands, tools and the element library;
//   designer/inspector: the inspector.
#include <QPointer>
#include <QString>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/design.h"
#include "core/face/guide_kind.h"
#include "core/face/slot_codes.h"
#include "core/panel/panel_name.h"
#include "designer/app/edit_refresh.h"
#include "designer/app/inspector_edits.h"
#include "designer/app/inspector_tabs.h"
#include "designer/app/services.h"
#include "designer/session/design_session.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

class QAction;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QScrollArea;
class QTimer;
class QWidget;
class EngineHost;
class ZULAction;
class ZULChainView;
class ZULDrawView;
class ZULFlipView;
class ZULPaletteView;
class ZULPassView;
class ZULRootView;
class ZULRuler;
class ZULSegmented;

namespace zul::arrange {
class PanelEditor;
}
namespace zul {
class Engine;
class Settings;
}  // namespace zul
namespace zul::gfx {
class Context;
}
namespace app {
class ArrangeCommands;
class ArrangeTools;
class ChainCommands;
class AutomationRun;
class AutosaveFiles;
class CloseUp;
class DocumentCommands;
class ElementLibrary;
class ExportFront;
class MainMenu;
class MainViews;
class Overlays;
class PictureCommands;
class PreviewWindows;
class StartScreens;
class TopBar;
class Transport;
struct Player;
}  // namespace app

class ZULController : public app::InspectorEdits {
public:
    // The whole start-up: player, window, first design, engine, views, the
    // format chooser, the interface timer and the automation run.
    explicit ZULController(app::Services services = {});
    ~ZULController() override;
    ZULController(const ZULController&) = delete;
    ZULController& operator=(const ZULController&) = delete;

    // --- properties -------------------------------------------------------------------

    const Json& design() const override { return _session->design(); }
    QMainWindow* window() const override { return _window; }
    const Json& picked() const override;
    const Json& selection() const override;
    int selected() const { return _selected; }
    // The design being edited, with its undo and redo and its autosave.
    app::DesignSession& session() const { return *_session; }
    // Which autosave file this run writes, and its backup.
    app::AutosaveFiles& autosave() const { return *_autosave; }
    const app::Services& services() const { return _services; }
    zul::Settings& settings() const override { return *_services.settings; }
    app::Dialogs& dialogs() const override { return *_services.dialogs; }
    const std::shared_ptr<zul::Engine>& engine() const override { return _engine; }
    const std::shared_ptr<EngineHost>& host() const { return _host; }
    app::Player& player() const { return *_player; }
    // The main window's lasting views, their layout and the preview's zoom.
    app::MainViews& views() const override;
    ZULPanel* panel() const override;
    zul::arrange::PanelEditor* editor() const override;
    // Whether this run is unattended (any of the keys that pick the test autosave).
    bool unattended() const;

    // --- start-up, files and timers ---------------------------------------------------

    // The interface tick, every 0.05 s.
    void tick();
    // The live gain-reduction reading of an engine (usable) slot; 0 when none.
    float slotGR(int slot) const;
    // The main window's close: asks about unsaved edits, then writes the
    // autosave and quits. False when the user cancelled.
    bool windowShouldClose();

    // --- edit funnel, undo and autosave -----------------------------------------------

    void change(const Edit& edit, Refresh refresh) override;
    // Through DesignSession::editValues.
    void changeValues(const std::function<void()>& set) override;
    void undo() { step(false); }
    void redo() { step(true); }
    // A gesture on a control of the panel (a drag, a reset, a switch, a lamp,
    // an EQ dot, a wheel step) began or ended: it is an edit of the design.
    void panelGesture(bool begin);
    void refreshPanel();
    void refreshAll();
    // Makes a deep copy of `next` the design as the session adopts it from
    // `origin`; clears the selection and rebuilds the engine and every view.
    void adopt(const Json& next, app::DesignSession::Origin origin);

    // --- engine, presets and transport ------------------------------------------------

    void rebuildEngine();
    void recallPreset(int row) override;
    bool savePreset(const std::string& name) override;
    void resetParamSlot(int slot, const std::string& name) override;
    // Play, A/B and what plays.
    app::Transport& transport() const { return *_transport; }

    // The main menu: its items, Undo and Redo, key equivalents.
    app::MainMenu& menu() const { return *_menu; }

    // --- window and panel wiring (controller_window.cpp) --------------------------------

    void buildWindow();
    // The root view's key handler: space plays, Delete removes the selected module.
    bool handleKey(QKeyEvent* event);

    // The top bar: its buttons, status line and the document's name.
    app::TopBar& topBar() const { return *_topBar; }

    // --- chain and document commands (controller_chain.cpp) ----------------------------

    // Adding, moving, removing and powering the chain's modules.
    app::ChainCommands& chain() const override { return *_chain; }
    // Selects a position in "slots", kInputSlot, kOutputSlot, kNoSlot nothing.
    void select(int index);
    void tabChanged(int segment);
    // Shows an inspector tab and selects its segment.
    void showInspectorPage(app::InspectorTab tab);
    app::InspectorTab inspectorTab() const { return _inspectorTab; }
    ZULAction* act(std::function<void(QObject* sender)> block) override;

    // --- overlays and the close-up --------------------------------------------------------

    // The onboarding guide, the empty strip's hint and the notice line.
    app::Overlays& overlays() const { return *_overlays; }
    // The module close-up over the preview.
    app::CloseUp& closeUp() const { return *_closeUp; }

    // --- start screens, pictures, previews ----------------------------------------------

    // The format chooser and the template gallery.
    app::StartScreens& startScreens() const { return *_startScreens; }
    // Placement, key-out and import of the user's pictures.
    app::PictureCommands& pictures() const override { return *_pictures; }
    // The module preview and the plug-in preview windows.
    app::PreviewWindows& previews() const { return *_previews; }

    // --- export and automation ------------------------------------------------------------

    void doExport(bool install, const std::optional<std::filesystem::path>& overwrite = std::nullopt) override;
    // The export front end, and what the export page shows of it.
    app::ExportFront& exportFront() const override { return *_export; }

    // --- arrange tools and element library (designer/arrange) --------------------------

    void setArrange(bool on);
    void pickElement(const Json& pick);
    // Picks, words, arrangement records and whole-design layout, each one edit.
    app::ArrangeCommands& arrangeCommands() const override { return *_arrangeCommands; }
    // Alignment, making room, fixing overlaps and centring.
    app::ArrangeTools& arrangeTools() const override { return *_arrangeTools; }
    // The element library: its sub-page, category, pane, and applying elements.
    app::ElementLibrary& elementLibrary() const override { return *_elementLibrary; }

    // --- inspector (designer/inspector) -------------------------------------------------

    void buildInspector() override;

    // --- the document -----------------------------------------------------------------

    // Its file, opening and saving it, and leaving it.
    app::DocumentCommands& document() const { return *_document; }
    // (A text field that the window system would pick takes Ctrl+Z for itself.)
    void returnFocus() override;

    // --- views and state (read by the pages, the views and the tests) -------------------

    const std::shared_ptr<ZULAction>& lastAction() const override { return _actions.back(); }
    // select() also tells the panel and rebuilds.
    void setSelectedOnly(int index) override { _selected = index; }
    void setPicked(Json pick) override;
    void setSelection(Json picks) override;

private:
    app::Services _services;

    std::unique_ptr<app::PreviewWindows> _previews;
    std::unique_ptr<app::Overlays> _overlays;
    std::unique_ptr<app::CloseUp> _closeUp;
    std::unique_ptr<app::MainViews> _views;
    std::unique_ptr<app::TopBar> _topBar;
    std::unique_ptr<app::MainMenu> _menu;
    std::unique_ptr<app::Transport> _transport;
    std::unique_ptr<app::StartScreens> _startScreens;
    std::vector<std::shared_ptr<ZULAction>> _actions;
    std::unique_ptr<app::Player> _player;
    std::shared_ptr<zul::Engine> _engine;
    std::shared_ptr<EngineHost> _host;
    std::unique_ptr<app::DocumentCommands> _document;
    std::unique_ptr<app::AutosaveFiles> _autosave;
    std::unique_ptr<app::DesignSession> _session;
    QTimer* _uiTimer = nullptr;
    std::unique_ptr<app::PictureCommands> _pictures;
    std::unique_ptr<app::ChainCommands> _chain;
    std::unique_ptr<app::ExportFront> _export;
    std::unique_ptr<app::ArrangeCommands> _arrangeCommands;
    std::unique_ptr<app::ArrangeTools> _arrangeTools;
    std::unique_ptr<app::ElementLibrary> _elementLibrary;
    std::unique_ptr<app::AutomationRun> _automation;  // what the command line asks of this run
    int _selected = zul::kNoSlot;
    app::InspectorTab _inspectorTab = app::InspectorTab::Edit;
    QMainWindow* _window = nullptr;


    std::unique_ptr<app::DesignSession> makeSession();
    // One undo (or, forward, redo) step, and the views after it.
    void step(bool forward);
    // What follows every edit: the engine rebuilt when asked or when the
    // forced values `changed` the design, then the views.
    void afterEdit(bool changed, Refresh refresh);
    void startUp();

public:
    const ColorSampler& screenColorSampler() const override { return _sampleScreenColor; }

private:
    ColorSampler _sampleScreenColor;

    // Tests read and set what no user of the controller needs through it.
    friend struct ControllerProbe;
};
