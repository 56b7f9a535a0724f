#pragma once
// A ruler along the panel preview in arrange mode: ticks and labels in panel
// base units at the current zoom, following the preview's scrolling, with the
// panel's extent shaded; a drag out of it pulls a guide onto the panel.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/face/guide_kind.h"
#include "core/panel/panel_name.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/qt_context.h"

class ZULRuler : public QWidget {
public:
    explicit ZULRuler(bool vertical, QWidget* parent = nullptr);

    bool vertical = false;  // the left ruler (it makes vertical guides)
    QPointer<ZULPanel> panel;
    // Every step of a guide drag: its kind (the vertical ruler makes vertical
    // guides), done, position in base units (-1 cancelled).
    std::function<void(zul::GuideKind kind, bool done, double pos)> onGuide;

    // Where base unit 0 lies along the ruler.
    double origin() const;
    // A point of the ruler in base units along the guide's axis, rounded.
    double posFor(QPointF rulerPoint) const;
    // Tick step in base units at a zoom: 20 below 0.7, 10 below 1.6, else 5.
    static double tickStep(double scale);
    // The ruler's picture into the given context.
    void draw(zul::gfx::Context& ctx);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    zul::GuideKind kind() const { return vertical ? zul::GuideKind::Vertical : zul::GuideKind::Horizontal; }
    zul::gfx::WidgetSurface surface_;
};
