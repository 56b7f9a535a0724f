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
class QMainWindow;
class QWidget;

namespace zul {
class Engine;
}

namespace zul::designer {

class DesignSession;
class MainViews;
struct Services;

class PreviewWindows : public QObject {
public:
    // What the preview windows ask of their owner: the main window they
    // stand over, and the live engine and host the plug-in preview shows.
    class Requests {
    public:
        virtual QMainWindow* window() const = 0;
        virtual const std::shared_ptr<zul::Engine>& engine() const = 0;
        virtual const std::shared_ptr<EngineHost>& host() const = 0;

    protected:
        ~Requests() = default;
    };

    PreviewWindows(Requests& requests, const DesignSession& session, MainViews& views, const Services& services);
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
    Requests& _r;
    const DesignSession& _session;
    MainViews& _views;
    const Services& _services;
    std::shared_ptr<EngineHost> _moduleHost;
    std::shared_ptr<zul::Engine> _moduleEngine;
    QPointer<QWidget> _moduleWin;
    std::string _moduleKey;
    QPointer<QWidget> _pluginWin;
    QPointer<ZULPanel> _pluginPanel;
};

}  // namespace zul::designer
