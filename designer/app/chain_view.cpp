#include "designer/app/chain_view.h"

#include <QPainter>
#include <algorithm>

#include "designer/app/ZULController.h"

ZULChainView::ZULChainView(QWidget* parent) : QWidget(parent) {}

double ZULChainView::contentWidth() const {
    // The strip shows at most the chain's 12 modules, whatever "slots" holds.
    const std::size_t slots = ctrl ? zul::darr(ctrl->design(), "slots").size() : 0;
    return 156.0 * static_cast<double>(std::min<std::size_t>(slots, ZULController::kMaxSlots)) + 300;
}

void ZULChainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x12, 0x13, 0x16));
}
