#pragma once
// What an editor attached to the panel view takes part in: the presses,
// drags and releases it is offered at fixed places of the view's dispatch,
// the overlay it draws over the live layer in arrange mode, and what the view
// shows of an edit in progress. The designer attaches its editor
// (designer/panel_editor); an exported plug-in attaches none, and the view
// works alone. Main thread only.
#include <QtCore/qnamespace.h>

#include "core/draw/faceplates/device_panel.h"
#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"

namespace zul::ui {

// What the live layer shows of an edit in progress.
struct EditShown {
    gfx::Point lampOffset;  // the strip's master lamp, moved by this much while dragged
    double lampScale = 1;   // and scaled by this factor while scaled
    bool dropping = false;  // a library element is held over the panel
    gfx::Rect dropTarget;   // the element that would receive it, layout points
};

class PanelEditHooks {
public:
    virtual ~PanelEditHooks() = default;

    // A press in panel units with its click count, before the runtime rules; true when taken.
    virtual bool press(gfx::Point p, int clicks, Qt::KeyboardModifiers mods) = 0;
    // A press the preset and size boxes did not take, before the lamps, the
    // device and the controls; true when taken.
    virtual bool pressLate(gfx::Point p, int clicks) = 0;
    // A press about to reach the controls (or none) in edit mode.
    virtual void pressOnPanel(gfx::Point p) = 0;
    // A drag or release of the left button, before the EQ dots and knobs; true when taken.
    virtual bool drag(gfx::Point p, Qt::KeyboardModifiers mods) = 0;
    virtual bool release(gfx::Point p, Qt::KeyboardModifiers mods) = 0;
    // The view's arrange mode was turned on or off.
    virtual void arrangeModeChanged(bool on) = 0;
    // Drawn over the live layer in arrange mode, in layout points.
    virtual void drawOverlay(gfx::Context& ctx) = 0;
    // The device group drag in progress, as the device routines read it.
    virtual device::ArrangeDrag deviceDrag() const = 0;
    virtual EditShown shown() const = 0;
};

// Calls a callback through a copy of it, so that the callback may replace
// itself (or hand the panel a whole new design) while it runs.
template <class Callback, class... Args>
void callOut(const Callback& callback, Args&&... args) {
    if (!callback) return;
    const Callback copy = callback;
    copy(std::forward<Args>(args)...);
}

}  // namespace zul::ui
