#pragma once
// The signal chain strip: one brick per module slot between IN and OUT, with
// lamps, remove buttons, reordering, drops from the palette and
// gain-reduction bars.
#include <QPointer>
#include <QWidget>

#include "platform/gfx/qt_context.h"

class ZULController;

class ZULChainView : public QWidget {
public:
    explicit ZULChainView(QWidget* parent = nullptr);

    QPointer<ZULController> ctrl;

    // 156 points a slot plus 300.
    double contentWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

    zul::gfx::WidgetSurface surface_;
};
