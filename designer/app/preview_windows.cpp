// The module preview (one module type in the plug-in's own dress, in a small
// window of its own) and the plug-in preview (the runtime panel at the
// plug-in's opening size, on the live design, engine and host).
#include <QBuffer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "core/document/design_io.h"
#include "core/document/qt/design_new.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/engine/engine_host.h"
#include "core/modules/factories.h"
#include "designer/panel_editor/panel_editor.h"
#include "designer/app/main_views.h"
#include "designer/app/preview_windows.h"
#include "designer/app/palette_view.h"
#include "designer/app/services.h"
#include "designer/kit/view_kit.h"
#include "designer/session/design_session.h"
#include "platform/bundle/file_ops.h"
#include "platform/settings/settings.h"

namespace {

// Falls back from the widget's own screen to the primary one, and to a fixed 1440 by 900 area when
// there is no screen at all, so callers always have an area to divide up.
QRect screenArea(const QWidget* near) {
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
}

int rounded(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

namespace zul::designer {

PreviewWindows::PreviewWindows(Requests& requests, const DesignSession& session, MainViews& views,
                               const Services& services)
    : _r(requests), _session(session), _views(views), _services(services) {}

PreviewWindows::~PreviewWindows() = default;

// Works as a toggle: any open module preview is closed first, and a new one is built only if the
// key differs from the one that was showing. An unknown key returns before that and leaves an open
// preview alone.
void PreviewWindows::showModule(const std::string& key) {
    const zul::ModuleType* type = zul::findModuleType(key);
    if (!type) return;
    // Must be read before closeModule, which clears the key.
    const bool same = openModuleKey() == key;
    closeModule();
    if (same) return;

    // The user's design in every look key, with this one module in it.
    auto preview = std::make_shared<zul::Json>(zul::deepMutable(_session.design()));
    (*preview)["slots"] = zul::Json::array();
    // Made against the copy after its slots were emptied, so the user's design is not changed and
    // its other modules do not appear here. If no slot can be made, the chain stays empty.
    if (std::optional<zul::Json> slot = zul::makeSlot(*preview, key)) (*preview)["slots"].push_back(std::move(*slot));
    if (zul::dstr(*preview, "layout", "") == "DEVICE") (*preview)["layout"] = "RACK";
    (*preview)["name"] = type->name;

    // Built, never prepared nor played: the panel shows the slot's defaults.
    auto engine = std::make_shared<zul::Engine>();
    engine->build(zul::chainFromDesign(*preview), zul::makeModule);
    auto host = std::make_shared<EngineHost>(engine);

    auto* window = new ZULToolWindow(_r.window());
    auto* panel = new ZULPanel(window);
    panel->setSettings(_services.settings);
    panel->setGeometry(0, 0, 400, 200);
    panel->setEditMode(false);
    // The panel is given a pointer into the engine's parameter list, so the engine has to be kept
    // alive beside the window; _moduleEngine does that further down.
    panel->setDesign(preview, &engine->params(), host);
    const zul::gfx::Size base = panel->baseSize();
    // Too small to be a real panel. Nothing has been stored in the members yet, so deleting the
    // window, which takes its child panel with it, leaves the state as closeModule left it.
    if (base.w < 10 || base.h < 10) {
        delete window;
        return;
    }
    const QRect area = screenArea(_r.window());
    // Leaves 80 pixels free across and 120 down, and never enlarges. On a 1440 by 900 area a 1600
    // by 400 panel gives min(1360/1600, 780/400, 1) = 0.85, so it is shown at 1360 by 340.
    const double scale = std::min({(area.width() - 80) / base.w, (area.height() - 120) / base.h, 1.0});
    panel->setUiScale(scale);
    // The scale is read back from the panel, so that the window size and the percentage in the
    // title match what the panel really uses.
    panel->setGeometry(0, 0, rounded(base.w * panel->uiScale()), rounded(base.h * panel->uiScale()));
    window->setFixedSize(panel->size());
    window->setWindowTitle(QString::fromStdString(type->name) + QStringLiteral(" \u2014 how it looks in your plugin (") +
                           QString::number(std::lround(panel->uiScale() * 100)) + QStringLiteral("%)"));

    _moduleHost = host;
    _moduleEngine = engine;
    _moduleWin = window;
    _moduleKey = key;
    const QPointer<PreviewWindows> self(this);
    const QPointer<QWidget> asking(window);
    window->onClose = [self, asking] {
        // Cleared after the window has finished closing, and only for the
        // window that asked: a preview opened since stays.
        QMetaObject::invokeMethod(
            self.data(),
            [self, asking] {
                // The queued call may run after this object or the window is gone; both are
                // guarded pointers that turn null then, and a null one ends the call here.
                if (self && self->_moduleWin && self->_moduleWin == asking) self->closeModule();
            },
            Qt::QueuedConnection);
    };

    const std::string png = _services.settings->text("zulModPreviewPng", zul::Settings::Scope::CommandLine);
    if (!png.empty()) {
        // Encoded whole first: the file is replaced only once every byte is on disk.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The && keeps a failed encoding from reaching the file. A failure is only reported on
        // stderr; the preview still opens.
        if (!(panel->grab().toImage().save(&buffer, "PNG") && zul::bundle::writeFileAtomic(png, bytes)))
            std::fprintf(stderr, "KORVANDE: could not write the module preview %s\n", png.c_str());
    }

    window->move(area.center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    // Comes after show(), because openModuleKey gives the key only while the window is visible.
    if (_views.paletteView()) _views.paletteView()->update();
}

// A window that exists but is hidden counts as no preview, so showModule with its key opens a
// fresh one rather than toggling it off.
std::string PreviewWindows::openModuleKey() const {
    return _moduleWin && _moduleWin->isVisible() ? _moduleKey : std::string();
}

QWidget* PreviewWindows::moduleWindow() const { return _moduleWin; }

void PreviewWindows::closeModule() {
    if (_moduleWin) {
        // Detached first, so that this closing cannot queue another closeModule through onClose.
        if (auto* window = dynamic_cast<ZULToolWindow*>(_moduleWin.data())) window->onClose = nullptr;
        _moduleWin->hide();
        // Deletion waits for the event loop, so the window is not destroyed inside one of its own
        // event handlers.
        _moduleWin->deleteLater();
    }
    _moduleWin = nullptr;
    _moduleHost.reset();
    _moduleEngine.reset();
    _moduleKey.clear();
    if (_views.paletteView()) _views.paletteView()->update();
}

// The window and panel are built on the first call and reused after that; each call sets the scale
// from the design again, refits and centres the window.
void PreviewWindows::showPlugin() {
    if (!_r.engine()) return;
    if (!_pluginWin) {
        auto* window = new ZULToolWindow(_r.window());
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, QColor(30, 30, 32));
        window->setPalette(pal);
        window->resize(900, 500);
        auto* panel = new ZULPanel(window);
        panel->setSettings(_services.settings);
        panel->setClock(_services.uptime);
        panel->setGeometry(0, 0, 900, 400);
        panel->setEditMode(false);
        const QPointer<PreviewWindows> self(this);
        panel->onResize = [self](zul::gfx::Size) {
            // Lets the window follow when the panel reports a new size. During setDesign below,
            // the first time, the members are still empty, so a report made then ends at the first
            // test in fitPlugin.
            if (self) self->fitPlugin();
        };
        panel->setDesign(_session.designPtr(), &_r.engine()->params(), _r.host());
        _pluginWin = window;
        _pluginPanel = panel;
    }
    double scale = zul::dnum(_session.design(), "scale", 1);
    // Tested before the clamp, since std::clamp would let a NaN through. After it, a stored 2.5
    // opens at 2.0 and 0.2 at 0.6.
    if (!std::isfinite(scale)) scale = 1;
    _pluginPanel->setUiScale(std::clamp(scale, 0.6, 2.0));
    // Has to run before the move, which centres the window by its final size.
    fitPlugin();
    _pluginWin->move(screenArea(_r.window()).center() - _pluginWin->rect().center());
    _pluginWin->show();
    _pluginWin->raise();
    _pluginWin->activateWindow();
    if (_views.topBar()) _views.topBar()->update();
}

// Also called by the panel's onResize and by followEngine, so it must cope with a preview that was
// never opened or is already deleted.
void PreviewWindows::fitPlugin() {
    if (!_pluginWin || !_pluginPanel) return;
    const zul::gfx::Size base = _pluginPanel->baseSize();
    if (base.w < 10) return;
    const QRect area = screenArea(_pluginWin);
    const double fit = std::min((area.width() - 40) / base.w, (area.height() - 120) / base.h);
    // Only ever shrinks. On a 1440 by 900 area a 1000 by 1200 panel has fit = min(1400/1000,
    // 780/1200) = 0.65, so a scale of 1 drops to 0.65 while 0.6 stays. Below 0.3 the panel is no
    // longer reduced, even if it then exceeds the screen.
    if (_pluginPanel->uiScale() > fit) _pluginPanel->setUiScale(std::max(fit, 0.3));
    const zul::Json& design = _session.design();
    _pluginWin->setWindowTitle(QString::fromStdString(zul::dstr(design, "brand", "KORVANDE")) + QStringLiteral(" \u2014 ") +
                               QString::fromStdString(zul::dstr(design, "name", "MY EFFECT")));
    const QSize size(rounded(base.w * _pluginPanel->uiScale()), rounded(base.h * _pluginPanel->uiScale()));
    _pluginWin->setFixedSize(size);  // the top-left corner stays
    _pluginPanel->setGeometry(0, 0, size.width(), size.height());
    _pluginWin->update();
}

void PreviewWindows::hidePlugin() {
    // The window and its panel are kept, ready for the next showPlugin.
    if (_pluginWin) _pluginWin->hide();
}

bool PreviewWindows::pluginVisible() const { return _pluginWin && _pluginWin->isVisible(); }
QWidget* PreviewWindows::pluginWindow() const { return _pluginWin; }
ZULPanel* PreviewWindows::pluginPanel() const { return _pluginPanel; }

void PreviewWindows::followEngine() {
    if (!_pluginPanel) return;
    // Done for a hidden preview too, because its panel still points at the parameters of the
    // previous engine. The new engine must already be in place when this is called.
    _pluginPanel->setDesign(_session.designPtr(), &_r.engine()->params(), _r.host());
    fitPlugin();
}

void PreviewWindows::closeAll() {
    closeModule();
    // Deleted at once rather than through deleteLater, so the panel is gone before the caller lets
    // the live engine go. The guarded pointers to the window and its child panel then become null
    // by themselves.
    delete _pluginWin.data();
}

}  // namespace zul::designer
