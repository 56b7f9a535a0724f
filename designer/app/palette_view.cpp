/*
 * Lays the catalogue out as category heads and cards, paints them, and turns mouse input into
 * requests. layoutCards() rebuilds heads_ and cards_ from the view's width, the filter and the
 * open categories; painting and each press run it first, and the hit tests then read the
 * rectangles it left. A press on a card just records the point and the card's index in downCard_.
 * A move of 5 points or more turns that into a drag and clears the index, so the release that
 * follows does nothing; without a drag, the release previews or adds the module through r_.
 */
#include "designer/app/palette_view.h"

#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "core/document/catalogue.h"
#include "core/document/design_limits.h"
#include "core/document/style_tables.h"
#include "core/document/usable_slots.h"
#include "designer/app/strip_requests.h"
#include "designer/kit/brick_drawing.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/color.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"
#include "platform/gfx/qt_context.h"
#include "platform/gfx/text.h"

using namespace zul::gfx;

namespace {

constexpr int kCard = 0x202228, kOutline = 0x2B2E34, kLight = 0xEAE4D8, kMuted = 0x8E897F;

// std::tolower is undefined for negative values, so each byte goes in as an unsigned char. The
// work is byte by byte: a letter stored as several UTF-8 bytes is not folded as one letter.
std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

ZULPaletteView::ZULPaletteView(QWidget* parent) : QWidget(parent) {}

// The category counts too, so typing a category's name keeps all its types, whatever their own
// names say.
bool ZULPaletteView::matches(const zul::ModuleType& type) const {
    if (filter.empty()) return true;
    const std::string f = lowered(filter);
    return lowered(type.name).find(f) != std::string::npos || lowered(type.category).find(f) != std::string::npos ||
           lowered(type.blurb).find(f) != std::string::npos;
}

namespace {

// The style of a card's description, and how many lines it takes in a card `width` wide.
TextStyle blurbStyle() { return TextStyle(zul::designer::sysFont(9.5), rgb(kMuted), 0); }

double blurbLines(const zul::ModuleType& type, double width) {
    return static_cast<double>(zul::designer::wrapLines(type.blurb, width - 122, blurbStyle()).size());
}

}  // namespace

// Walks down the view with y as the next free top edge. A closed category takes 32 points: three
// closed ones end at 8 + 3 * 32 = 104, and the content height is 124.
double ZULPaletteView::layoutCards() {
    const double lineHeight = measureText("Ag", blurbStyle()).height;
    heads_.clear();
    cards_.clear();
    const double W = width();
    double y = 8;
    for (const std::string& category : zul::categories()) {
        std::vector<const zul::ModuleType*> found;
        for (const zul::ModuleType& type : zul::moduleTypes())
            if (type.category == category && matches(type)) found.push_back(&type);
        // A category in which nothing matches gets no head either.
        if (found.empty()) continue;
        heads_.push_back({{8, y, W - 16, 30}, category});
        y += 32;
        // A filter overrides open_ without changing it, so found cards show at once and the user's
        // open categories are back when the filter is emptied.
        if (filter.empty() && !open_.count(category)) continue;
        // In the height below, 23 is where the description starts inside the card and 7 the space
        // under it. At a line height of 12, one line needs 42 and gets the minimum of 52, while
        // two lines need 54 and get it.
        for (const zul::ModuleType* type : found) {
            // A card is 52 tall, or as tall as its description needs, which is never cut.
            const double h = std::max(52.0, 23 + blurbLines(*type, W - 24) * lineHeight + 7);
            cards_.push_back({{12, y + 2, W - 24, h}, type->key});
            y += h + 4;
        }
        y += 6;
    }
    return y + 20;
}

// Answers for the last layout, so callers need one that is current. Heads and the 4 points between
// cards give -1.
int ZULPaletteView::cardAt(Point p) const {
    for (std::size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i].rect.contains(p)) return static_cast<int>(i);
    return -1;
}

