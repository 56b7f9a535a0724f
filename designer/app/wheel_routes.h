#pragma once
// The mouse wheel over the panel preview and the chain strip, where the
// scroll views alone would not do what a user expects: Ctrl-scroll zooms the
// preview one zoom step a notch (as Ctrl+ and Ctrl- do), Shift-scroll moves
// it sideways, and the chain strip, which only scrolls sideways, takes any
// wheel sideways. Main thread only.
#include <QObject>

class QEvent;
class QWheelEvent;
class QWidget;

namespace zul::designer {

class MainViews;

class WheelRoutes : public QObject {
public:
    // Watches the preview's panel and viewport and the chain's viewport.
    explicit WheelRoutes(MainViews& views);

    // The zoom factor of a wheel turn: a notch (120 eighths of a degree) is
    // one zoom step, x1.25 in and x0.8 out; a touchpad's points glide.
    static double zoomFactor(const QWheelEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainViews& _views;

    bool zoom(QWidget* from, QWheelEvent& event);
    bool sideways(QWidget* scroll, QWheelEvent& event);
};

}  // namespace zul::designer
