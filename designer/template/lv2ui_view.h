#pragma once
// One open LV2 UI of an exported plug-in: the design's panel, laid out as the
// designer's plug-in preview shows it, over a panel host fed by the host's
// port notifications. Embedded in the host's window when the host passes one
// (ui:parent), else a window of its own.
//
// The panel sits in a frame, the widget the host embeds, that is never larger
// than the room the screen leaves: the panel opens at the largest zoom at
// which it fits there (never above the design's), and where it does not fit
// even at the smallest zoom the frame scrolls it. A zoom the user picked for
// this instance, kept in the host's session, comes back as picked, the frame
// scrolling what the room does not hold. A size picked in the size box asks
// the host for a window of the new size (ui:resize); a host that does not
// follow keeps the frame at its window's size, the panel's top-left corner,
// with its header, in view and the rest a scroll away.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <lv2/urid/urid.h>

#include "core/panel/panel_fit.h"
#include "core/panel/panel_name.h"
#include "designer/template/lv2ui_choices.h"
#include "designer/template/lv2ui_host.h"
#include "designer/template/lv2ui_state.h"
#include "designer/template/lv2ui_turtle.h"
#include "designer/template/lv2ui_x11.h"

class QScrollArea;
class QWindow;

namespace zul::plugin {

// What the host offers the UI beyond its write and touch calls. Null and
// empty members are absent.
struct Lv2UiFeatures {
    std::uintptr_t parentWindow = 0;                         // ui:parent
    std::function<void(int width, int height)> resize;       // ui:resize, in pixels
    const LV2_URID_Map* map = nullptr;                       // urid:map, for the state messages
};

class Lv2PanelUi {
public:
    // The design is read from "Resources/design.json" next to the "MacOS"
    // folder that bundlePath names (where lilv puts a UI in Contents/MacOS),
    // or under "Contents/Resources" of a bundle's top folder, through
    // loadDesign with its bounds. Null, with a reason in `error`, when the
    // design cannot be read or no Qt application can run here.
    static std::unique_ptr<Lv2PanelUi> open(const std::filesystem::path& bundlePath, Lv2UiLink link,
                                            Lv2UiFeatures features, std::string& error);
    ~Lv2PanelUi();
    Lv2PanelUi(const Lv2PanelUi&) = delete;
    Lv2PanelUi& operator=(const Lv2PanelUi&) = delete;

    // The frame's native window (the LV2 widget of an X11 UI).
    std::uintptr_t nativeWindow() const;
    // The frame, and the panel view in it.
    QWidget* frame() const;
    QWidget* view() const;
    Lv2PanelHost& host() { return *host_; }

    // A control port's value, or the plug-in's report of what it keeps.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer);
    // The host's idle call: asks the plug-in for what it keeps (the first
    // time), runs our application's waiting events, settles the preset in
    // effect and keeps the frame inside the host's window.
    void idle();

    // Idle calls a host is given to follow a size asked of it before the
    // frame keeps to the window the host left it; then idle calls between
    // two looks at that window.
    static constexpr int kIdlesToFollow = 15;
    static constexpr int kIdlesBetweenLooks = 4;

private:
    Lv2PanelUi() = default;

    // The room for the frame on the screen the host's window is on.
    ui::Pixels room() const;
    // Sets the panel's zoom; the frame follows (panelResized).
    void setZoom(double zoom);
    // The panel's size changed: the frame takes the size that shows it
    // within the room, and the host is asked for it.
    void panelResized();
    // Sizes the frame to what it wants, and to the host's window once the
    // host has had its chance to follow (cut where the window is smaller, its
    // background round the panel where larger), at the window's top-left corner.
    void keepInsideHost();
    // The plug-in reported the panel's choices: a zoom picked in another
    // session (or another UI of this instance) is taken as it was picked.
    void choicesReported();

    std::shared_ptr<Lv2PanelHost> host_;
    Lv2PanelChoices choices_;
    std::unique_ptr<Lv2StateLink> state_;
    std::optional<double> zoomChoice_;  // the zoom choice last taken or made
    bool asked_ = false;                // the plug-in has been asked for what it keeps
    std::shared_ptr<const Json> design_;
    QPointer<QScrollArea> frame_;
    QPointer<ZULPanel> panel_;
    QWindow* parent_ = nullptr;  // the host's window, wrapped; owned
    std::uintptr_t parentWindow_ = 0;
    std::function<void(int width, int height)> resize_;
    ui::Pixels wanted_;        // the frame's size that shows the panel within the room
    int idlesSinceAsked_ = 0;   // idle calls since the host was last asked for a size
    int idlesSinceLooked_ = 0;  // idle calls since the host's window was last looked at
    lv2ui::Ancestry ancestry_;  // the host's windows around ours, as last found
};

}  // namespace zul::plugin
