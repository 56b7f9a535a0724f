// Drawing of the view: the cached static layer and the live layer over it.
#include <QPainter>

#include "core/panel/ZULPanel.h"

void ZULPanelView_QQZULUIDQQ000000::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1A, 0x1B, 0x1E));
}
