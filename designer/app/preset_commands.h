#pragma once
// The design's presets and the live values: recalling a preset of the
// panel's table, storing the live values as a preset (one edit), and setting
// one parameter back to its default. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "core/document/design.h"
#include "designer/kit/edit_refresh.h"

class EngineHost;
class QMainWindow;
namespace zul {
class Engine;
}

namespace zul::designer {

class DesignSession;
class MainViews;
struct Services;

class PresetCommands {
public:
    using Json = zul::Json;

    // What the preset commands ask of their owner: an edit of the design, the
    // live engine and host, and the main window the question stands over.
    class Requests {
    public:
        virtual void change(const std::function<void(Json& design)>& edit, Refresh refresh) = 0;
        virtual const std::shared_ptr<zul::Engine>& engine() const = 0;
        virtual const std::shared_ptr<EngineHost>& host() const = 0;
        virtual QMainWindow* window() const = 0;

    protected:
        ~Requests() = default;
    };

    PresetCommands(Requests& requests, DesignSession& session, MainViews& views, const Services& services)
        : _r(requests), _session(session), _views(views), _services(services) {}

    // Sets the live values to row `row` of the panel's preset table (0 the
    // design's own values); no undo step, as for any recall.
    void recallPreset(int row);
    // Stores the live values as a new preset. A name in use asks whether to
    // replace that preset or keep both, this one under a numbered name
    // ("Bright 2"). False for an empty name, "Default" or Cancel.
    bool savePreset(const std::string& name);
    // Sets one parameter of a slot (a position in "slots") back to its default.
    void resetParamSlot(int slot, const std::string& name);

private:
    Requests& _r;
    DesignSession& _session;
    MainViews& _views;
    const Services& _services;
};

}  // namespace zul::designer
