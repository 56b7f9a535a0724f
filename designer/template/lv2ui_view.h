#pragma once
// One open LV2 UI of an exported plug-in: the design's panel, laid out as the
// designer's plug-in preview shows it (same panel, same zoom), over a panel
// host fed by the host's port notifications. Embedded in the host's window
// when the host passes one (ui:parent), else a window of its own.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "designer/template/lv2ui_host.h"
#include "designer/template/lv2ui_turtle.h"

class QWindow;

namespace zul::plugin {

class Lv2PanelUi {
public:
    // The host's ui:resize, called with the panel's size in pixels.
    using Resize = std::function<void(int width, int height)>;

    // The design is read from "Resources/design.json" next to the "MacOS"
    // folder that bundlePath names (where lilv puts a UI in Contents/MacOS),
    // or under "Contents/Resources" of a bundle's top folder, through
    // loadDesign with its bounds. Null, with a reason in `error`, when the
    // design cannot be read or no Qt application can run here.
    static std::unique_ptr<Lv2PanelUi> open(const std::filesystem::path& bundlePath, Lv2UiLink link,
                                            std::uintptr_t parentWindow, Resize resize, std::string& error);
    ~Lv2PanelUi();
    Lv2PanelUi(const Lv2PanelUi&) = delete;
    Lv2PanelUi& operator=(const Lv2PanelUi&) = delete;

    // The panel's native window (the LV2 widget of an X11 UI).
    std::uintptr_t nativeWindow() const;
    // The panel view itself.
    QWidget* view() const { return panel_; }
    Lv2PanelHost& host() { return *host_; }

    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer);
    // The host's idle call: runs our application's waiting events.
    void idle();

private:
    Lv2PanelUi() = default;

    std::shared_ptr<Lv2PanelHost> host_;
    QPointer<QWidget> panel_;
    QWindow* parent_ = nullptr;  // the host's window, wrapped; owned
    Resize resize_;
};

}  // namespace zul::plugin
