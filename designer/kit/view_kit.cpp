/*
 * Paints the closure-driven views, forwards their events to the closures, and lays out text for
 * the custom-drawn ones. A view without inputs draws straight through its surface on each repaint;
 * one with inputs hands its closure to a KeptPicture, which redraws its layer only when inputs,
 * size or pixel ratio differ and otherwise just copies it. Event closures are copied before they
 * run, so they may replace or clear themselves.
 */
#include "designer/kit/view_kit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QStyleFactory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/gfx/color.h"

namespace {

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
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not erase the overlay's area first, so what lies beneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
}

void ZULPassView::paintEvent(QPaintEvent* event) {
    if (!inputs) return paintWith(this, surface_, draw);
    // inputs() must cover everything draw depends on; a value left out would leave an old picture
    // on screen.
    if (draw) picture_.paint(this, event->region(), draw, inputs());
}

namespace {

// The tiles of the layer (kTile device pixels square) that hold a pixel not
// wholly transparent, in the view's points, rounded out.
QRegion inkOf(const QImage& layer, double ratio) {
    // Whole tiles keep the region to few rectangles; the scan of a tile stops at its first visible
    // pixel.
    constexpr int kTile = 32;
    QRegion ink;
    for (int ty = 0; ty < layer.height(); ty += kTile) {
        const int th = std::min(kTile, layer.height() - ty);
        for (int tx = 0; tx < layer.width(); tx += kTile) {
            const int tw = std::min(kTile, layer.width() - tx);
            bool any = false;
            for (int y = ty; y < ty + th && !any; ++y) {
                // Reading rows as QRgb needs a 32-bit format, which KeptPicture::paint gives the
                // layer.
                const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y)) + tx;
                for (int x = 0; x < tw && !any; ++x) any = qAlpha(row[x]) != 0;
            }
            if (!any) continue;
            // Floor and ceil round outwards so that no edge is cut: at ratio 1.5 the tile from 32
            // to 64 covers points 21.3 to 42.7 and becomes 21 to 43.
            const int x0 = static_cast<int>(std::floor(tx / ratio)), y0 = static_cast<int>(std::floor(ty / ratio));
            const int x1 = static_cast<int>(std::ceil((tx + tw) / ratio)),
                      y1 = static_cast<int>(std::ceil((ty + th) / ratio));
            ink += QRect(x0, y0, x1 - x0, y1 - y0);
        }
    }
    return ink;
}

}  // namespace

void KeptPicture::paint(QWidget* w, const QRegion& region, const Draw& draw, const std::vector<double>& inputs) {
    const double ratio = w->devicePixelRatioF() > 0 ? w->devicePixelRatioF() : 1;
    // Rounded up so that the layer covers the view: 101 points at ratio 1.5 need 152 pixels.
    const QSize pixels(static_cast<int>(std::ceil(w->width() * ratio)), static_cast<int>(std::ceil(w->height() * ratio)));
    if (pixels.isEmpty()) return;
    if (!valid_ || inputs != inputs_ || layer_.size() != pixels || layer_.devicePixelRatio() != ratio) {
        // As WidgetSurface draws a picture: a transparent layer of the view's pixels.
        layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // When the image cannot be allocated nothing is painted; the null layer's size differs
        // from the view's, so the next repaint tries again.
        if (layer_.isNull()) return;
        // QtContext is given the ratio itself, so the layer's own stays 1 while it is drawn on; it
        // is set afterwards so that drawImage shows the picture at its size in points.
        layer_.setDevicePixelRatio(1);
        layer_.fill(Qt::transparent);
        {
            // The context ends with this block, before the layer's pixels are read.
            zul::gfx::QtContext context(layer_, ratio);
            draw(context, {0, 0, double(w->width()), double(w->height())});
        }
        layer_.setDevicePixelRatio(ratio);
        ink_ = inkOf(layer_, ratio);
        inputs_ = inputs;
        valid_ = true;
        ++draws_;
    }
    // Where the layer is transparent it leaves the pixels under it as they are.
    const QRegion over = region & ink_;
    if (over.isEmpty()) return;
    QPainter painter(w);
    painter.setClipRegion(over);
    painter.drawImage(QPointF(0, 0), layer_);
}

ZULDrawView::ZULDrawView(QWidget* parent) : QWidget(parent) {}

void ZULDrawView::paintEvent(QPaintEvent* event) {
    if (!inputs) return paintWith(this, surface_, draw);
    if (draw) picture_.paint(this, event->region(), draw, inputs());
}

void ZULDrawView::mousePressEvent(QMouseEvent* event) {
    if (!click) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    const auto handler = click;
    const QPointF p = event->position();
    handler({p.x(), p.y()}, event);
}

// Strong focus lets the view take the keyboard by click or Tab, which keyPressEvent needs.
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
        if (handler(event)) {
            event->accept();
            return;
        }
    }
    // Unhandled keys go to the base class, which ignores them so that they reach the parent.
    QWidget::keyPressEvent(event);
}

// Qt::Window makes it a top-level window even with a parent, which then still owns it.
ZULToolWindow::ZULToolWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

void ZULToolWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (onClose) {
        const auto handler = onClose;
        handler();
    }
}

void ZULToolWindow::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier is left to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace zul::designer {

using namespace zul::gfx;

void applyAppearance(QApplication& application) {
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
    // Set after the general colours, since setColor without a group writes every group, Disabled
    // included.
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

void drawTextC(zul::gfx::Context& ctx, std::string_view text, Point c, const Font& font, Color color, double kern) {
    const TextStyle style(font, color, kern);
    const TextMetrics m = measureText(text, style);
    ctx.drawText(text, {c.x - m.width / 2, c.y - m.height / 2}, style);
}

// Builds each line word by word, measuring it with the next word added. Blanks only separate
// words, so a run of them becomes one and those at a line's start vanish. A newline ends the line
// even when it is empty: two in a row leave an empty line, while one at the very end of the text
// adds none.
std::vector<std::string> wrapLines(std::string_view text, double width, const TextStyle& style) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            ++i;
            continue;
        }
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        const std::string_view word = text.substr(i, end - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // An empty line takes its word whatever the width, so an overlong word leaves no empty
        // line before it.
        if (!line.empty() && measureText(candidate, style).width > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
        i = end;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void drawTextIn(zul::gfx::Context& ctx, std::string_view text, Rect r, const Font& font, Color color) {
    const TextStyle style(font, color, 0);
    // One fixed step for all lines, so empty ones take their full height too.
    const double lineHeight = measureText("Ag", style).height;
    double y = r.y;
    for (const std::string& line : wrapLines(text, r.w, style)) {
        ctx.drawText(line, {r.x, y}, style);
        y += lineHeight;
    }
}

}  // namespace zul::designer
