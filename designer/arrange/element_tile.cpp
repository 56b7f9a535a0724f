#include "designer/arrange/element_tile.h"

#include <QDrag>
#include <QEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <cmath>

#include "designer/kit/view_kit.h"
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

using namespace zul::gfx;

namespace {

constexpr int kBody = 0x202228, kBodyHover = 0x262930, kActive = 0x4FD1FF, kHoverEdge = 0x5A606A, kName = 0xEAE4D8,
              kDimmedName = 0x6A6E76;
// A press that moves this far (points) drags the tile instead of clicking it.
constexpr double kDragDistance = 4;

// The text, cut at its end with "…" until it fits the width.
std::string truncatedTail(const std::string& text, const TextStyle& style, double width) {
    if (measureText(text, style).width <= width) return text;
    QString cut = QString::fromStdString(text);
    while (!cut.isEmpty()) {
        cut.chop(1);
        const std::string candidate = (cut + QChar(0x2026)).toStdString();
        if (measureText(candidate, style).width <= width) return candidate;
    }
    return "\u2026";
}

// A name of one long word in two lines: as much as fits in the first (after
// a "-" when there is one to break at), the rest in the second.
std::vector<std::string> splitWord(const std::string& text, const TextStyle& style, double width) {
    const QString q = QString::fromStdString(text);
    qsizetype fit = 1;
    while (fit < q.size() && measureText(q.left(fit + 1).toStdString(), style).width <= width) ++fit;
    const qsizetype dash = q.left(fit).lastIndexOf(QLatin1Char('-'));
    const qsizetype cut = dash > 0 ? dash + 1 : fit;
    return {q.left(cut).toStdString(), q.mid(cut).toStdString()};
}

}  // namespace

ZULElementTile::ZULElementTile(QWidget* parent) : QWidget(parent) {}

void ZULElementTile::setName(std::string name) {
    name_ = std::move(name);
    update();
}

void ZULElementTile::setImage(Image image) {
    image_ = std::move(image);
    update();
}

void ZULElementTile::setActive(bool active) {
    active_ = active;
    update();
}

void ZULElementTile::setDimmed(bool dimmed) {
    dimmed_ = dimmed;
    update();
}

QByteArray ZULElementTile::payload(const std::string& cat, const std::string& name) {
    return QByteArray::fromStdString(cat + "\t" + name);
}

Rect ZULElementTile::pictureRect() const {
    return {width() / 2.0 - 50, 3, 100, 61};
}

void ZULElementTile::draw(Context& c) {
    const double bw = width();
    const Path body = Path::roundedRect(Rect{0, 0, bw, double(height())}.inset(0.5, 0.5), 6);
    c.setFillColor(rgb(hover_ ? kBodyHover : kBody));
    c.fill(body);
    if (image_) c.drawImage(image_, pictureRect(), dimmed_ ? 0.3 : 1);

    // The name in one line; a long one in a smaller face, in two lines if it
    // must, and only a name longer than two lines is cut with "…".
    const int ink = active_ ? kActive : dimmed_ ? kDimmedName : kName;
    const TextStyle style(zul::designer::sysFont(8.5, Weight::Semibold), rgb(ink));
    const Rect line{3, 66, bw - 6, 13};
    const TextStyle small(zul::designer::sysFont(7.5, Weight::Semibold), rgb(ink));
    if (measureText(name_, style).width <= line.w) {
        zul::designer::drawTextC(c, name_, {line.midX(), line.midY()}, style.font, style.color, 0);
    } else if (measureText(name_, small).width <= line.w) {
        zul::designer::drawTextC(c, name_, {line.midX(), line.midY()}, small.font, small.color, 0);
    } else {
        std::vector<std::string> lines = zul::designer::wrapLines(name_, line.w, small);
        if (measureText(lines[0], small).width > line.w) lines = splitWord(name_, small, line.w);
        if (lines.size() > 2) {
            std::string rest = lines[1];
            for (std::size_t i = 2; i < lines.size(); ++i) rest += " " + lines[i];
            lines.resize(2);
            lines[1] = rest;
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            zul::designer::drawTextC(c, truncatedTail(lines[i], small, line.w), {line.midX(), 66.5 + 9.0 * double(i)}, small.font,
                           small.color, 0);
    }

    if (active_ || hover_) {
        c.setStrokeColor(rgb(active_ ? kActive : kHoverEdge));
        c.setLineWidth(active_ ? 2 : 1);
        c.stroke(body);
    }
}

void ZULElementTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    surface_.paint(painter, QSizeF(size()), devicePixelRatioF(), [this](Context& ctx) { draw(ctx); });
}

void ZULElementTile::enterEvent(QEnterEvent*) {
    hover_ = true;
    update();
}

void ZULElementTile::leaveEvent(QEvent*) {
    hover_ = false;
    update();
}

void ZULElementTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->ignore();
    const QPointF p = event->scenePosition();
    down_ = {p.x(), p.y()};
    pressed_ = true;
    dragging_ = false;
}

void ZULElementTile::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || dragging_) return;
    const QPointF p = event->scenePosition();
    if (std::hypot(p.x() - down_.x, p.y() - down_.y) < kDragDistance) return;
    dragging_ = true;
    const QPointF local = event->position();
    startDrag({local.x(), local.y()});
}

void ZULElementTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return event->ignore();
    pressed_ = false;
    if (dragging_ || !onClick_) return;
    // The click may rebuild the pane that holds this tile: run a copy.
    const Click click = onClick_;
    click(cat_, name_);
}

void ZULElementTile::startDrag(Point at) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kElementMime), payload(cat_, name_));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Rect frame = pictureRect();
    if (image_) {
        // The picture at the size it has on the tile, under the pointer where it was pressed.
        const double ratio = std::max(1.0, devicePixelRatioF());
        QPixmap pixmap = QPixmap::fromImage(toQImage(image_).scaled(int(std::lround(frame.w * ratio)),
                                                                    int(std::lround(frame.h * ratio)),
                                                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        drag->setPixmap(pixmap);
        drag->setHotSpot(QPoint(int(std::lround(at.x - frame.x)), int(std::lround(at.y - frame.y))));
    }
    drag->exec(Qt::CopyAction);
}
