/*
 * A push button that paints its colour as a swatch and edits it in a Qt dialog, made at the first
 * click and reused afterwards. The widget and the dialog meet in color_: a pick updates it before
 * onChange runs, and reopening copies it back into the dialog.
 */
#include "designer/kit/color_well.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <cmath>

#include "designer/kit/qt_color.h"

ZULColorWell::ZULColorWell(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { openDialog(); });
}

void ZULColorWell::setColor(int rgb) {
    // Bits above the 24 colour bits are dropped first, so they can't count as a change.
    rgb &= 0xFFFFFF;
    if (rgb == color_) return;
    color_ = rgb;
    update();
}

void ZULColorWell::openDialog() {
    if (!dialog_) {
        dialog_ = new QColorDialog(qcolor(color_), this);
        dialog_->setOption(QColorDialog::DontUseNativeDialog);
        dialog_->setOption(QColorDialog::NoButtons);
        dialog_->setModal(false);
        connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
            const int rgb = zul::designer::colorToInt(c);
            // Dialog colours can differ yet round to the same 0xRRGGBB; those are not reported.
            if (rgb == color_) return;
            setColor(rgb);
            if (onChange) {
                const auto handler = onChange;  // the handler may replace or delete this well's owner
                // Must stay the last statement, as the well may no longer exist when it returns.
                handler(rgb);
            }
        });
    } else {
        const QSignalBlocker quiet(dialog_);
        dialog_->setCurrentColor(qcolor(color_));
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void ZULColorWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
    const QRect swatch = rect().adjusted(5, 4, -5, -4);
    p.fillRect(swatch, qcolor(color_));
    p.setPen(QColor(0, 0, 0, 90));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
    // smaller rectangle.
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}

namespace zul::designer {

int colorToInt(const QColor& color) {
    // Converted first since a QColor may hold another model, such as HSV; the clamp catches
    // components outside 0..1.
    const QColor c = color.toRgb();
    const auto part = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return part(c.redF()) << 16 | part(c.greenF()) << 8 | part(c.blueF());
}

}  // namespace zul::designer
