#pragma once
// A ruler along the panel preview in arrange mode: ticks and labels in panel
// units, the panel's extent, and guides dragged out of it onto the panel.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/gfx/qt_context.h"

class ZULPanelView_QQZULUIDQQ000000;

class ZULRuler : public QWidget {
public:
    explicit ZULRuler(bool vertical, QWidget* parent = nullptr);

    bool vertical = false;
    QPointer<ZULPanelView_QQZULUIDQQ000000> panel;
    // A guide dragged out: type (1 vertical from the vertical ruler, 2
    // horizontal from the horizontal one), done, position in panel units.
    std::function<void(int type, bool done, double pos)> onGuide;

protected:
    void paintEvent(QPaintEvent* event) override;

    zul::gfx::WidgetSurface surface_;
};
