#include "designer/template/lv2ui_view.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "core/document/design_io.h"
#include "core/document/design_keys.h"
#include "core/engine/chain_setup.h"
#include "core/engine/engine.h"
#include "core/modules/factories.h"
#include "core/panel/ZULPanel.h"
#include "designer/template/lv2ui_app.h"
#include "designer/template/lv2ui_x11.h"

namespace zul::plugin {

namespace fs = std::filesystem;
using Panel = ZULPanel;

namespace {

// The key of the zoom picked in the size box among the panel's choices, and
// the range of a kept zoom that is taken (the size box's steps).
constexpr const char* kZoomChoice = "zoom";
constexpr double kLargestZoomChoice = 1.5;

// The frame's background, where the panel leaves some of it bare.
const QColor kFrameBackground(30, 30, 32);

}  // namespace

std::unique_ptr<Lv2PanelUi> Lv2PanelUi::open(const fs::path& bundlePath, Lv2UiLink link, Lv2UiFeatures features,
                                             std::string& error) {
    std::optional<Json> loaded = loadDesign(designOfUiBundle(bundlePath));
    if (!loaded) {
        error = "cannot read the design " + designOfUiBundle(bundlePath).string();
        return nullptr;
    }
    if (!lv2ui::ensureApplication()) {
        error = "no Qt widget application can run here (no X display reachable)";
        return nullptr;
    }

    // The flat list and presets of the engine the audio side builds from the
    // same design; this engine is only built, never prepared or run.
    Engine engine;
    engine.build(chainFromDesign(*loaded), makeModule);
    std::vector<FlatParam> params = engine.params();
    std::vector<PresetRow> presets = presetsFromDesign(*loaded, params);
    PortMap ports = portMapOf(*loaded, params);

    std::unique_ptr<Lv2PanelUi> ui(new Lv2PanelUi);
    ui->design_ = std::make_shared<const Json>(std::move(*loaded));
    ui->host_ = std::make_shared<Lv2PanelHost>(std::move(params), std::move(presets), link, std::move(ports));
    ui->resize_ = std::move(features.resize);
    ui->parentWindow_ = features.parentWindow;
    const std::uintptr_t parentWindow = features.parentWindow;
    Lv2PanelUi* self = ui.get();

    // What is no port goes to the plug-in, which keeps it in the host's session.
    ui->state_ = std::make_unique<Lv2StateLink>(features.map, link);
    ui->choices_.send = [self](const std::string& text) {
        self->zoomChoice_ = self->choices_.number(kZoomChoice);
        self->state_->setPanel(text);
    };
    ui->host_->onPresetInEffect = [self](const std::string& name) { self->state_->setPreset(name); };

    auto* frame = new QScrollArea;
    ui->frame_ = frame;
    frame->setObjectName(QStringLiteral("zul-lv2ui-frame"));
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setWidgetResizable(false);
    frame->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, kFrameBackground);
    frame->setPalette(palette);
    frame->setBackgroundRole(QPalette::Window);
    frame->viewport()->setBackgroundRole(QPalette::Window);
    // Hosts read the size a UI would have from its base size; none is held to
    // a smallest size, so that a host's window that stays smaller cuts the
    // frame (which then scrolls) rather than pushing it out of view.
    frame->setSizeIncrement(1, 1);

    // As the designer's plug-in preview opens it: run mode, the design's zoom
    // (or the one the user picked for this instance), fitted to the screen.
    auto* panel = new Panel;
    ui->panel_ = panel;
    panel->setObjectName(QStringLiteral("zul-panel"));
    panel->setEditMode(false);
    panel->setDesign(ui->design_, &ui->host_->params(), ui->host_);
    panel->setChoices(&ui->choices_);
    panel->setScaleKey(kZoomChoice);
    frame->setWidget(panel);
    panel->onResize = [self](gfx::Size) { self->panelResized(); };

    if (parentWindow != 0) {
        frame->setWindowFlags(Qt::FramelessWindowHint);
        frame->winId();  // the native window, made now so that it can be parented
        ui->parent_ = QWindow::fromWinId(static_cast<WId>(parentWindow));
        if (ui->parent_ && frame->windowHandle()) {
            frame->windowHandle()->setParent(ui->parent_);
            frame->windowHandle()->setPosition(0, 0);
        }
    }
    ui->setZoom(ui::fittedZoom(panel->baseSize(), ui->room(), previewScaleOf(*ui->design_)));
    ui->panelResized();  // the zoom may have been the panel's already
    // While the host wraps the frame, the size it opens at is its smallest
    // too: jalv.qt5's wrapper reads that once and opens its window to hold
    // it (it would open at most two thirds of the screen high otherwise).
    // The first idle call lets go, so that a host whose window stays smaller
    // than a size picked later cuts the frame rather than pushes it away.
    frame->setMinimumSize(ui->wanted_.w, ui->wanted_.h);
    frame->show();
    return ui;
}

