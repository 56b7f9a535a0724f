/*
 * Small Qt widgets whose behaviour comes from closures set by their owner, with the application's
 * look and the shared text helpers. Paint, mouse, key, resize and close events arrive from Qt and
 * are passed to the matching closure, if one is set; an unhandled key or click goes on the usual
 * Qt way. The handlers run a copy of the closure, so that it may replace itself while it runs. The
 * text helpers all work from a measured style, and wrapping feeds the drawing of text in a
 * rectangle.
 */
#include "designer/app/view_kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QStyleFactory>
#include <QMouseEvent>
#include <QPainter>

#include "platform/gfx/color.h"

namespace {

// The closure gets its bounds in logical units; the pixel ratio goes to the surface separately, so
// drawing code needs no scaling of its own.
void paintWith(QWidget* w, zul::gfx::WidgetSurface& surface,
               const std::function<void(zul::gfx::Context& ctx, zul::gfx::Rect)>& draw) {
    if (!draw) return;
    QPainter painter(w);
    const zul::gfx::Rect bounds{0, 0, double(w->width()), double(w->height())};
    // A copy runs, so a closure may replace itself while it draws.
    const auto routine = draw;
    surface.paint(painter, QSizeF(w->size()), w->devicePixelRatioF(),
                  [&](zul::gfx::Context& c) { routine(c, bounds); });
}

}  // namespace

ZULPassView::ZULPassView(QWidget* parent) : QWidget(parent) {
    // Clicks pass through to whatever lies beneath, so this view can cover others without blocking
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ZULPassView::paintEvent(QPaintEvent*) { paintWith(this, surface_, draw); }

ZULDrawView::ZULDrawView(QWidget* parent) : QWidget(parent) {}

void ZULDrawView::paintEvent(QPaintEvent*) { paintWith(this, surface_, draw); }

void ZULDrawView::mousePressEvent(QMouseEvent* event) {
    if (!click) {
        // An ignored press travels on to the parent widget; accepting it here would swallow clicks
        // on views that have no handler.
        event->ignore();
        return;
    }
    const auto handler = click;
    const QPointF p = event->position();
    handler({p.x(), p.y()}, event);
}

// Strong focus lets the view take the keyboard by click or by Tab; a plain QWidget accepts no
// focus, and its key handler would not be reached that way.
ZULRootView::ZULRootView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

void ZULRootView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x12, 0x13, 0x16));
}

void ZULRootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onLayout) {
        const auto layout = onLayout;
        layout();
    }
}

void ZULRootView::keyPressEvent(QKeyEvent* event) {
    if (onKey) {
        const auto handler = onKey;
        // True means the closure used the key. Otherwise the base class ignores the event, and Qt
        // offers it to the parent.
        if (handler(event)) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// The window flag makes this a separate top-level window even with a parent, which still owns and
// deletes it.
ZULToolWindow::ZULToolWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

void ZULToolWindow::closeEvent(QCloseEvent* event) {
    // The base class goes first, so the close is already accepted when the closure runs.
    QWidget::closeEvent(event);
    if (onClose) {
        const auto handler = onClose;
        handler();
    }
}

void ZULToolWindow::keyPressEvent(QKeyEvent* event) {
    // Only Escape without modifiers. close() goes through closeEvent, so onClose runs here just as
    // it does for the window's own close button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace app {

using namespace zul::gfx;

void applyAppearance(QApplication& application) {
    // Fusion draws its controls from the palette, which native styles may ignore in part. The
    // application takes ownership of the style.
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(0x1A, 0x1B, 0x1F), base(0x20, 0x22, 0x28), text(0xEA, 0xE4, 0xD8), muted(0x8E, 0x89, 0x7F);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2B, 0x2E, 0x34));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x4F, 0xD1, 0xFF));
    p.setColor(QPalette::HighlightedText, QColor(0x0A, 0x1A, 0x22));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    // setColor without a group sets all groups, so these disabled colours have to come after the
    // general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, muted);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, muted);
    p.setColor(QPalette::Disabled, QPalette::WindowText, muted);
    application.setPalette(p);
    application.setFont(toQt(systemFont(13)));
    // Slim scroll bars, close to the overlay scrollers the layout was made for.
    application.setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
        "QScrollBar:horizontal { height: 8px; background: transparent; margin: 0; }"
        "QScrollBar::handle { background: rgba(255, 255, 255, 0.22); border-radius: 3px; min-height: 24px; "
        "min-width: 24px; margin: 1px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
}

Font uiFont(std::string_view postScriptName, double size) {
    return fontNamed(postScriptName, size, systemFont(size, Weight::Regular));
}

Font sysFont(double size, Weight weight) { return systemFont(size, weight); }

void drawText(zul::gfx::Context& ctx, std::string_view text, Point p, const Font& font, Color color, double kern) {
    ctx.drawText(text, p, TextStyle(font, color, kern));
}

// Centres the measured box on c: a text 40 wide and 12 high around (100, 50) is drawn from (80,
// 44).
void drawTextC(zul::gfx::Context& ctx, std::string_view text, Point c, const Font& font, Color color, double kern) {
    const TextStyle style(font, color, kern);
    const TextMetrics m = measureText(text, style);
    ctx.drawText(text, {c.x - m.width / 2, c.y - m.height / 2}, style);
}

// Greedy wrapping at spaces: a word joins the current line if the result still fits the width,
// else it starts the next one.
std::vector<std::string> wrapLines(std::string_view text, double width, const TextStyle& style) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            // Pushed even when empty, so "a\n\nb" gives three lines with a blank one in the
            // middle.
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            // Spaces only separate words. Runs of them shrink to one, and leading ones disappear.
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const std::string_view word = text.substr(i, end - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // The first word of a line is taken without a width test, so a word wider than the limit
        // stands whole on its own line and overhangs.
        if (!line.empty() && measureText(candidate, style).width > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        i = end;
    }
    // A line break at the very end adds no blank line: "a\n" gives just "a".
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void drawTextIn(zul::gfx::Context& ctx, std::string_view text, Rect r, const Font& font, Color color) {
    const TextStyle style(font, color, 0);
    // One height for all lines, taken from a capital and a descender, so blank lines advance as
    // far as the others. The rectangle's height is not used, and long text runs on below it.
    const double lineHeight = measureText("Ag", style).height;
    double y = r.y;
    for (const std::string& line : wrapLines(text, r.w, style)) {
        ctx.drawText(line, {r.x, y}, style);
        y += lineHeight;
    }
}

}  // namespace app
