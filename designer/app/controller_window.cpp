// The main window, its views in order, the panel's callbacks and the key handler.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/arrange_tools.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/app/qt_color.h"
#include "designer/app/ruler.h"
#include "designer/app/segmented.h"
#include "designer/app/slot_numbers.h"
#include "designer/app/view_kit.h"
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

QScrollArea* scrollArea(QWidget* parent, QWidget* document, int background, bool vertical, bool horizontal) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setWidget(document);
    document->setAutoFillBackground(false);  // the scroll view's own background shows through
    scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QPalette pal = scroll->palette();
    if (background >= 0) {
        const QColor colour(QRgb(0xFF000000u | static_cast<unsigned>(background)));
        pal.setColor(QPalette::Window, colour);
        scroll->setPalette(pal);
        scroll->viewport()->setAutoFillBackground(true);
        scroll->viewport()->setPalette(pal);
    } else {
        scroll->viewport()->setAutoFillBackground(false);
    }
    return scroll;
}

// The smallest root view: a 1024 × 640 window less the menu bar inside it.
constexpr int kMinRootWidth = 1024, kMinRootHeight = 600;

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
    // the layout holds; the root view may be made smaller, down to what a
    // 1024 × 640 window leaves it: the middle column narrows, the columns
    // scroll and the top bar's transport row takes its compact form.
    _root = new ZULRootView(window);
    _root->setMinimumSize(kMinRootWidth, kMinRootHeight);
    window->setCentralWidget(_root);
    const QPointer<ZULController> self(this);
    _root->onLayout = [self] {
        if (self) self->layoutViews();
    };
    _root->onKey = [self](QKeyEvent* e) { return self && self->handleKey(e); };

    _top = new ZULDrawView(_root);
    _top->draw = [self](zul::gfx::Context& ctx, zul::gfx::Rect bounds) {
        if (self) self->drawTop(ctx, bounds);
    };
    _top->click = [self](zul::gfx::Point p, QMouseEvent*) {
        if (self) self->topClick(p);
    };

    _palette = new ZULPaletteView();
    _palette->resize(290, 800);
    _palette->ctrl = this;
    _palette->onResize = [self] {
        if (self) self->layoutViews();
    };

    _search = new QLineEdit(_root);
    _search->setPlaceholderText(QStringLiteral("Search modules (comp, fuzz, reverb\u2026)"));
    _searchAct = std::make_unique<ZULAction>([self](QObject* sender) {
        if (auto* field = qobject_cast<QLineEdit*>(sender); self && field)
            self->filterPalette(field->text().toStdString());
    });
    connect(_search, &QLineEdit::textChanged, this, [this] { _searchAct->fire(_search); });

    _paletteScroll = scrollArea(_root, _palette, 0x1A1B1F, true, false);

    _chain = new ZULChainView();
    _chain->resize(1000, 150);
    _chain->ctrl = this;
    _chainScroll = scrollArea(_root, _chain, 0x121316, false, true);
    // The strip's heading is drawn at the visible left edge: a scroll repaints all of it.
    connect(_chainScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [self] {
        if (self && self->chainView()) self->chainView()->update();
    });

    _previewDoc = new ZULFlipView();
    _previewDoc->resize(800, 600);

    _panel = new ZULPanel(_previewDoc);
    _editor = std::make_unique<zul::arrange::PanelEditor>(*_panel);
    _panel->setSettings(_services.settings);
    _panel->resize(900, 400);
    _panel->setEditMode(true);
    _editor->onSelectSlot = [self](int slot) {
        if (!self) return;
        self->select(slot >= 0 ? app::rawFromUsable(self->design(), slot) : slot);
    };
    _editor->onRename = [self](std::string path, std::string text) {
        if (self) self->rename(path, text);
    };
    _panel->onResize = [self](zul::gfx::Size) {
        if (self) self->centerPreview();
    };
    _editor->onArrange = [self](int slot, std::string key, Json value) {
        if (self) self->arrange(slot, key, value);
    };
    _editor->onPickElement = [self](Json pick) {
        if (self) self->pickElement(pick);
    };
    _editor->onDropElement = [self](std::string category, std::string name, Json pick) {
        if (self) self->applyElement(category, name, pick);
    };
    _editor->onMoveMaster = [self](double x, double y) {
        if (self) self->change([&](Json& d) { d["stripLampPos"] = {{"x", x}, {"y", y}}; }, Refresh::None);
    };
    _panel->onZoomBy = [self](double factor, zul::gfx::Point at) {
        if (self) self->zoomBy(factor, at);
    };
    _editor->onMasterScale = [self](double scale) {
        if (self) self->change([&](Json& d) { d["stripLampScale"] = scale; }, Refresh::Inspector);
    };
    _editor->onGuidesChanged = [self](Json guides) {
        if (self) self->change([&](Json& d) { d["guides"] = guides; }, Refresh::None);
    };
    _editor->onImageMove = [self](int slot, double dx, double dy) {
        if (!self) return;
        // The panel counts usable slots; a module's picture is kept in its entry of "slots".
        const int code = slot >= 0 ? app::rawFromUsable(self->design(), slot) : slot;
        if (slot >= 0 && code < 0) return;
        self->setImagePos(code, std::string(), Json(), dx, dy);
    };
    _editor->onSelectionChanged = [self](Json picks) {
        if (!self) return;
        // The panel holds the selection and has set it already; a caller other
        // than the panel's own picking hands it over here.
        const Json sel = picks.is_array() ? picks : Json::array();
        self->setPicked(sel.size() == 1 ? sel[0] : Json());
        self->setSelection(sel);
        self->buildInspector();
    };
    _editor->onGroupChange = [self](Json deltas) {
        if (self) self->applyDeltas(deltas);
    };
    _editor->onDragDone = [self](Json picks) {
        if (self) self->arrangeTools().makeRoomFor(picks);
    };
    _editor->onMoveText = [self](int index, double x, double y) {
        if (!self) return;
        self->change(
            [&](Json& d) {
                if (!d.contains("texts") || !d["texts"].is_array()) return;
                Json& texts = d["texts"];
                if (index < 0 || static_cast<std::size_t>(index) >= texts.size() || !texts[index].is_object()) return;
                texts[index]["x"] = x;
                texts[index]["y"] = y;
            },
            Refresh::Inspector);
    };
    _editor->onGrow = [self](int slot, double growW, double growH) {
        if (!self) return;
        const int raw = app::rawFromUsable(self->design(), slot);
        if (raw < 0 || !std::isfinite(growW) || !std::isfinite(growH)) return;
        self->change(
            [&](Json& d) {
                Json& entry = d["slots"][static_cast<std::size_t>(raw)];
                entry["growW"] = std::round(growW);
                entry["growH"] = std::round(growH);
            },
            Refresh::Inspector);
    };

    _arrangeTools->setFixedGap(-1);

    _previewScroll = scrollArea(_root, _previewDoc, 0x121316, true, true);
    const auto rulers = [self] {
        if (self) self->updateRulers();
    };
    connect(_previewScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, rulers);
    connect(_previewScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, rulers);

    for (bool vertical : {false, true}) {
        auto* ruler = new ZULRuler(vertical, _root);
        ruler->panel = _panel;
        ruler->hide();
        ruler->onGuide = [self](zul::GuideKind kind, bool done, double pos) {
            if (self) self->rulerGuide(kind, pos, done);
        };
        (vertical ? _rulerV : _rulerH) = ruler;
    }

    _rulerCorner = new QWidget(_root);
    _rulerCorner->setAutoFillBackground(true);
    {
        QPalette pal = _rulerCorner->palette();
        pal.setColor(QPalette::Window, QColor::fromRgbF(0.105f, 0.105f, 0.105f));
        _rulerCorner->setPalette(pal);
    }
    _rulerCorner->hide();

    // The floating zoom bar.
    _zoomBar = new QWidget(_root);
    _zoomBar->setObjectName(QStringLiteral("zoomBar"));
    _zoomBar->setAttribute(Qt::WA_StyledBackground);
    _zoomBar->resize(176, 28);
    _zoomBar->setStyleSheet(QStringLiteral(
        "#zoomBar { background: rgba(20, 20, 20, 0.86); border: 1px solid rgba(255, 255, 255, 0.1); "
        "border-radius: 7px; }"));
    const auto zoomButton = [this](const QString& title, void (ZULController::*action)(), int x, int width) {
        auto* button = new QPushButton(title, _zoomBar);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(x, 2, width, 24);
        button->setFont(zul::gfx::toQt(app::uiFont("AvenirNext-DemiBold", title.size() == 1 ? 15 : 10.5)));
        button->setStyleSheet(QStringLiteral("QPushButton { color: #EAE4D8; border: none; background: transparent; }"));
        button->setToolTip(action == &ZULController::zoomFitMenu
                               ? QStringLiteral("Fit to window")
                               : QStringLiteral("Zoom (also: pinch, Ctrl-scroll, Ctrl+ / Ctrl\u2212)"));
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return button;
    };
    zoomButton(QStringLiteral("\u2212"), &ZULController::zoomOutMenu, 4, 28);
    _zoomBarLabel = new QLabel(QStringLiteral("100%"), _zoomBar);
    _zoomBarLabel->setGeometry(32, 6, 50, 16);
    _zoomBarLabel->setAlignment(Qt::AlignCenter);
    _zoomBarLabel->setFont(zul::gfx::toQt(zul::gfx::monospacedSystemFont(11, zul::gfx::Weight::Semibold)));
    _zoomBarLabel->setStyleSheet(QStringLiteral("color: #EAE4D8;"));
    _zoomBarLabel->setToolTip(QStringLiteral("100% = the size the plugin opens with in the DAW"));
    zoomButton(QStringLiteral("+"), &ZULController::zoomInMenu, 84, 28);
    zoomButton(QStringLiteral("FIT"), &ZULController::zoomFitMenu, 120, 50);

    // The inspector column.
    _inspector = new ZULFlipView(_root);
    _inspector->setAutoFillBackground(true);
    {
        QPalette pal = _inspector->palette();
        pal.setColor(QPalette::Window, qcolor(0x1A1B1F));
        _inspector->setPalette(pal);
    }
    _tabs = new ZULSegmented({"EDIT", "EXPORT", "PRESETS"}, _inspector);
    _tabs->onChange = [self](int segment) {
        if (self) self->tabChanged(segment);
    };
    _inspDoc = new ZULFlipView();
    _inspDoc->resize(340, 800);
    _inspScroll = scrollArea(_inspector, _inspDoc, -1, true, false);

    buildMenu();
    applyGridPrefs();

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
    _root->setFocus();
    layoutViews();
}

bool ZULController::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && _overlay) {
        showRecipes(false);  // the format chooser or the templates close; the design stays
        return true;
    }
    if (event->key() == Qt::Key_Space) {
        togglePlay();
        return true;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (_selected >= 0) {
            removeSlot(_selected);
            return true;
        }
        return false;
    }
    return false;
}