Lv2PanelUi::~Lv2PanelUi() {
    // The frame's window first: it is a child of the wrapped host window,
    // which deletes its children.
    delete frame_.data();
    delete parent_;
    lv2ui::pumpEvents();  // deferred deletions of what the panel left (pop-up menus)
}

std::uintptr_t Lv2PanelUi::nativeWindow() const {
    return frame_ ? static_cast<std::uintptr_t>(frame_->winId()) : 0;
}

QWidget* Lv2PanelUi::frame() const {
    return frame_.data();
}

QWidget* Lv2PanelUi::view() const {
    return panel_.data();
}

ui::Pixels Lv2PanelUi::room() const {
    // The screen the host's window is on (where it is yet to be placed: the
    // one the host would place it on, or the first).
    QScreen* screen = nullptr;
    if (const std::optional<QPoint> origin = lv2ui::windowOrigin(parentWindow_))
        screen = QGuiApplication::screenAt(*origin);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QSize available = screen->availableGeometry().size();
    return ui::roomOnScreen({available.width(), available.height()});
}

void Lv2PanelUi::setZoom(double zoom) {
    if (panel_) panel_->setUiScale(zoom);
}

void Lv2PanelUi::panelResized() {
    if (!frame_ || !panel_) return;
    const int bar = frame_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, frame_);
    wanted_ = ui::frameFor({panel_->width(), panel_->height()}, room(), bar).size;
    frame_->setBaseSize(wanted_.w, wanted_.h);
    frame_->resize(wanted_.w, wanted_.h);
    idlesSinceAsked_ = 0;
    if (resize_) resize_(wanted_.w, wanted_.h);
}

void Lv2PanelUi::keepInsideHost() {
    if (!frame_) return;
    ui::Pixels size = wanted_;
    if (idlesSinceAsked_ >= kIdlesToFollow) {
        // Asking the X server costs a few round trips: a few times a second will do.
        if (++idlesSinceLooked_ < kIdlesBetweenLooks) return;
        idlesSinceLooked_ = 0;
        // The frame takes the host's window whole: cut where the window is
        // smaller, and where it is larger the frame's background covers what
        // the panel does not, which would keep the pixels of an earlier, larger
        // panel otherwise.
        if (const std::optional<ui::Pixels> shown = lv2ui::shownSize(parentWindow_, ancestry_)) {
            size.w = std::max(shown->w, 1);
            size.h = std::max(shown->h, 1);
        }
    }
    if (frame_->size() != QSize(size.w, size.h)) frame_->resize(size.w, size.h);
    // The window's own position in the host's: the widget's would count the
    // host's windows around it as a frame of ours.
    QWindow* window = frame_->windowHandle();
    if (parentWindow_ != 0 && window != nullptr && window->position() != QPoint(0, 0)) window->setPosition(0, 0);
}

void Lv2PanelUi::choicesReported() {
    if (!panel_) return;
    const std::optional<double> zoom = choices_.number(kZoomChoice);
    if (zoom != zoomChoice_) {
        zoomChoice_ = zoom;
        // The size the user picked, as picked: where the screen holds less
        // of the panel at it, the frame scrolls the rest.
        if (zoom && *zoom >= ui::kSmallestZoom && *zoom <= kLargestZoomChoice) setZoom(*zoom);
    }
    panel_->choicesChanged();
}

void Lv2PanelUi::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer) {
    const std::optional<Lv2StateLink::Report> report = state_->read(port, size, protocol, buffer);
    if (!report) return host_->portEvent(port, size, protocol, buffer);
    if (report->property == Lv2StateLink::Report::Property::Preset) return host_->presetReported(report->value);
    if (choices_.adopt(report->value)) choicesReported();
}

void Lv2PanelUi::idle() {
    if (!asked_) {
        asked_ = true;
        if (frame_) frame_->setMinimumSize(0, 0);
        state_->askAll();
    }
    lv2ui::pumpEvents();
    host_->settle();
    if (idlesSinceAsked_ < kIdlesToFollow) ++idlesSinceAsked_;
    if (parentWindow_ != 0) keepInsideHost();
}

}  // namespace zul::plugin
