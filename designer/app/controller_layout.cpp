// The window layout, fit and chosen zoom of the panel preview, and its centring.
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "designer/panel_editor/panel_editor.h"
#include "designer/app/ZULController.h"
#include "designer/app/chain_view.h"
#include "designer/app/palette_view.h"
#include "designer/app/ruler.h"
#include "designer/app/segmented.h"
#include "designer/app/view_kit.h"

namespace {

// Rounds each value by itself and turns a negative width or height into 0, so a window too small
// for its columns yields empty views.
QRect rect(double x, double y, double w, double h) {
    return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                 static_cast<int>(std::lround(std::max(0.0, w))), static_cast<int>(std::lround(std::max(0.0, h))));
}

// The band of the preview's height that a fitted panel leaves to the zoom
// bar: the bar stands 42 above the bottom edge, so a centred panel clears it
// with 20 + 52 / 2 = 46 below it.
constexpr double kZoomBarBand = 52;

}  // namespace

void ZULController::layoutViews() {
    if (!_root) return;
    const double W = _root->width(), H = _root->height();
    // The middle column is what the 300 of the palette and the 360 of the inspector leave: 740 in
    // a window 1400 wide.
    const double C = W - 660;
    const bool arranging = _panel && _panel->arrangeMode();
    // Outside arrange mode the rulers' thickness is 0, so the preview starts right at the column's
    // edge and under the chain strip, at 92 + 156 = 248.
    const double R = arranging ? 20 : 0;

    _top->setGeometry(rect(0, 0, W, 92));
    // The title is made on the first layout; later ones only place it.
    if (!_palTitle) {
        auto* title = new QLabel(QStringLiteral("DSP MODULES"), _root);
        QFont font = zul::gfx::toQt(app::uiFont("AvenirNext-DemiBold", 11));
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
    // At least as wide as its scroll view, so a short chain fills the strip and a long one
    // scrolls.
    _chain->resize(static_cast<int>(std::lround(std::max(C, _chain->contentWidth()))), 156);

    _previewScroll->setGeometry(rect(300 + R, 248 + R, C - R, H - 248 - R));
    _rulerH->setGeometry(rect(300 + R, 248, C - R, R));
    _rulerV->setGeometry(rect(300, 248 + R, R, H - 248 - R));
    _rulerCorner->setGeometry(rect(300, 248, R, R));
    _rulerH->setVisible(arranging);
    _rulerV->setVisible(arranging);
    _rulerCorner->setVisible(arranging);
    _zoomBar->setGeometry(rect(W - 550, H - 42, 176, 28));
    // The bar overlaps the preview, so it has to be on top.
    _zoomBar->raise();

    // Comes after the scroll view is placed, because the fit is computed from its viewport.
    fitPreview();
    updateHint();
    if (_lift) _lift->setGeometry(_previewScroll->geometry());
    if (_overlay) _overlay->setGeometry(_root->rect());
}

void ZULController::fitPreview() {
    if (!_panel) return;
    const zul::gfx::Size base = _panel->baseSize();
    const QSize visible = _previewScroll->viewport()->size();
    // Also keeps a zero width out of the division below.
    if (base.w < 10) return;
    // Fitted, the panel keeps clear of the zoom bar floating over the bottom
    // of the preview: its margins are 20 above and below, plus the bar's 52.
    const double target =
        _zoom > 0 ? _zoom
                  : std::max(0.35, std::min({1.0, (visible.width() - 40) / base.w,
                                             (visible.height() - 40 - kZoomBarBand) / base.h}));
    if (std::fabs(_panel->uiScale() - target) > 0.001) _panel->setUiScale(target);
    centerPreview();
}

void ZULController::centerPreview() {
    if (!_panel) return;
    const QSize visible = _previewScroll->viewport()->size();
    const QSize size = _panel->size();
    // The document leaves 20 on each side of the panel but is never smaller than the viewport. A
    // panel 900 wide sits at x = 20 in a viewport of 800 and at x = 50 in one of 1000.
    const int docW = std::max(size.width() + 40, visible.width());
    const int docH = std::max(size.height() + 40, visible.height());
    _previewDoc->resize(docW, docH);
    _panel->move(static_cast<int>(std::lround((docW - size.width()) / 2.0)),
                 static_cast<int>(std::lround((docH - size.height()) / 2.0)));
    updateZoomLabel();
    if (_hint || zul::darr(design(), "slots").empty()) updateHint();
}

// Zooms about a point given in panel pixels at the present scale, keeping it at the same place in
// the viewport as far as the scroll range allows.
void ZULController::zoomBy(double factor, zul::gfx::Point at) {
    if (!_panel || !std::isfinite(factor) || factor <= 0) return;
    const double s0 = _panel->uiScale();
    double s1 = factor * s0;
    s1 = s1 < 0.35 ? 0.35 : std::min(s1, 4.0);
    if (std::fabs(s1 - s0) < 0.001) return;
    QScrollBar* hbar = _previewScroll->horizontalScrollBar();
    QScrollBar* vbar = _previewScroll->verticalScrollBar();
    const QPointF p0 = QPointF(_panel->pos()) + QPointF(at.x, at.y);
    const QPointF offset = p0 - QPointF(hbar->value(), vbar->value());

    // A positive _zoom ends the fitted state, so fitPreview applies this scale instead of
    // computing one.
    _zoom = s1;
    fitPreview();

    // The position is read again because fitPreview has just centred the panel anew. From 0.5 to
    // 1, a point at 200 moves to 400; with the panel at x = 20 and no scroll before, it goes from
    // 220 to 420, so the scroll becomes 200.
    const QPointF p1 = QPointF(_panel->pos()) + QPointF(at.x / s0 * s1, at.y / s0 * s1);
    const QSize clip = _previewScroll->viewport()->size();
    const double maxX = std::max(0, _previewDoc->width() - clip.width());
    const double maxY = std::max(0, _previewDoc->height() - clip.height());
    hbar->setValue(static_cast<int>(std::lround(std::clamp(p1.x() - offset.x(), 0.0, maxX))));
    vbar->setValue(static_cast<int>(std::lround(std::clamp(p1.y() - offset.y(), 0.0, maxY))));
    updateZoomLabel();
}

void ZULController::zoomStep(double factor) {
    if (!_panel) return;
    const QSize clip = _previewScroll->viewport()->size();
    const QPointF c(_previewScroll->horizontalScrollBar()->value() + clip.width() / 2.0,
                    _previewScroll->verticalScrollBar()->value() + clip.height() / 2.0);
    // The centre of the viewport in panel coordinates, which zoomBy takes as its fixed point.
    const QPointF p = c - QPointF(_panel->pos());
    // Fitting ends here even if zoomBy then changes nothing, for instance when the scale is
    // already at its limit.
    if (_zoom <= 0) _zoom = _panel->uiScale();
    zoomBy(factor, {p.x(), p.y()});
}

// The two steps are reciprocal (1.25 x 0.8 = 1), so one in and one out restore the scale unless a
// limit cut the first.
void ZULController::zoomInMenu() { zoomStep(1.25); }
void ZULController::zoomOutMenu() { zoomStep(0.8); }
void ZULController::zoomActualMenu() { zoomStep(1.0 / std::max(_panel ? _panel->uiScale() : 1.0, 0.05)); }

void ZULController::zoomFitMenu() {
    _zoom = 0;
    fitPreview();
    updateZoomLabel();
}

void ZULController::updateZoomLabel() {
    if (!_panel) return;
    const QString text = QString::number(std::lround(_panel->uiScale() * 100)) + QStringLiteral("%");
    // The inspector's label exists only while a page provides it, and buildInspector resets it
    // before deleting the old rows.
    if (_zoomLabel) _zoomLabel->setText(text);
    if (_zoomBarLabel) _zoomBarLabel->setText(text);
    updateRulers();
}
