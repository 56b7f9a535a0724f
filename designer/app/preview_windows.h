#pragma once
// The preview windows: the module preview (one module type in the plug-in's
// own dress, in a small window of its own, with an engine of its own that is
// never played) and the plug-in preview (the runtime panel at the plug-in's
// opening size, on the live design, engine and host). It owns both windows and
// what the module preview runs on. Main thread only.
#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "core/panel/panel_name.h"

class EngineHost;
class QWidget;
class ZULController;

namespace zul {
class Engine;
}

namespace app {

class PreviewWindows : public QObject {
public:
    explicit PreviewWindows(ZULController& controller);
    ~PreviewWindows() override;

    // Opens the module preview of `key`; a second call with the key shown closes it.
    void showModule(const std::string& key);
    // The key the module preview shows; empty while none shows.
    std::string openModuleKey() const;
    void closeModule();
    QWidget* moduleWindow() const;
    const std::shared_ptr<zul::Engine>& moduleEngine() const { return _moduleEngine; }

    // Opens (or brings forward) the plug-in preview at the design's scale.
    void showPlugin();
    // Its title and size follow the design, fitted to the screen.
    void fitPlugin();
    void hidePlugin();
    bool pluginVisible() const;
    QWidget* pluginWindow() const;
    ZULPanel* pluginPanel() const;
    // After an engine rebuild: an open plug-in preview shows the new design and engine.
    void followEngine();

    // Closes both at once, before the engines they show go.
    void closeAll();

private:
    ZULController& _c;
    std::shared_ptr<EngineHost> _moduleHost;
    std::shared_ptr<zul::Engine> _moduleEngine;
    QPointer<QWidget> _moduleWin;
    std::string _moduleKey;
    QPointer<QWidget> _pluginWin;
    QPointer<ZULPanel> _pluginPanel;
};

}  // namespace app
