// The main window's lasting views: building and wiring them, their layout,
// the preview's fit and chosen zoom, and its centring.
#include "designer/app/chain_commands.h"
#include "designer/app/picture_commands.h"
#include "designer/arrange/element_library.h"
#include "designer/app/main_views.h"
#include "designer/app/start_screens.h"
#include "designer/app/top_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "designer/app/overlays.h"
#include "designer/app/closeup.h"
#include "designer/arrange/arrange_commands.h"
#include "designer/arrange/arrange_tools.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/kit/qt_color.h"
#include "designer/app/ruler.h"
#include "designer/kit/segmented.h"
#include "designer/kit/slot_numbers.h"
#include "designer/app/services.h"
#include "designer/kit/view_kit.h"
#include "designer/session/design_session.h"
#include "designer/app/wheel_routes.h"
#include "designer/panel_editor/panel_editor.h"

namespace zul::designer {

namespace {

using Json = zul::Json;

// Each of the four numbers is rounded on its own, and a negative extent becomes 0 while its
// position stands: a width of -60 gives an empty rectangle at x. layout() relies on this where it
// subtracts fixed margins from the root view's size.
QRect rect(double x, double y, double w, double h) {
    return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                 static_cast<int>(std::lround(std::max(0.0, w))), static_cast<int>(std::lround(std::max(0.0, h))));
}

// The band of the preview's height that a fitted panel leaves to the zoom
// bar: the bar stands 42 above the bottom edge, so a centred panel clears it
// with 20 + 52 / 2 = 46 below it.
constexpr double kZoomBarBand = 52;

// `background` is a 0xRRGGBB colour; a negative one leaves the viewport unpainted, so that the
// parent shows through. The scroll area becomes the owner of `document`, which is why callers make
// theirs without a parent.
QScrollArea* scrollArea(QWidget* parent, QWidget* document, int background, bool vertical, bool horizontal) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The document keeps the size that layout() and centerPreview() give it. A resizable one would
    // be stretched to the viewport by Qt.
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

}  // namespace

// Only keeps the references, so all three objects must outlive this one. The collaborators behind
// `requests` are made after the views; they are therefore asked for at each use and not stored
// here.
MainViews::MainViews(Requests& requests, const DesignSession& session, const Services& services)
    : _r(requests), _session(session), _services(services) {}

// Defined here because the header only declares ZULAction and PanelEditor, and the unique_ptr
// members need the complete types to delete them.
MainViews::~MainViews() = default;

// Call this once before anything else: the views are null until then. The root view comes first as
// the parent of the others, and the preview's parts before the code that reads them.
void MainViews::build(QMainWindow* window) {
    // The root view may be made smaller than the window opens, down to what a
    // 1024 × 640 window leaves it: the middle column narrows, the columns
    // scroll and the top bar's transport row takes its compact form.
    _root = new ZULRootView(window);
    _root->setMinimumSize(kMinRootWidth, kMinRootHeight);
    window->setCentralWidget(_root);
    // The window owns the root view, so views can outlive this object and still call back. The
    // QPointer turns null when this object is destroyed, and the callbacks test it before they
    // touch a member.
    const QPointer<MainViews> self(this);
    _root->onLayout = [this, self] {
        if (self) layout();
    };
    _root->onKey = [this, self](QKeyEvent* e) { return self && _r.handleKey(e); };

    _top = new ZULDrawView(_root);
    _top->draw = [this, self](zul::gfx::Context& ctx, zul::gfx::Rect bounds) {
        if (self) _r.topBar().draw(ctx, bounds);
    };
    _top->click = [this, self](zul::gfx::Point p, QMouseEvent*) {
        if (self) _r.topBar().click(p);
    };

    _palette = new ZULPaletteView();
    // Sized before onResize is set, so that this first resize cannot reach layout() while the
    // views made further down are still null.
    _palette->resize(290, 800);
    _palette->onResize = [this, self] {
        if (self) layout();
    };

    _search = new QLineEdit(_root);
    _search->setPlaceholderText(QStringLiteral("Search modules (comp, fuzz, reverb\u2026)"));
    // The action reads the text from the sender that fire() passes, not from the signal's
    // argument; a sender that is no line edit is ignored.
    _searchAct = std::make_unique<ZULAction>([this, self](QObject* sender) {
        if (auto* field = qobject_cast<QLineEdit*>(sender); self && field)
            self->filterPalette(field->text().toStdString());
    });
    // With `this` as the context object, Qt drops the connection when this object goes, so the
    // lambda needs no check of its own.
    connect(_search, &QLineEdit::textChanged, this, [this] { _searchAct->fire(_search); });

    _paletteScroll = scrollArea(_root, _palette, 0x1A1B1F, true, false);

    _chain = new ZULChainView();
    _chain->resize(1000, 150);
    _chainScroll = scrollArea(_root, _chain, 0x121316, false, true);
    // The strip's heading is drawn at the visible left edge: a scroll repaints all of it.
    connect(_chainScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { _chain->update(); });

    buildPreview();
    buildZoomBar();
    buildInspectorColumn();
    new WheelRoutes(*this);
}

