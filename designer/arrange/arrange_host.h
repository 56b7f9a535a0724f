#pragma once
// What the arrange commands, the arrange tools and the element library work
// through: the design and its edit funnel, the arrange selection, the panel
// and its editor, the engine that a panel drawn off screen reads, the
// settings and dialogs, the action objects controls report through, and the
// few things they ask of the rest of the designer (a parameter back at its
// default, a picture action, a notice, the inspector's document). The
// designer's controller implements it. A QObject, so that closures hold it
// weakly (QPointer). Main thread only.
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "core/document/design.h"
#include "core/document/design_limits.h"
#include "core/panel/panel_name.h"
#include "designer/kit/edit_refresh.h"

class EngineHost;
class QWidget;
class ZULAction;
namespace zul {
class Engine;
class Settings;
}  // namespace zul
namespace zul::designer {

class Dialogs;
class PanelEditor;

class ArrangeHost : public QObject {
public:
    using Json = zul::Json;
    using Edit = std::function<void(Json& design)>;
    using Refresh = designer::Refresh;

    // Slots a chain holds at most.
    static constexpr int kMaxSlots = static_cast<int>(zul::kMaxSlots);

    // --- the design and its edits ---
    virtual const Json& design() const = 0;
    // Runs one edit of the design through the session (harvest, undo point,
    // the edit, forced device values, dirty, autosave in 1 s), then the
    // engine rebuild when asked or needed, panel, chain, layout, inspector when asked.
    virtual void change(const Edit& edit, Refresh refresh) = 0;
    // Rebuilds the inspector column for the current tab and selection.
    virtual void buildInspector() = 0;

    // --- selection ---
    virtual const Json& picked() const = 0;
    virtual const Json& selection() const = 0;
    // The picked element and the selection of arrange mode. The panel holds
    // them, so that it and the inspector read one selection; these set it there.
    virtual void setPicked(Json pick) = 0;
    virtual void setSelection(Json picks) = 0;

    // --- what the tools read ---
    // The panel preview, and the editor attached to it.
    virtual ZULPanel* panel() const = 0;
    virtual designer::PanelEditor* editor() const = 0;
    virtual const std::shared_ptr<zul::Engine>& engine() const = 0;
    // The live engine's host of the panel's meters and lamps.
    virtual const std::shared_ptr<EngineHost>& host() const = 0;
    virtual zul::Settings& settings() const = 0;
    virtual designer::Dialogs& dialogs() const = 0;
    // The inspector column's document; null before the window is built.
    virtual QWidget* inspectorDocument() const = 0;

    // --- what they ask for ---
    // Parameter `key` of the module at position `raw` of "slots" back at its default.
    virtual void resetParam(int raw, const std::string& key) = 0;
    // A picture action of the element library ("KEY OUT BACKGROUND", a picture
    // to place, ...) on the targets; it may open dialogs.
    virtual void applyPicture(const std::string& name, const Json& targets) = 0;
    // A short notice over the panel.
    virtual void showNotice(const std::string& text) = 0;

    // --- action objects ---
    // An action object for a control built in code, kept until the inspector is rebuilt.
    virtual ZULAction* act(std::function<void(QObject* sender)> block) = 0;
    // The action object act() made last.
    virtual const std::shared_ptr<ZULAction>& lastAction() const = 0;

protected:
    ArrangeHost() = default;
    ~ArrangeHost() override = default;
};

}  // namespace zul::designer
