#pragma once
// The designer's controller. It owns the design session (designer/session),
// the preview player, the live engine and its panel host, the main window
// and the interface timer, and the collaborators that own everything else,
// each described in its own header (controller_parts.h lists them). Each
// collaborator is given the session and the collaborators it works with, and
// asks this class for the rest through the small Requests interface declared
// beside it, which this class implements. Every change of the design goes
// through change(), which runs it through the session and refreshes the
// views, or adopt(); a gesture on a panel control is an edit too
// (panelGesture). The inspector edits, and the arrange collaborators work,
// through zul::designer::InspectorEdits and ArrangeHost, which this class
// implements too; the chain strip and the palette read and ask through
// zul::designer::StripRequests. Main thread only, but for the export build,
// which runs on a worker thread and posts its result back.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/face/slot_codes.h"
#include "designer/app/app_fwd.h"
#include "designer/app/automation_run.h"
#include "designer/app/autosave_files.h"
#include "designer/app/chain_commands.h"
#include "designer/app/closeup.h"
#include "designer/app/document_commands.h"
#include "designer/app/export_front.h"
#include "designer/app/main_menu.h"
#include "designer/app/main_views.h"
#include "designer/app/overlays.h"
#include "designer/app/picture_commands.h"
#include "designer/app/preset_commands.h"
#include "designer/app/preview_windows.h"
#include "designer/app/services.h"
#include "designer/app/start_screens.h"
#include "designer/app/strip_requests.h"
#include "designer/app/top_bar.h"
#include "designer/app/transport.h"
#include "designer/inspector/inspector_edits.h"
#include "designer/inspector/inspector_tabs.h"
#include "designer/session/design_session.h"

class EngineHost;
class QKeyEvent;
class QLabel;
class QTimer;