// Makes the panel, attaches the editor to it and turns the editor's callbacks into requests.
// Changes to the design go through _r.change(), as functions that edit the JSON they are handed,
// together with what must be refreshed afterwards; the session is only read here.
void MainViews::buildPreview() {
    const QPointer<MainViews> self(this);
    _previewDoc = new ZULFlipView();
    _previewDoc->resize(800, 600);

    _panel = new ZULPanel(_previewDoc);
    _editor = std::make_unique<designer::PanelEditor>(*_panel);
    _panel->setSettings(_services.settings);
    _panel->setSmallestUiScale(kSmallestFit);
    _panel->setClock(_services.uptime);
    _panel->resize(900, 400);
    _panel->setEditMode(true);
    _editor->onSelectSlot = [this, self](int slot) {
        if (!self) return;
        // The editor reports usable slots, while the controller selects by index into the design's
        // "slots". A negative number stands for no module slot and is passed on unconverted.
        _r.select(slot >= 0 ? designer::rawFromUsable(_session.design(), slot) : slot);
    };
    _editor->onRename = [this, self](std::string path, std::string text) {
        if (self) _r.arrangeCommands().rename(path, text);
    };
    // Set after the panel's first resize, because centerPreview() reads _previewScroll, which is
    // made only near the end of this function. Later size changes must come through here, since
    // the document's size is derived from the panel's.
    _panel->onResize = [this, self](zul::gfx::Size) {
        if (self) centerPreview();
    };
    _editor->onArrange = [this, self](int slot, std::string key, Json value) {
        if (self) _r.arrangeCommands().arrange(slot, key, value);
    };
    _editor->onPickElement = [this, self](Json pick) {
        if (self) _r.pickElement(pick);
    };
    _editor->onDropElement = [this, self](std::string category, std::string name, Json pick) {
        if (self) _r.elementLibrary().apply(category, name, pick);
    };
    _editor->onMoveMaster = [this, self](double x, double y) {
        if (self) _r.change([&](Json& d) { d["stripLampPos"] = {{"x", x}, {"y", y}}; }, Refresh::None);
    };
    _panel->onZoomBy = [this, self](double factor, zul::gfx::Point at) {
        if (self) zoomBy(factor, at);
    };
    _editor->onMasterScale = [this, self](double scale) {
        if (self) _r.change([&](Json& d) { d["stripLampScale"] = scale; }, Refresh::Inspector);
    };
    _editor->onGuidesChanged = [this, self](Json guides) {
        if (self) _r.change([&](Json& d) { d["guides"] = guides; }, Refresh::None);
    };
    _editor->onImageMove = [this, self](int slot, double dx, double dy) {
        if (!self) return;
        // The panel counts usable slots; a module's picture is kept in its entry of "slots".
        const int code = slot >= 0 ? designer::rawFromUsable(_session.design(), slot) : slot;
        // Two kinds of negative number meet here: a negative `slot` goes on as it is, but a module
        // slot without an entry in "slots" has nowhere to keep a position and is dropped.
        if (slot >= 0 && code < 0) return;
        _r.pictures().setImagePos(code, std::string(), Json(), dx, dy);
    };
    _editor->onSelectionChanged = [this, self](Json picks) {
        if (!self) return;
        // The panel holds the selection and has set it already; a caller other
        // than the panel's own picking hands it over here.
        const Json sel = picks.is_array() ? picks : Json::array();
        // Only a selection of exactly one element counts as the picked one; none or several give a
        // null pick. The inspector is built last, after both the pick and the selection have been
        // handed over.
        _r.setPicked(sel.size() == 1 ? sel[0] : Json());
        _r.setSelection(sel);
        _r.buildInspector();
    };
    _editor->onGroupChange = [this, self](Json deltas) {
        if (self) _r.arrangeCommands().applyDeltas(deltas);
    };
    _editor->onDragDone = [this, self](Json picks) {
        if (self) _r.arrangeTools().makeRoomFor(picks);
    };
    _editor->onMoveText = [this, self](int index, double x, double y) {
        if (!self) return;
        _r.change(
            [&](Json& d) {
                // Checked inside the edit, against the design that is being changed: the index
                // must still name an object in "texts", or the design stays as it is.
                if (!d.contains("texts") || !d["texts"].is_array()) return;
                Json& texts = d["texts"];
                if (index < 0 || static_cast<std::size_t>(index) >= texts.size() || !texts[index].is_object()) return;
                texts[index]["x"] = x;
                texts[index]["y"] = y;
            },
            Refresh::Inspector);
    };
    _editor->onGrow = [this, self](int slot, double growW, double growH) {
        if (!self) return;
        const int raw = designer::rawFromUsable(_session.design(), slot);
        // JSON has no infinity or NaN, so such a growth is refused before it reaches the design. A
        // finite one is stored rounded to a whole number: 12.6 becomes 13.
        if (raw < 0 || !std::isfinite(growW) || !std::isfinite(growH)) return;
        _r.change(
            [&](Json& d) {
                Json& entry = d["slots"][static_cast<std::size_t>(raw)];
                entry["growW"] = std::round(growW);
                entry["growH"] = std::round(growH);
            },
            Refresh::Inspector);
    };

    _previewScroll = scrollArea(_root, _previewDoc, 0x121316, true, true);
    // The rulers are children of the root view and do not move with the document, so each scroll
    // has to repaint them.
    connect(_previewScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateRulers(); });
    connect(_previewScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateRulers(); });

    // Makes the horizontal ruler first, then the vertical one. Both start hidden, and layout()
    // shows them while the panel is in arrange mode.
    for (bool vertical : {false, true}) {
        auto* ruler = new ZULRuler(vertical, _root);
        ruler->panel = _panel;
        ruler->hide();
        ruler->onGuide = [this, self](zul::GuideKind kind, bool done, double pos) {
            // The ruler reports `done` before the position, but rulerGuide() takes the position
            // first.
            if (self) _r.arrangeCommands().rulerGuide(kind, pos, done);
        };
        (vertical ? _rulerV : _rulerH) = ruler;
    }

    _rulerCorner = new QWidget(_root);
    _rulerCorner->setAutoFillBackground(true);
    QPalette pal = _rulerCorner->palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(0.105f, 0.105f, 0.105f));
    _rulerCorner->setPalette(pal);
    _rulerCorner->hide();
}

