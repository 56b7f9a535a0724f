#pragma once
// The signal chain strip: an IN pill, one brick per module slot in chain
// order and an OUT pill, joined by arrows. A press selects a slot; a click on
// the slot that was selected already (a second click) opens its close-up,
// unless the press became a drag. The lamp powers it, the × shown over a
// hovered brick removes it, a drag reorders, and modules dragged from the
// palette drop in between.
// Every draw and hit test reads the design through the StripRequests it is
// attached to, and every click and drag asks them for its command.
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/qt_context.h"

namespace zul::designer {
class StripRequests;
}

class ZULChainView : public QWidget {
public:
    struct B {
        zul::gfx::Rect rect, lamp, remove;
        int slot = 0;  // position in "slots"
    };

    explicit ZULChainView(QWidget* parent = nullptr);

    // What the strip reads and asks for, which outlives it. Until attached
    // it draws an empty strip and takes no click.
    void attach(zul::designer::StripRequests& requests) { r_ = &requests; }

    // 156 points a slot plus 300.
    double contentWidth() const;
    // Rebuilds the bricks from the design's slots (at most the chain's 12).
    void layoutBricks();
    const std::vector<B>& bricks() const { return b_; }
    // The index of the first brick whose centre lies right of p; the brick count when none.
    int insertIndexAt(zul::gfx::Point p);
    int hover() const { return hover_; }
    int insertAt() const { return insertAt_; }
    // The strip's picture into the given context.
    void draw(zul::gfx::Context& ctx);

    // Width of a brick's gain-reduction bar at g dB (negative while reducing):
    // none down to -0.3 dB, full (w - 44) at 18 dB of reduction.
    static double grBarWidth(double g, double w);

    // One paint into c (view points at c's pixel scale), which holds the
    // pixels of the last paint when `kept`: `region` (view points) is drawn
    // again. Where only moved bars are asked for, their pixels are set from
    // the strip as drawn without bars and the bars drawn over them.
    void paintInto(zul::gfx::Context& c, const QRegion& region, bool kept);

    // Marks for repaint the gain-reduction bars that would draw otherwise
    // than they show now; nothing when none would. What the interface tick
    // calls: the rest of the strip changes only on edits and pointer events,
    // which repaint it themselves.
    void followMeters();
    // The bar areas followMeters marked for repaint since the last paint.
    const QRegion& barsAsked() const { return barsAsked_; }

    static constexpr const char* kModuleMime = "com.korvande.app.module";

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void drawSlot(zul::gfx::Context& ctx, const B& brick, bool overlay);
    // The bar's width of brick `index` as the engine reads now.
    double barWidth(const B& brick) const;
    // Where brick's bar may draw, in view points.
    static zul::gfx::Rect barArea(const B& brick);
    void drag(zul::gfx::Point p);

    zul::designer::StripRequests* r_ = nullptr;
    std::vector<B> b_;
    int hover_ = -1;
    int press_ = -1;
    int dragFrom_ = -1;
    int insertAt_ = -1;
    bool dragging_ = false;
    bool pressOnSelected_ = false;  // the press was on the slot selected before it
    zul::gfx::Point down_, dragPt_;
    zul::gfx::WidgetSurface surface_;
    std::vector<double> barsShown_;  // the bar widths on screen, by brick
    std::vector<double> barsDrawn_;  // the bar widths the last draw drew, by brick
    bool barsHidden_ = false;        // draw leaves the bars out
    QRegion barsAsked_;              // the bar areas followMeters marked since the last paint
    QImage base_;                    // the strip drawn without its bars, at the last paint's scale
    bool baseValid_ = false;
};