void ZULPaletteView::draw(Context& c) {
    c.setFillColor(rgb(0x1A1B1F));
    c.fillRect({0, 0, double(width()), double(height())});
    // The filter and the width may have changed since the last layout, so the rectangles are made
    // anew before they are painted.
    layoutCards();

    const Font headFont = zul::designer::uiFont("AvenirNext-DemiBold", 10.5);
    for (const Head& head : heads_) {
        const Rect r = head.rect;
        // The same rule as in layoutCards(); if they differed, the arrow would contradict the
        // cards below it.
        const bool open = !filter.empty() || open_.count(head.category);
        c.setFillColor(rgb(open ? kCard : 0x1A1B1F));
        c.fill(Path::roundedRect(r, 7));
        c.setFillColor(rgb(zul::ui::categoryAccent(head.category)));
        c.fillRect({r.x + 10, r.y + r.h / 2 - 4, 8, 8});
        zul::designer::drawText(c, head.category, {r.x + 26, r.y + 8}, headFont, rgb(open ? kLight : kMuted), 2.4);
        // Counts the matching types, so the number shrinks with the filter and is right for a
        // closed category, which has no cards to count.
        int count = 0;
        for (const zul::ModuleType& type : zul::moduleTypes())
            if (type.category == head.category && matches(type)) ++count;
        zul::designer::drawText(c, std::to_string(count), {r.x + r.w - 44, r.y + 8}, headFont, rgb(kMuted), 1);
        zul::designer::drawTextC(c, open ? "\xE2\x96\xBE" : "\xE2\x96\xB8", {r.x + r.w - 14, r.y + r.h / 2}, zul::designer::sysFont(11),
                       rgb(kMuted), 0);
    }

    const std::string previewed = r_ ? r_->previewedModule() : std::string();
    const bool full = chainFull();
    for (const Card& card : cards_) {
        const zul::ModuleType* type = zul::findModuleType(card.key);
        if (!type) continue;
        const Rect r = card.rect;
        c.setFillColor(rgb(kCard));
        c.fill(Path::roundedRect(r, 8));
        c.setStrokeColor(rgb(kOutline));
        c.setLineWidth(1);
        // The half point inset keeps the 1 point stroke wholly inside the card's edge.
        c.stroke(Path::roundedRect(r.inset(0.5, 0.5), 8));
        zul::designer::drawModuleIcon(c, {r.x + 8, r.y + 10, 46, 36}, type);
        zul::designer::drawText(c, type->name, {r.x + 64, r.y + 7}, zul::designer::uiFont("AvenirNext-DemiBold", 11), rgb(kLight), 0.8);
        zul::designer::drawTextIn(c, type->blurb, {r.x + 64, r.y + 23, r.w - 122, r.h - 24}, blurbStyle().font, rgb(kMuted));

        const Rect add = addRect(r);
        c.setFillColor(full ? rgb(kMuted, 0.10) : rgb(0xF0B04A, 0.16));
        c.fillEllipse(add);
        zul::designer::drawTextC(c, "+", {add.x + 10, add.y + 10 - 1}, zul::designer::sysFont(15, Weight::Medium),
                       full ? rgb(kMuted, 0.45) : rgb(0xF0B04A), 0);

        const bool lit = previewed == card.key;
        const Rect eye = eyeRect(r);
        c.setFillColor(rgb(0x4FD1FF, lit ? 0.9 : 0.14));
        c.fillEllipse(eye);
        zul::designer::drawTextC(c, "\xE2\x97\x89", {eye.x + 10, eye.y + 10 - 0.5}, zul::designer::sysFont(11),
                       rgb(lit ? 0x0A1A22 : 0x4FD1FF), 0);
    }
}

// False until attached. The comparison is >= so that a design already over the limit counts as
// full too.
bool ZULPaletteView::chainFull() const {
    return r_ && zul::designSlots(r_->design()).size() >= zul::kMaxSlots;
}

