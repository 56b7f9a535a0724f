#pragma once
// The automation run: keys given on the command line name a starting design,
// edits, tool calls and probes, performed in a fixed order by the same
// commands the user's gestures call, optionally ending with a PNG snapshot of
// the window. It works through the collaborators it is given and owns what only
// the run needs: the inspector drivers still scheduled and whether the run
// failed (its exit status is then 1). Main thread only.
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/document/design.h"
#include "designer/kit/edit_refresh.h"
#include "designer/inspector/inspector_tabs.h"
#include "designer/session/design_session.h"

class EngineHost;
class QMainWindow;
namespace zul {
class Engine;
struct Player;
}  // namespace zul

namespace zul::designer {

class ArrangeCommands;
class ArrangeTools;
class ChainCommands;
class CloseUp;
class ElementLibrary;
class ExportFront;
class MainMenu;
class MainViews;
class PictureCommands;
class PreviewWindows;
class StartScreens;
struct Services;

class AutomationRun : public QObject {
public:
    using Json = zul::Json;

    // What the run asks of its owner, as a user's gestures would: a design
    // adopted, edits, undo, the selection and the arrange picks, arrange
    // mode, an inspector page; and what it reads: the window, the live
    // engine and host.
    class Requests {
    public:
        virtual void adopt(const Json& next, DesignSession::Origin origin, bool unsaved = false) = 0;
        virtual void change(const std::function<void(Json& design)>& edit, Refresh refresh) = 0;
        virtual void undo() = 0;
        virtual void select(int index) = 0;
        virtual void setArrange(bool on) = 0;
        virtual void pickElement(const Json& pick) = 0;
        virtual const Json& picked() const = 0;
        virtual const Json& selection() const = 0;
        virtual void setPicked(Json pick) = 0;
        virtual void setSelection(Json picks) = 0;
        virtual void buildInspector() = 0;
        virtual void showInspectorPage(InspectorTab tab) = 0;
        virtual QMainWindow* window() const = 0;
        virtual const std::shared_ptr<zul::Engine>& engine() const = 0;
        virtual const std::shared_ptr<EngineHost>& host() const = 0;

    protected:
        ~Requests() = default;
    };

    // The commands and views the run drives.
    struct Uses {
        DesignSession& session;
        Player& player;
        const Services& services;
        MainViews& views;
        PreviewWindows& previews;
        CloseUp& closeUp;
        StartScreens& startScreens;
        MainMenu& menu;
        ChainCommands& chain;
        PictureCommands& pictures;
        ExportFront& exportFront;
        ArrangeCommands& arrangeCommands;
        ArrangeTools& arrangeTools;
        ElementLibrary& elementLibrary;
    };

    AutomationRun(Requests& requests, const Uses& uses);

    // Performs what this run's command line asks; nothing unless
    // "zulSnapshot", "zulRecipe" or "zulExport" is given.
    void run();
    // The run could not do what it was asked: it will exit with status 1.
    void markFailed() { _failed = true; }

    // --- drivers and probes ---
    // Presses the index-th button titled `title` of the inspector's rows, `times`
    // times, one press every 50 ms, looking for the button afresh each time.
    void pressInspectorButton(const std::string& title, int times, int index = 0);
    // Fires the inspector's pop-ups, pull-downs and colour wells from the n-th
    // on, one every 50 ms.
    void fireInspectorControl(int n);
    // Types into the inspector's "Module name" field and commits it; "-" types nothing.
    void typeModuleName(const std::string& text);
    // Drags the knob of control `control` of usable slot `slot` on the panel by
    // dy panel units upwards, with mouse events as a user's; false when the
    // panel shows no such knob.
    bool dragPanelKnob(int slot, const std::string& control, double dy);
    // The live value of a usable slot's control as the panel reads it; none without one.
    std::optional<float> panelValue(int slot, const std::string& control) const;

private:
    Requests& _r;
    Uses _u;
    int _driverSteps = 0;  // inspector driver steps scheduled and not yet run
    bool _failed = false;  // the run could not do what it was asked (its exit status is 1)

    // Writes the snapshot once no export runs (at most 120 s after `since`,
    // an uptime), then quits: with status 0 when it was written and the run
    // did all it was asked, else 1.
    void snapshotWhenIdle(const std::filesystem::path& file, bool preview, double since);
    // Ends a run that cannot go on: the reason on standard error, then the
    // application quits (through the normal road) with status 1.
    void failRun(const std::string& reason);
    // The catalogue dump: writes it and ends the process, with status 0 when
    // the file was written, else 1.
    [[noreturn]] void dumpModulesAndExit(const std::filesystem::path& file);
};

}  // namespace zul::designer
