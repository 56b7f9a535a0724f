#include "designer/template/lv2ui_view.h"

#include <QWidget>
#include <QWindow>
#include <cmath>

#include "core/document/design_io.h"
#include "core/document/design_keys.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/modules/factories.h"
#include "core/panel/ZULPanel.h"
#include "platform/settings/settings.h"
#include "designer/template/lv2ui_app.h"
#include "platform/settings/settings.h"

namespace zul::plugin {

namespace fs = std::filesystem;
using Panel = ZULPanel;

namespace {

// The zoom a plug-in's panel opens at: the one last chosen in its size box
// (the panel stores it under this key in our settings, one per plug-in URI,
// so that every host and every instance shares it; the host's state is out
// of a UI's reach), else the design's. A stored value outside the size box's
// range (0.75 to 1.5) is not ours to trust and is passed over.
std::string zoomKeyOf(const Json& design) { return "lv2uiZoom " + pluginUriOfDesign(design); }

double openingZoom(const Json& design) {
    const double remembered = Settings::standard().number(zoomKeyOf(design), 0.0);
    return remembered >= 0.75 && remembered <= 1.5 ? remembered : previewScaleOf(design);
}

}  // namespace

std::unique_ptr<Lv2PanelUi> Lv2PanelUi::open(const fs::path& bundlePath, Lv2UiLink link,
                                             std::uintptr_t parentWindow, Resize resize, std::string& error) {
    std::optional<Json> loaded = loadDesign(designOfUiBundle(bundlePath));
    if (!loaded) {
        error = "cannot read the design " + designOfUiBundle(bundlePath).string();
        return nullptr;
    }
    if (!lv2ui::ensureApplication()) {
        error = "no Qt widget application can run here (no X display reachable)";
        return nullptr;
    }
    const auto design = std::make_shared<const Json>(std::move(*loaded));

    // The flat list and presets of the engine the audio side builds from the
    // same design; this engine is only built, never prepared or run.
    Engine engine;
    engine.build(chainFromDesign(*design), makeModule);
    std::vector<FlatParam> params = engine.params();
    std::vector<PresetRow> presets = presetsFromDesign(*design, params);

    std::unique_ptr<Lv2PanelUi> ui(new Lv2PanelUi);
    ui->host_ = std::make_shared<Lv2PanelHost>(std::move(params), std::move(presets), link);
    ui->resize_ = std::move(resize);

    // As the designer's plug-in preview opens it: run mode, the design's zoom
    // (or the one last chosen for this plug-in).
    auto* panel = new Panel(nullptr);
    ui->panel_ = panel;
    panel->setSettings(&zul::Settings::standard());  // the FET meter switch is kept as the designer keeps it
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    panel->setEditMode(false);
    panel->setDesign(design, &ui->host_->params(), ui->host_);
    panel->setScaleKey(zoomKeyOf(*design));
    panel->setUiScale(openingZoom(*design));
    panel->setFixedSize(panel->size());
    Lv2PanelUi* self = ui.get();
    panel->onResize = [self](zul::gfx::Size size) {
        const int w = static_cast<int>(size.w), h = static_cast<int>(size.h);
        if (self->panel_) self->panel_->setFixedSize(w, h);
        if (self->resize_) self->resize_(w, h);
    };

    if (parentWindow != 0) {
        panel->setWindowFlags(Qt::FramelessWindowHint);
        panel->winId();  // the native window, made now so that it can be parented
        ui->parent_ = QWindow::fromWinId(static_cast<WId>(parentWindow));
        if (ui->parent_ && panel->windowHandle()) panel->windowHandle()->setParent(ui->parent_);
        panel->move(0, 0);
    }
    panel->show();
    if (ui->resize_) ui->resize_(panel->width(), panel->height());
    return ui;
}

Lv2PanelUi::~Lv2PanelUi() {
    // The panel's window first: it is a child of the wrapped host window,
    // which deletes its children.
    delete panel_.data();
    delete parent_;
    lv2ui::pumpEvents();  // deferred deletions of what the panel left (pop-up menus)
}

std::uintptr_t Lv2PanelUi::nativeWindow() const {
    return panel_ ? static_cast<std::uintptr_t>(panel_->winId()) : 0;
}

void Lv2PanelUi::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer) {
    host_->portEvent(port, size, protocol, buffer);
}

void Lv2PanelUi::idle() {
    lv2ui::pumpEvents();
}

}  // namespace zul::plugin