// Everything in the bar has a fixed place in its 176 points: minus from 4 to 32, the label to 82,
// plus from 84 to 112 and FIT from 120 to 170.
void MainViews::buildZoomBar() {
    _zoomBar = new QWidget(_root);
    _zoomBar->setObjectName(QStringLiteral("zoomBar"));
    _zoomBar->setAttribute(Qt::WA_StyledBackground);
    _zoomBar->resize(176, 28);
    // The rule names the bar by its object name. Without that selector the border and the fill
    // would also apply to the label and the buttons inside.
    _zoomBar->setStyleSheet(QStringLiteral(
        "#zoomBar { background: rgba(20, 20, 20, 0.86); border: 1px solid rgba(255, 255, 255, 0.1); "
        "border-radius: 7px; }"));
    // `action` is the member function to run on a click, and it also decides the tooltip: zoomFit
    // has its own, the two steps share one.
    const auto zoomButton = [this](const QString& title, void (MainViews::*action)(), int x, int width) {
        auto* button = new QPushButton(title, _zoomBar);
        button->setFlat(true);
        // A click on the bar leaves the keyboard focus where it was, for instance in the search
        // field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(x, 2, width, 24);
        button->setFont(zul::gfx::toQt(designer::uiFont("AvenirNext-DemiBold", title.size() == 1 ? 15 : 10.5)));
        button->setStyleSheet(QStringLiteral("QPushButton { color: #EAE4D8; border: none; background: transparent; }"));
        button->setToolTip(action == &MainViews::zoomFit
                               ? QStringLiteral("Fit to window")
                               : QStringLiteral("Zoom (also: pinch, Ctrl-scroll, Ctrl+ / Ctrl\u2212)"));
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return button;
    };
    zoomButton(QStringLiteral("\u2212"), &MainViews::zoomOut, 4, 28);
    _zoomBarLabel = new QLabel(QStringLiteral("100%"), _zoomBar);
    _zoomBarLabel->setGeometry(32, 6, 50, 16);
    _zoomBarLabel->setAlignment(Qt::AlignCenter);
    _zoomBarLabel->setFont(zul::gfx::toQt(zul::gfx::monospacedSystemFont(11, zul::gfx::Weight::Semibold)));
    _zoomBarLabel->setStyleSheet(QStringLiteral("color: #EAE4D8;"));
    _zoomBarLabel->setToolTip(QStringLiteral("100% = the size the plugin opens with in the DAW"));
    zoomButton(QStringLiteral("+"), &MainViews::zoomIn, 84, 28);
    zoomButton(QStringLiteral("FIT"), &MainViews::zoomFit, 120, 50);
}