class ZULController : public zul::designer::InspectorEdits,
                      public zul::designer::MainViews::Requests,
                      public zul::designer::PreviewWindows::Requests,
                      public zul::designer::CloseUp::Requests,
                      public zul::designer::Overlays::Requests,
                      public zul::designer::Transport::Requests,
                      public zul::designer::DocumentCommands::Requests,
                      public zul::designer::StartScreens::Requests,
                      public zul::designer::TopBar::Requests,
                      public zul::designer::MainMenu::Requests,
                      public zul::designer::AutosaveFiles::Requests,
                      public zul::designer::PictureCommands::Requests,
                      public zul::designer::ChainCommands::Requests,
                      public zul::designer::PresetCommands::Requests,
                      public zul::designer::ExportFront::Requests,
                      public zul::designer::AutomationRun::Requests,
                      public zul::designer::StripRequests {
public:
    // The whole start-up: player, window, first design, engine, views, the
    // format chooser, the interface timer and the automation run.
    explicit ZULController(zul::designer::Services services = {});
    ~ZULController() override;
    ZULController(const ZULController&) = delete;
    ZULController& operator=(const ZULController&) = delete;

    // --- the design, its edits and the engine ---
    const Json& design() const override { return _session->design(); }
    void change(const Edit& edit, Refresh refresh) override;
    void changeValues(const std::function<void()>& set) override;
    void undo() override { step(false); }
    void redo() override { step(true); }
    // Makes a deep copy of `next` the design as the session adopts it from
    // `origin` (marked unsaved when asked); clears the selection and rebuilds
    // the engine and every view.
    void adopt(const Json& next, zul::designer::DesignSession::Origin origin, bool unsaved = false) override;
    void refreshAll();
    void rebuildEngine();
    const std::shared_ptr<zul::Engine>& engine() const override { return _engine; }
    const std::shared_ptr<EngineHost>& host() const override { return _host; }
    zul::Player& player() const { return *_player; }
    // The live gain-reduction reading of an engine (usable) slot; 0 when none.
    float slotGR(int slot) const override;

    // --- the run and the window ---
    const zul::designer::Services& services() const { return _services; }
    zul::Settings& settings() const override { return *_services.settings; }
    zul::designer::Dialogs& dialogs() const override { return *_services.dialogs; }
    // Whether this run is unattended (any of the keys that pick the test autosave).
    bool unattended() const override;
    // The interface tick, every 0.05 s.
    void tick();
    QMainWindow* window() const override { return _window; }
    // The main window's close: asks about unsaved edits, then writes the
    // autosave and quits. False when the user cancelled.
    bool windowShouldClose();
    // The root view's key handler: space plays, Delete removes the selected module.
    bool handleKey(QKeyEvent* event) override;
    // (A text field that the window system would pick takes Ctrl+Z for itself.)
    void returnFocus() override;

    // --- selection, arrange mode and the inspector ---
    int selected() const override { return _selected; }
    // Selects a position in "slots", kInputSlot, kOutputSlot, kNoSlot nothing.
    void select(int index) override;
    void setSelectedOnly(int index) override { _selected = index; }
    const Json& picked() const override;
    const Json& selection() const override;
    void setPicked(Json pick) override;
    void setSelection(Json picks) override;
    void setArrange(bool on) override;
    void pickElement(const Json& pick) override;
    void buildInspector() override;
    void tabChanged(int segment) override;
    // Shows an inspector tab and selects its segment.
    void showInspectorPage(zul::designer::InspectorTab tab) override;
    zul::designer::InspectorTab inspectorTab() const override { return _inspectorTab; }
    ZULAction* act(std::function<void(QObject* sender)> block) override;
    const std::shared_ptr<ZULAction>& lastAction() const override { return _actions.back(); }
    const ColorSampler& screenColorSampler() const override { return _sampleScreenColor; }
    void doExport(bool install, const std::optional<std::filesystem::path>& overwrite = std::nullopt) override;

    // --- the collaborators ---
    zul::designer::MainViews& views() const;
    ZULPanel* panel() const override;
    zul::designer::PanelEditor* editor() const override;
    zul::designer::DocumentCommands& document() const;
    zul::designer::MainMenu& menu() const;
    zul::designer::TopBar& topBar() const override;
    zul::designer::Overlays& overlays() const override;
    zul::designer::Transport& transport() const;
    zul::designer::StartScreens& startScreens() const override;
    zul::designer::PreviewWindows& previews() const;
    zul::designer::CloseUp& closeUp() const override;
    zul::designer::ChainCommands& chain() const;
    zul::designer::PictureCommands& pictures() const override;
    zul::designer::PresetCommands& presets() const;
    zul::designer::ExportFront& exportFront() const;
    zul::designer::ArrangeCommands& arrangeCommands() const override;
    zul::designer::ArrangeTools& arrangeTools() const override;
    zul::designer::ElementLibrary& elementLibrary() const override;

private:
    struct Parts;

    // Made in this order, ended in the reverse: the collaborators after the
    // player and the design session they work on, and before them at the end.
    zul::designer::Services _services;
    std::vector<std::shared_ptr<ZULAction>> _actions;
    std::unique_ptr<zul::Player> _player;
    std::shared_ptr<zul::Engine> _engine;
    std::shared_ptr<EngineHost> _host;
    std::unique_ptr<zul::designer::DesignSession> _session;
    std::unique_ptr<Parts> _parts;  // the collaborators (controller_parts.h)
    QTimer* _uiTimer = nullptr;
    int _selected = zul::kNoSlot;
    zul::designer::InspectorTab _inspectorTab = zul::designer::InspectorTab::Edit;
    QMainWindow* _window = nullptr;
    ColorSampler _sampleScreenColor;

    std::unique_ptr<zul::designer::DesignSession> makeSession();
    void startUp();
    void buildWindow();
    // One undo (or, forward, redo) step, and the views after it.
    void step(bool forward);
    // After an undo or redo: forgets a selected module and element picks
    // that the design no longer holds.
    void forgetGoneSelection();
    // What follows every edit: the engine rebuilt when asked or when the
    // forced values `changed` the design, then the views.
    void afterEdit(bool changed, Refresh refresh);
    void refreshPanel();
    // A gesture on a control of the panel (a drag, a reset, a switch, a lamp,
    // an EQ dot, a wheel step) began or ended: it is an edit of the design.
    void panelGesture(bool begin);
    // The design session. Its collaborators are given it; everyone else
    // changes the design through change(), changeValues() and adopt().
    zul::designer::DesignSession& session() const { return *_session; }
    zul::designer::AutosaveFiles& autosave() const;
    zul::designer::AutomationRun& automation() const;

    // What the inspector and the arrange collaborators ask for, handed on to
    // the collaborators that do it (controller_requests.cpp).
    QWidget* inspectorDocument() const override;
    void resetParam(int raw, const std::string& key) override;
    void applyPicture(const std::string& name, const Json& targets) override;
    void showNotice(const std::string& text) override;
    void setImagePos(int code, const std::string& field, const Json& value, double dx, double dy) override;
    void keyOutPicture(int slot, const std::string& imageKey, bool on, double tolerance) override;
    void keyOutColour(int slot, const std::string& imageKey, std::optional<int> colour) override;
    std::optional<std::string> importPicture(Json& design, const std::filesystem::path& file) override;
    void recallPreset(int row) override;
    bool savePreset(const std::string& name) override;
    void removeSlot(int raw) override;
    void applyGridPrefs() override;
    void zoomStep(double factor) override;
    void zoomFit() override;
    void setZoomLabel(QLabel* label) override;
    bool exporting() const override;
    const std::string& exportLog() const override;

    // What the chain strip and the palette ask for besides (removeSlot above
    // serves them too), handed on the same way.
    zul::designer::ShownPlate plate(int raw) const override;
    std::string previewedModule() const override;
    bool addModule(const std::string& key, int index) override;
    void moveSlot(int from, int to) override;
    void toggleSlot(int usable) override;
    void openCloseUp(int raw) override;
    void closeCloseUp() override;
    void previewModule(const std::string& key) override;

    // Tests read and set what no user of the controller needs through it.
    friend struct ControllerProbe;
};
