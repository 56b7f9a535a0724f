#pragma once
// Commands on the design's chain of modules: adding, moving and removing a
// module, each one edit that rebuilds the engine and selects what it touched,
// and powering a module on or off, which is no edit. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "core/document/design.h"
#include "designer/kit/edit_refresh.h"
#include "designer/inspector/inspector_tabs.h"

namespace zul {
class Engine;
}

namespace zul::designer {

class CloseUp;
class DesignSession;
class MainViews;
class Overlays;
struct Services;

class ChainCommands {
public:
    using Json = zul::Json;

    // What the chain commands ask of their owner: an edit of the design, the
    // selected position, the inspector's page, and the live engine.
    class Requests {
    public:
        virtual void change(const std::function<void(Json& design)>& edit, Refresh refresh) = 0;
        virtual int selected() const = 0;
        virtual void setSelectedOnly(int index) = 0;
        virtual void showInspectorPage(InspectorTab tab) = 0;
        virtual const std::shared_ptr<zul::Engine>& engine() const = 0;

    protected:
        ~Requests() = default;
    };

    ChainCommands(Requests& requests, DesignSession& session, MainViews& views, CloseUp& closeUp, Overlays& overlays,
                  const Services& services)
        : _r(requests), _session(session), _views(views), _closeUp(closeUp), _overlays(overlays), _services(services) {}

    // Inserts a new module at a position of "slots" (-1 or past the end appends);
    // false when the chain is full (a beep, nothing changes).
    bool addModule(const std::string& key, int index);
    void moveSlot(int from, int to);
    void removeSlot(int index);
    // Powers a usable slot's module on or off (not an edit: no undo point).
    void toggleSlot(int usableSlot);

private:
    Requests& _r;
    DesignSession& _session;
    MainViews& _views;
    CloseUp& _closeUp;
    Overlays& _overlays;
    const Services& _services;
};

}  // namespace zul::designer