// The tabs belong to the column itself and stay in place; only _inspDoc scrolls beneath them. Its
// scroll area gets -1 as background, so the column's own colour shows behind the document.
void MainViews::buildInspectorColumn() {
    const QPointer<MainViews> self(this);
    _inspector = new ZULFlipView(_root);
    _inspector->setAutoFillBackground(true);
    QPalette pal = _inspector->palette();
    pal.setColor(QPalette::Window, qcolor(0x1A1B1F));
    _inspector->setPalette(pal);
    _tabs = new ZULSegmented({"EDIT", "EXPORT", "PRESETS"}, _inspector);
    _tabs->onChange = [this, self](int segment) {
        if (self) _r.tabChanged(segment);
    };
    _inspDoc = new ZULFlipView();
    _inspDoc->resize(340, 800);
    _inspScroll = scrollArea(_inspector, _inspDoc, -1, true, false);
}

// Does nothing before build(). The order matters: the preview's geometry must be set before
// fitPreview() measures its viewport, and the panel must be placed before the hint is put in the
// gap beside it.
void MainViews::layout() {
    if (!_root) return;
    const double W = _root->width(), H = _root->height();
    // The middle column is what the palette's 300 and the inspector's 360 leave: at the smallest
    // root width of 1024 it is 364 wide.
    const double C = W - 660;
    const bool arranging = _panel && _panel->arrangeMode();
    // The rulers' thickness. In arrange mode the preview gives up this much at its top and left;
    // otherwise the rulers shrink to nothing.
    const double R = arranging ? 20 : 0;

    _top->setGeometry(rect(0, 0, W, 92));
    // The title is made by the first layout and reused by later ones. As it is held weakly, a
    // deleted title would be made anew here.
    if (!_palTitle) {
        auto* title = new QLabel(QStringLiteral("DSP MODULES"), _root);
        QFont font = zul::gfx::toQt(designer::uiFont("AvenirNext-DemiBold", 11));
        font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        title->setFont(font);
        title->setStyleSheet(QStringLiteral("color: #F0B04A;"));
        title->show();
        _palTitle = title;
    }
    _palTitle->setGeometry(rect(16, 102, 268, 16));
    _search->setGeometry(rect(12, 124, 276, 26));
    _paletteScroll->setGeometry(rect(0, 158, 300, H - 158));
    _palette->resize(300, 1);  // the width first: the cards' layout depends on it
    _palette->resize(300, static_cast<int>(std::lround(std::max(H - 136, _palette->contentHeight()))));
    _palette->update();

    _inspector->setGeometry(rect(W - 360, 92, 360, H - 92));
    _tabs->setGeometry(rect(16, 14, 328, 26));
    _inspScroll->setGeometry(rect(0, 50, 360, H - 142));

    _chainScroll->setGeometry(rect(300, 92, C, 156));
    // The strip is never narrower than its column: in a column of 364, content of 200 gives 364,
    // while content of 1000 keeps its width and scrolls.
    _chain->resize(static_cast<int>(std::lround(std::max(C, _chain->contentWidth()))), 156);

    // 248 is the top bar's 92 plus the chain's 156. In a root view of 1024 × 600 the preview is
    // 364 × 352, or 344 × 332 at (320, 268) with the rulers.
    _previewScroll->setGeometry(rect(300 + R, 248 + R, C - R, H - 248 - R));
    _rulerH->setGeometry(rect(300 + R, 248, C - R, R));
    _rulerV->setGeometry(rect(300, 248 + R, R, H - 248 - R));
    _rulerCorner->setGeometry(rect(300, 248, R, R));
    _rulerH->setVisible(arranging);
    _rulerV->setVisible(arranging);
    _rulerCorner->setVisible(arranging);
    // The bar ends at W - 374, 14 short of the inspector, and 14 above the bottom edge. It
    // overlaps the preview, so it has to be raised above it.
    _zoomBar->setGeometry(rect(W - 550, H - 42, 176, 28));
    _zoomBar->raise();

    fitPreview();
    _r.overlays().updateHint();
    if (QWidget* lift = _r.closeUp().view()) lift->setGeometry(_previewScroll->geometry());
    if (QWidget* overlay = _r.startScreens().overlay()) overlay->setGeometry(_root->rect());
}

