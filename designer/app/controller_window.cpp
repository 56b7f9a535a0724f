// The main window, its size and frame, and the key handler; the views in it are zul::designer::MainViews.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "designer/app/chain_commands.h"
#include "designer/app/ZULController.h"
#include "designer/app/main_menu.h"
#include "designer/app/start_screens.h"
#include "designer/app/transport.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/app/main_views.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/kit/view_kit.h"
#include "platform/settings/settings.h"

namespace {

// The main window hands its close to the controller, which writes the autosave and quits.
class ZULMainWindow : public QMainWindow {
public:
    explicit ZULMainWindow(ZULController* ctrl) : ctrl_(ctrl) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        if (ctrl_) {
            if (!ctrl_->windowShouldClose()) {
                event->ignore();
                return;
            }
            if (!ctrl_->unattended())
                ctrl_->settings().setText("ZULMakerMain", saveGeometry().toBase64().toStdString());
        }
        event->accept();
    }

private:
    QPointer<ZULController> ctrl_;
};

constexpr int kMinRootWidth = zul::designer::MainViews::kMinRootWidth, kMinRootHeight = zul::designer::MainViews::kMinRootHeight;

}  // namespace

void ZULController::buildWindow() {
    // 1. The window: at most 1500 × 940, 40 points inside the screen, never
    // under 1180 × 760 on a screen with room for it; on a smaller screen (a
    // laptop's 1366 × 768) as large as it allows, down to the smallest window.
    double w = 1500, h = 940, minW = 1180, minH = 760;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        w = std::min(visible.width() - 40.0, 1500.0);
        h = std::min(visible.height() - 40.0, 940.0);
        // A screen smaller than the smallest window (the offscreen platform's
        // 800 × 800) gets the layout's own size.
        const bool small = visible.width() < 1180 + 40 || visible.height() < 760 + 40;
        if (small && visible.width() >= kMinRootWidth && visible.height() >= kMinRootHeight + 40) {
            minW = kMinRootWidth;
            minH = kMinRootHeight;
        }
    }
    auto* window = new ZULMainWindow(this);
    _window = window;
    window->setWindowTitle(QStringLiteral("KORVANDE | LV2 Plug-in Maker"));

    // 2. The window opens at least 1180 × 760 (below), where every number of
    // the layout holds; its root view may be made smaller (MainViews).
    views().build(window);
    // The palette and the chain strip read and ask through StripRequests.
    views().paletteView()->attach(*this);
    views().chainView()->attach(*this);
    arrangeTools().setFixedGap(-1);

    menu().build();
    views().applyGridPrefs();

    // The frame of the last session, unless this run is unattended (its snapshots keep their size).
    const std::string geometry = unattended() ? std::string() : settings().text("ZULMakerMain");
    if (geometry.empty() || !window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)))) {
        window->resize(static_cast<int>(std::max(w, minW)),
                       static_cast<int>(std::max(h, minH)) + window->menuBar()->sizeHint().height());
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window->move(screen->availableGeometry().center() - window->rect().center());
    }
    window->show();
    window->activateWindow();
    views().rootView()->setFocus();
    views().layout();
}

bool ZULController::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && startScreens().overlay()) {
        startScreens().showRecipes(false);  // the format chooser or the templates close; the design stays
        return true;
    }
    if (event->key() == Qt::Key_Space) {
        transport().togglePlay();
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (_selected >= 0) {
            chain().removeSlot(_selected);
            return true;
        }
        return false;
    }
    return false;
}

void ZULController::returnFocus() {
    if (!_window || !views().rootView() || !_window->isVisible()) return;
    _window->activateWindow();
    views().rootView()->setFocus(Qt::OtherFocusReason);
}
