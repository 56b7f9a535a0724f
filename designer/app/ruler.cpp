#include "designer/app/ruler.h"

#include <QPainter>

ZULRuler::ZULRuler(bool isVertical, QWidget* parent) : QWidget(parent), vertical(isVertical) {}

void ZULRuler::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1B, 0x1B, 0x1B));
}