// For a panel of 900 × 400 in a viewport of 364 × 352, the width allows 324 / 900 = 0.36 and the
// height 260 / 400 = 0.65, so the scale is 0.36. A panel without a usable base size counts as 1.
double MainViews::fittedScale() const {
    if (!_panel) return 1;
    const zul::gfx::Size base = _panel->baseSize();
    const QSize visible = _previewScroll->viewport()->size();
    if (!(base.w >= 10) || !(base.h >= 1)) return 1;
    // Fitted, the panel keeps clear of the zoom bar floating over the bottom
    // of the preview: its margins are 20 above and below, plus the bar's 52.
    // A panel wider than 0.35 allows (a long strip) goes smaller, so that FIT
    // shows all of it.
    const double fit = std::min({1.0, (visible.width() - 40) / base.w, (visible.height() - 40 - kZoomBarBand) / base.h});
    // A viewport smaller than the margins makes the quotient negative, and the lower limit then
    // gives 0.1.
    return std::max(kSmallestFit, std::isfinite(fit) ? fit : 1.0);
}

// A panel that fits at 0.8 may still be zoomed out to 0.35; one that fits only at 0.2 may go down
// to 0.2.
double MainViews::minimumZoom() const { return std::min(kMinimumZoom, fittedScale()); }

void MainViews::fitPreview() {
    if (!_panel) return;
    if (_panel->baseSize().w < 10) return;
    const double target = _zoom > 0 ? _zoom : fittedScale();
    // The scale is set only when it really differs, but the panel is centred in any case, since
    // the viewport may have changed while the scale did not.
    if (std::fabs(_panel->uiScale() - target) > 0.001) _panel->setUiScale(target);
    centerPreview();
}

// The document is the panel plus 20 on each side, or the viewport if that is larger. A panel of
// 324 × 144 in a viewport of 364 × 352 gives a document of 364 × 352 and stands at (20, 104).
void MainViews::centerPreview() {
    if (!_panel) return;
    const QSize visible = _previewScroll->viewport()->size();
    const QSize size = _panel->size();
    const int docW = std::max(size.width() + 40, visible.width());
    const int docH = std::max(size.height() + 40, visible.height());
    _previewDoc->resize(docW, docH);
    _panel->move(static_cast<int>(std::lround((docW - size.width()) / 2.0)),
                 static_cast<int>(std::lround((docH - size.height()) / 2.0)));
    updateZoomLabel();
    // The hint's place depends on the panel's, so it follows here, but only when it is showing or
    // the design has no slots.
    if (_r.overlays().hintView() || zul::darr(_session.design(), "slots").empty()) _r.overlays().updateHint();
}