bool ZULPaletteView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const Point at{double(help->pos().x()), double(help->pos().y())};
    const int card = cardAt(at);
    // The card index is tested first, since -1 would become a huge index in the cast.
    if (card >= 0 && chainFull() && addRect(cards_[static_cast<std::size_t>(card)].rect).contains(at)) {
        QToolTip::showText(help->globalPos(), QString::fromUtf8(kChainFull), this);
    } else {
        // An ignored help event is offered to the parent widget by Qt, which may have a tooltip of
        // its own.
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void ZULPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    surface_.paint(painter, QSizeF(size()), devicePixelRatioF(), [this](Context& ctx) { draw(ctx); });
}

// An unknown key still gives an image: a grey brick without a title. The title is centred on the
// brick, whose middle is 4 + 122 / 2 = 65 across and 8 + 58 / 2 = 37 down.
void ZULPaletteView::drawDragImage(Context& ctx, const std::string& key) {
    const zul::ModuleType* type = zul::findModuleType(key);
    const int colour = type ? type->color : 0x555555;
    zul::designer::drawBrick(ctx, {4, 8, 122, 58}, colour, true, 7);
    const std::string title = type ? zul::shortTitle(*type) : std::string();
    zul::designer::drawTextC(ctx, title, {65, 37}, zul::designer::uiFont("AvenirNext-DemiBold", 11), rgb(zul::designer::brickInk(colour)), 1.2);
}

void ZULPaletteView::mousePressEvent(QMouseEvent* event) {
    const QPointF q = event->position();
    down_ = {q.x(), q.y()};
    layoutCards();
    for (const Head& head : heads_) {
        if (!head.rect.contains(down_)) continue;
        // erase() returns how many entries it removed; 0 means the category was closed, so it is
        // opened.
        if (!open_.erase(head.category)) open_.insert(head.category);
        downCard_ = -1;
        if (onResize) {
            // The callback is copied before the call, so it stays alive even if onResize is
            // replaced while it runs.
            const auto resize = onResize;
            resize();
        }
        update();
        return;
    }
    downCard_ = cardAt(down_);
}

void ZULPaletteView::mouseMoveEvent(QMouseEvent* event) {
    if (downCard_ < 0 || static_cast<std::size_t>(downCard_) >= cards_.size()) return;
    const QPointF q = event->position();
    // A slightly shaky click stays a click: 3 across and 3 down is about 4.2 and is ignored, 3 and
    // 4 is exactly 5 and starts the drag.
    if (std::hypot(q.x() - down_.x, q.y() - down_.y) < 5) return;
    const std::string key = cards_[static_cast<std::size_t>(downCard_)].key;
    // Cleared before exec(), which runs its own event loop until the drop; a release arriving then
    // or later must not add the module as well.
    downCard_ = -1;

    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kModuleMime), QByteArray::fromStdString(key));
    const double ratio = std::max(1.0, devicePixelRatioF());
    // The bitmap is in device pixels, 260 by 140 at a ratio of 2; setting the same ratio on the
    // pixmap below shows it at 130 by 70 points.
    Bitmap image(static_cast<int>(130 * ratio), static_cast<int>(70 * ratio), ratio);
    drawDragImage(image.context(), key);
    QPixmap pixmap = QPixmap::fromImage(toQImage(image.image()).copy());
    pixmap.setDevicePixelRatio(ratio);
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag itself once it is over.
    drag->setMimeData(data);
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(65, 35));
    drag->exec(Qt::CopyAction);
}

void ZULPaletteView::mouseReleaseEvent(QMouseEvent*) {
    if (downCard_ < 0 || static_cast<std::size_t>(downCard_) >= cards_.size()) return;
    // A copy, because the requests below may lead to a new layout, which clears cards_.
    const Card card = cards_[static_cast<std::size_t>(downCard_)];
    downCard_ = -1;
    if (!r_) return;
    // The press, not the release, decides: within 3 points of the eye opens the preview.
    const Rect eye = eyeRect(card.rect).inset(-3, -3);
    if (eye.contains(down_)) {
        r_->previewModule(card.key);
    } else {
        // Any other spot on the card adds the module, not just the "+" button; -1 asks for the end
        // of the chain.
        r_->addModule(card.key, -1);
    }
}
