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
#include "designer/app/ZULController.h"
#include "designer/app/main_views.h"
#include "designer/app/palette_view.h"
#include "designer/app/view_kit.h"
#include "platform/bundle/file_ops.h"
#include "platform/settings/settings.h"

namespace {

QRect screenArea(const QWidget* near) {
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
}

int rounded(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void ZULController::showModulePreview(const std::string& key) {
    const zul::ModuleType* type = zul::findModuleType(key);
    if (!type) return;
    const bool same = openModulePreviewKey() == key;
    closeModulePreview();
    if (same) return;

    // The user's design in every look key, with this one module in it.
    auto preview = std::make_shared<Json>(app::deepMutable(design()));
    (*preview)["slots"] = Json::array();
    if (std::optional<Json> slot = app::makeSlot(*preview, key)) (*preview)["slots"].push_back(std::move(*slot));
    if (zul::dstr(*preview, "layout", "") == "DEVICE") (*preview)["layout"] = "RACK";
    (*preview)["name"] = type->name;

    // Built, never prepared nor played: the panel shows the slot's defaults.
    auto engine = std::make_shared<zul::Engine>();
    engine->build(zul::chainFromDesign(*preview), zul::makeModule);
    auto host = std::make_shared<EngineHost>(engine);

    auto* window = new ZULToolWindow(_window);
    auto* panel = new ZULPanel(window);
    panel->setSettings(_services.settings);
    panel->setGeometry(0, 0, 400, 200);
    panel->setEditMode(false);
    panel->setDesign(preview, &engine->params(), host);
    const zul::gfx::Size base = panel->baseSize();
    if (base.w < 10 || base.h < 10) {
        delete window;
        return;
    }
    const QRect area = screenArea(_window);
    const double scale = std::min({(area.width() - 80) / base.w, (area.height() - 120) / base.h, 1.0});
    panel->setUiScale(scale);
    panel->setGeometry(0, 0, rounded(base.w * panel->uiScale()), rounded(base.h * panel->uiScale()));
    window->setFixedSize(panel->size());
    window->setWindowTitle(QString::fromStdString(type->name) + QStringLiteral(" \u2014 how it looks in your plugin (") +
                           QString::number(std::lround(panel->uiScale() * 100)) + QStringLiteral("%)"));

    _modPreviewHost = host;
    _modPreviewEngine = engine;
    _modPreviewWin = window;
    _modPreviewKey = key;
    const QPointer<ZULController> self(this);
    const QPointer<QWidget> asking(window);
    window->onClose = [self, asking] {
        // Cleared after the window has finished closing, and only for the
        // window that asked: a preview opened since stays.
        QMetaObject::invokeMethod(
            self.data(),
            [self, asking] {
                if (self && self->_modPreviewWin && self->_modPreviewWin == asking) self->closeModulePreview();
            },
            Qt::QueuedConnection);
    };

    const std::string png = settings().text("zulModPreviewPng", zul::Settings::Scope::CommandLine);
    if (!png.empty()) {
        // Encoded whole first: the file is replaced only once every byte is on disk.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!(panel->grab().toImage().save(&buffer, "PNG") && zul::bundle::writeFileAtomic(png, bytes)))
            std::fprintf(stderr, "KORVANDE: could not write the module preview %s\n", png.c_str());
    }

    window->move(area.center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    if (_views->paletteView()) _views->paletteView()->update();
}

std::string ZULController::openModulePreviewKey() const {
    return _modPreviewWin && _modPreviewWin->isVisible() ? _modPreviewKey : std::string();
}

void ZULController::closeModulePreview() {
    if (_modPreviewWin) {
        if (auto* window = dynamic_cast<ZULToolWindow*>(_modPreviewWin.data())) window->onClose = nullptr;
        _modPreviewWin->hide();
        _modPreviewWin->deleteLater();
    }
    _modPreviewWin = nullptr;
    _modPreviewHost.reset();
    _modPreviewEngine.reset();
    _modPreviewKey.clear();
    if (_views->paletteView()) _views->paletteView()->update();
}

void ZULController::showPluginPreview() {
    if (!_engine) return;
    if (!_pvWin) {
        auto* window = new ZULToolWindow(_window);
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, QColor(30, 30, 32));
        window->setPalette(pal);
        window->resize(900, 500);
        auto* panel = new ZULPanel(window);
        panel->setSettings(_services.settings);
        panel->setGeometry(0, 0, 900, 400);
        panel->setEditMode(false);
        const QPointer<ZULController> self(this);
        panel->onResize = [self](zul::gfx::Size) {
            if (self) self->fitPluginPreview();
        };
        panel->setDesign(_session->designPtr(), &_engine->params(), _host);
        _pvWin = window;
        _pvPanel = panel;
    }
    double scale = zul::dnum(design(), "scale", 1);
    if (!std::isfinite(scale)) scale = 1;
    _pvPanel->setUiScale(std::clamp(scale, 0.6, 2.0));
    fitPluginPreview();
    _pvWin->move(screenArea(_window).center() - _pvWin->rect().center());
    _pvWin->show();
    _pvWin->raise();
    _pvWin->activateWindow();
    if (_views->topBar()) _views->topBar()->update();
}

void ZULController::fitPluginPreview() {
    if (!_pvWin || !_pvPanel) return;
    const zul::gfx::Size base = _pvPanel->baseSize();
    if (base.w < 10) return;
    const QRect area = screenArea(_pvWin);
    const double fit = std::min((area.width() - 40) / base.w, (area.height() - 120) / base.h);
    if (_pvPanel->uiScale() > fit) _pvPanel->setUiScale(std::max(fit, 0.3));
    _pvWin->setWindowTitle(QString::fromStdString(zul::dstr(design(), "brand", "KORVANDE")) + QStringLiteral(" \u2014 ") +
                           QString::fromStdString(zul::dstr(design(), "name", "MY EFFECT")));
    const QSize size(rounded(base.w * _pvPanel->uiScale()), rounded(base.h * _pvPanel->uiScale()));
    _pvWin->setFixedSize(size);  // the top-left corner stays
    _pvPanel->setGeometry(0, 0, size.width(), size.height());
    _pvWin->update();
}

bool ZULController::pluginPreviewVisible() const { return _pvWin && _pvWin->isVisible(); }