// `at` is in the panel's own coordinates at the current scale. The method notes where that point
// lies in the viewport, rescales, then scrolls until it lies there again, as far as the scroll
// range allows. A factor that is not finite or not positive is ignored.
void MainViews::zoomBy(double factor, zul::gfx::Point at) {
    if (!_panel || !std::isfinite(factor) || factor <= 0) return;
    const double s0 = _panel->uiScale();
    double s1 = factor * s0;
    // Down to 35 %, or to what shows the whole panel when that is smaller.
    const double least = std::min(minimumZoom(), s0);
    // The lower limit never exceeds the present scale, so a panel already below the minimum does
    // not jump up: from 0.2, a step of 1.25 gives 0.25, not 0.35.
    s1 = s1 < least ? least : std::min(s1, kMaximumZoom);
    if (std::fabs(s1 - s0) < 0.001) return;
    QScrollBar* hbar = _previewScroll->horizontalScrollBar();
    QScrollBar* vbar = _previewScroll->verticalScrollBar();
    const QPointF p0 = QPointF(_panel->pos()) + QPointF(at.x, at.y);
    const QPointF offset = p0 - QPointF(hbar->value(), vbar->value());

    // Stored before fitPreview(), which takes its target from it. That call resizes the document
    // and moves the panel, so the new scroll position can only be worked out afterwards.
    _zoom = s1;
    fitPreview();

    // With the panel at (20, 104), no scrolling and `at` (100, 50), the point is at x 120.
    // Doubling the scale puts it at 20 + 200 = 220, so the view scrolls right by 100.
    const QPointF p1 = QPointF(_panel->pos()) + QPointF(at.x / s0 * s1, at.y / s0 * s1);
    const QSize clip = _previewScroll->viewport()->size();
    const double maxX = std::max(0, _previewDoc->width() - clip.width());
    const double maxY = std::max(0, _previewDoc->height() - clip.height());
    hbar->setValue(static_cast<int>(std::lround(std::clamp(p1.x() - offset.x(), 0.0, maxX))));
    vbar->setValue(static_cast<int>(std::lround(std::clamp(p1.y() - offset.y(), 0.0, maxY))));
    updateZoomLabel();
}

// Takes the middle of the viewport in the document's coordinates and subtracts the panel's
// position, which gives the point in the form zoomBy() expects.
void MainViews::zoomStep(double factor) {
    if (!_panel) return;
    const QSize clip = _previewScroll->viewport()->size();
    const QPointF c(_previewScroll->horizontalScrollBar()->value() + clip.width() / 2.0,
                    _previewScroll->verticalScrollBar()->value() + clip.height() / 2.0);
    const QPointF p = c - QPointF(_panel->pos());
    // Leaves the fitted state even when zoomBy() then finds nothing to change: zoomActual() on a
    // panel fitted at 1 keeps it at 1 when the window is resized later.
    if (_zoom <= 0) _zoom = _panel->uiScale();
    zoomBy(factor, {p.x(), p.y()});
}

// Multiplying the current scale by its reciprocal gives 1: from 0.5 the factor is 2. The limit of
// 0.05 keeps the division away from zero.
void MainViews::zoomActual() { zoomStep(1.0 / std::max(_panel ? _panel->uiScale() : 1.0, 0.05)); }

void MainViews::zoomFit() {
    // 0 hands the scale back to fittedScale(), so later layouts fit the panel again.
    _zoom = 0;
    fitPreview();
    updateZoomLabel();
}

// Writes the same rounded percentage to the bar's label and to the ARRANGE page's, if that one
// still exists, then repaints the rulers, whose panel may have moved or changed scale.
void MainViews::updateZoomLabel() {
    if (!_panel) return;
    const QString text = QString::number(std::lround(_panel->uiScale() * 100)) + QStringLiteral("%");
    if (_zoomLabel) _zoomLabel->setText(text);
    if (_zoomBarLabel) _zoomBarLabel->setText(text);
    updateRulers();
}

void MainViews::updateRulers() {
    // layout() shows and hides both rulers together, so the horizontal one's state answers for
    // both.
    if (!_rulerH || _rulerH->isHidden()) return;
    _rulerH->update();
    _rulerV->update();
}

}  // namespace zul::designer
