#pragma once
// The designer's small generic views. Each takes its behaviour from closures
// that the controller sets when it builds the window: an action object for
// controls built in code, a transparent overlay, a closure-drawn view that
// reports presses, a plain view, and the window's root view. Also the three
// text routines every custom-drawn view of the designer uses. All of it is
// main thread only; every view's coordinates are y-down points.
#include <QImage>
#include <QObject>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/qt_context.h"
#include "platform/gfx/text.h"

class QKeyEvent;
class QMouseEvent;

// The target of a control built in code: runs its closure with the sender.
class ZULAction {
public:
    using Block = std::function<void(QObject* sender)>;

    explicit ZULAction(Block block = {}) : block_(std::move(block)) {}

    // Runs a copy of the closure, so that a closure which releases this action
    // (a rebuild that empties the controller's action list) runs to its end.
    void fire(QObject* sender) const {
        if (!block_) return;
        const Block running = block_;
        running(sender);
    }
    const Block& block() const { return block_; }
    void setBlock(Block block) { block_ = std::move(block); }

private:
    Block block_;
};

// The picture of a view drawn by a closure, kept while what it is drawn from
// holds: the closure's picture on a transparent layer the view's size, put
// over what lies under the view only where it has ink. A repaint of the view
// for what lies under it draws nothing again; one that touches none of its
// ink does not touch the window's pixels.
class KeptPicture {
public:
    using Draw = std::function<void(zul::gfx::Context& ctx, zul::gfx::Rect bounds)>;
    // Paints the picture of `draw` into w for the event's region; drawn again
    // when `inputs` (what the picture is drawn from), the size or the pixel
    // ratio differ from the last time, or when forgotten.
    void paint(QWidget* w, const QRegion& region, const Draw& draw, const std::vector<double>& inputs);
    void forget() { valid_ = false; }
    // Times the picture was drawn.
    unsigned draws() const { return draws_; }

private:
    QImage layer_;
    QRegion ink_;
    std::vector<double> inputs_;
    bool valid_ = false;
    unsigned draws_ = 0;
};

// An overlay drawn by a closure; every press, move and scroll goes through to
// the views beneath it. With
// `inputs`, its picture is kept (KeptPicture) while they return the same;
// without, it is drawn at every repaint.
class ZULPassView : public QWidget {
public:
    explicit ZULPassView(QWidget* parent = nullptr);
    std::function<void(zul::gfx::Context& ctx, zul::gfx::Rect bounds)> draw;
    std::function<std::vector<double>()> inputs;
    // Times the kept picture was drawn.
    unsigned pictureDraws() const { return picture_.draws(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    zul::gfx::WidgetSurface surface_;
    KeptPicture picture_;
};

// A view drawn by one closure that reports each press (not drags or releases)
// to another, with the point in its own coordinates.
class ZULDrawView : public QWidget {
public:
    explicit ZULDrawView(QWidget* parent = nullptr);
    std::function<void(zul::gfx::Context& ctx, zul::gfx::Rect bounds)> draw;
    std::function<void(zul::gfx::Point at, QMouseEvent* event)> click;
    // With inputs, the picture is kept while they return the same (KeptPicture).
    std::function<std::vector<double>()> inputs;
    // Times the kept picture was drawn.
    unsigned pictureDraws() const { return picture_.draws(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    zul::gfx::WidgetSurface surface_;
    KeptPicture picture_;
};

// A plain view: the document of the preview and inspector scroll areas.
class ZULFlipView : public QWidget {
public:
    explicit ZULFlipView(QWidget* parent = nullptr) : QWidget(parent) {}
};

// The main window's content: fills itself with the window colour, runs its
// layout closure whenever its size changes, and offers key presses to its key
// closure first (true = handled).
class ZULRootView : public QWidget {
public:
    explicit ZULRootView(QWidget* parent = nullptr);
    std::function<void()> onLayout;
    std::function<bool(QKeyEvent*)> onKey;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class QApplication;

// A window of its own (the previews): reports its close to a closure.
class ZULToolWindow : public QWidget {
public:
    explicit ZULToolWindow(QWidget* parent = nullptr);
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window.
    void keyPressEvent(QKeyEvent* event) override;
};

namespace zul::designer {

// The designer's dark appearance: a dark palette in the Fusion style and the
// system font at 13 points, for every standard control.
void applyAppearance(QApplication& application);

// The font of a PostScript name at a size; the regular system font of that
// size when the platform has none.
zul::gfx::Font uiFont(std::string_view postScriptName, double size);
// The system font at a size and weight.
zul::gfx::Font sysFont(double size, zul::gfx::Weight weight = zul::gfx::Weight::Regular);

// One line of text with its line box's top-left corner at p; kern is letter
// spacing in points.
void drawText(zul::gfx::Context& ctx, std::string_view text, zul::gfx::Point p, const zul::gfx::Font& font,
              zul::gfx::Color color, double kern);
// The same with the line box centred on c (the kern counts in the width).
void drawTextC(zul::gfx::Context& ctx, std::string_view text, zul::gfx::Point c, const zul::gfx::Font& font,
               zul::gfx::Color color, double kern);
// Word-wrapped from the rectangle's top left; lines that do not fit run on
// below it. Neither routine clips.
void drawTextIn(zul::gfx::Context& ctx, std::string_view text, zul::gfx::Rect r, const zul::gfx::Font& font,
                zul::gfx::Color color);

// The lines drawTextIn makes of a text in a width (words broken only at blanks;
// a word wider than the width stands alone on its line).
std::vector<std::string> wrapLines(std::string_view text, double width, const zul::gfx::TextStyle& style);

}  // namespace zul::designer
