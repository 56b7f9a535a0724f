/*
 * A click opens the dialog on the stored colour, and each new colour the dialog reports is stored,
 * repainted and then passed to onChange. Colours travel as 24-bit numbers; opacity is added only
 * for painting.
 */
#include "designer/app/color_well.h"

#include <QColorDialog>
#include <QPainter>

namespace {

QColor qcolor(int rgb) { return QColor(QRgb(0xFF000000u | static_cast<unsigned>(rgb & 0xFFFFFF))); }

}  // namespace

ZULColorWell::ZULColorWell(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { openDialog(); });
}

void ZULColorWell::setColor(int rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    update();
}

void ZULColorWell::openDialog() {
    if (!dialog_) {
        dialog_ = new QColorDialog(qcolor(color_), this);
        dialog_->setOption(QColorDialog::NoButtons);
        // Closing destroys the dialog, which empties the QPointer, so the next click builds a new
        // one from the colour stored by then. While it is still open, a click only brings it
        // forward.
        dialog_->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
            const int rgb = static_cast<int>(c.rgb() & 0xFFFFFF);
            if (rgb == color_) return;
            setColor(rgb);
            if (onChange) onChange(rgb);
        });
    }
    dialog_->show();
    dialog_->raise();
}

void ZULColorWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setPen(QPen(isDown() ? QColor(255, 255, 255, 200) : QColor(255, 255, 255, 90), 1));
    p.setBrush(qcolor(color_));
    p.drawRoundedRect(r, 4, 4);
}
