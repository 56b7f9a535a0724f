/*
 * Draws the chain as a row of cards between an IN and an OUT pill, and turns clicks, drags and
 * drops into requests to the owner behind r_. The card rectangles in b_ are laid out afresh from
 * the design before drawing or hit testing, so they follow its slots. A press remembers the card,
 * a move past a small distance makes it a drag, and the release either opens the close-up or moves
 * the module. Meter changes take a cheaper path: followMeters asks only for the bars that changed,
 * and paintInto redraws those over a stored picture of the strip without bars.
 */
#include "designer/app/chain_view.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/document/catalogue.h"
#include "core/document/design.h"
#include "core/document/design_limits.h"
#include "core/document/style_tables.h"
#include "core/draw/controls/lamps.h"
#include "core/draw/controls/primitives.h"
#include "core/face/slot_codes.h"
#include "designer/app/strip_requests.h"
#include "designer/inspector/shown_plate.h"
#include "designer/kit/brick_drawing.h"
#include "designer/kit/slot_numbers.h"
#include "designer/kit/view_kit.h"
#include "platform/gfx/color.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "platform/gfx/text.h"

using namespace zul::gfx;

namespace {

constexpr int kCyan = 0x4FD1FF, kAmber = 0xF0B04A, kMuted = 0x8E897F;

Point at(const QPointF& p) { return {p.x(), p.y()}; }

void pill(Context& c, const Rect& r, const char* label, bool selected) {
    const Path shape = Path::roundedRect(r, r.h / 2);
    c.setFillColor(rgb(0x202228));
    c.fill(shape);
    c.setStrokeColor(rgb(selected ? kCyan : 0x2B2E34));
    c.setLineWidth(selected ? 2 : 1);
    c.stroke(shape);
    zul::designer::drawTextC(c, label, {r.x + r.w / 2, r.y + r.h / 2}, zul::designer::uiFont("AvenirNext-DemiBold", 11), rgb(0xEAE4D8), 2);
}

// Takes the right edge of one item and the left edge of the next. Height 83 is the middle of the
// cards (40 + 86 / 2) and of the pills (65 + 36 / 2), so the three heights must change together.
void connector(Context& c, double a, double b) {
    zul::ui::kit::line(c, {a + 4, 83}, {b - 6, 83}, 2, rgb(kAmber, 0.7));
    c.setFillColor(rgb(kAmber, 0.85));
    c.fill(Path().moveTo({b - 4, 83}).lineTo({b - 11, 78}).lineTo({b - 11, 88}).close());
}

}  // namespace

ZULChainView::ZULChainView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends moves only while a button is held, and the hover that shows the ×
    // would not follow the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
}

double ZULChainView::contentWidth() const {
    // The strip shows at most the chain's 12 modules, whatever "slots" holds.
    const std::size_t slots = r_ ? zul::darr(r_->design(), "slots").size() : 0;
    // Each module takes 156: a card of 132 and a gap of 24. With three modules the strip is 768
    // wide and the OUT pill ends at 644, which leaves 124 free after it.
    return 156.0 * static_cast<double>(std::min<std::size_t>(slots, zul::kMaxSlots)) + 300;
}

void ZULChainView::layoutBricks() {
    b_.clear();
    if (!r_) return;
    const std::size_t n = std::min<std::size_t>(zul::darr(r_->design(), "slots").size(), zul::kMaxSlots);
    for (std::size_t i = 0; i < n; ++i) {
        // The first card starts at 112, a gap of 24 after the IN pill's right edge at 88. Cards
        // are pushed in slot order, so a card's index in b_ equals its slot, which the bar lists
        // rely on.
        const double x = 112 + 156.0 * static_cast<double>(i);
        b_.push_back({{x, 40, 132, 86}, {x + 8, 48, 16, 16}, {x + 110, 46, 16, 16}, static_cast<int>(i)});
    }
}

// The negated test also gives 0 for a NaN. From -0.3 down the bar grows evenly and is full at -18:
// on a card 132 wide, -9 gives 44, and both -18 and -36 give 88.
double ZULChainView::grBarWidth(double g, double w) {
    if (!(g < -0.3)) return 0;
    return (w - 44) * std::min(g / -18.0, 1.0);
}

// Returns a gap, not a card: the first card whose middle lies right of the point, or the number of
// cards when there is none. With cards at 112 and 268 (middles 178 and 334), x = 170 gives 0, 200
// gives 1 and 400 gives 2. The height is ignored.
int ZULChainView::insertIndexAt(Point p) {
    layoutBricks();
    for (std::size_t i = 0; i < b_.size(); ++i)
        if (b_[i].rect.x + 66 > p.x) return static_cast<int>(i);
    return static_cast<int>(b_.size());
}

void ZULChainView::drawSlot(Context& c, const B& brick, bool overlay) {
    const zul::Json& slots = zul::darr(r_->design(), "slots");
    const zul::Json& slot = slots[static_cast<std::size_t>(brick.slot)];
    const std::string key = zul::dstr(slot, "key", "");
    const zul::ModuleType* type = zul::findModuleType(key);
    // The card wears the plate the panel draws under the skin.
    const zul::designer::ShownPlate plate = r_->plate(brick.slot);
    const int colour = plate.color;
    const bool on = zul::dbool(slot, "on", true);
    // The dragged copy follows the pointer fully sideways but only three tenths of the way up or
    // down: 50 down moves it 15, so it stays close to the row.
    const Rect r = overlay ? Rect{brick.rect.x + dragPt_.x - down_.x, brick.rect.y + 0.3 * (dragPt_.y - down_.y),
                                  brick.rect.w, brick.rect.h}
                           : brick.rect;
    const int ink = plate.ink >= 0 ? plate.ink : zul::designer::brickInk(colour);
    const std::string title = zul::dstr(slot, "title", "");
    {
        SaveState s(c);
        // The dimming ends with this block's SaveState, so the lamp, the bar and the selection
        // frame of a switched-off module keep full strength.
        if (!on && !overlay) c.setAlpha(0.45);
        zul::designer::drawBrick(c, r, colour, true, 7);
        zul::designer::drawTextC(c, title, {r.x + r.w / 2, r.y + 42}, zul::designer::uiFont("AvenirNext-DemiBold", 12), rgb(ink), 1.4);
        // Leaves the whole function: the dragged copy has only its card and title, and records no
        // bar width.
        if (overlay) return;
        zul::designer::drawTextC(c, type ? type->name : "?", {r.x + r.w / 2, r.y + 60}, zul::designer::sysFont(8.5), rgb(ink, 0.65), 1);
        c.setFillColor(rgb(zul::ui::categoryAccent(type ? type->category : std::string())));
        c.fillRect({r.x + 10, r.y + r.h - 9, r.w - 20, 3});
    }
    zul::ui::kit::drawLed(c, {brick.lamp.x + 8, brick.lamp.y + 8}, on ? 1 : 0, 0x52E07A, nullptr, 4);

    const double v = barsHidden_ ? 0 : barWidth(brick);
    // Notes the width just drawn; paintInto copies it to barsShown_ once it knows which bars
    // really reached the screen.
    if (!overlay && brick.slot >= 0 && static_cast<std::size_t>(brick.slot) < barsDrawn_.size())
        barsDrawn_[static_cast<std::size_t>(brick.slot)] = v;
    if (v > 0) {
        c.setFillColor(rgb(0xFF6A3A, 0.9));
        // The right end stays 12 inside the card's edge and the bar grows to the left. Position
        // and size must match the bar drawn in paintInto.
        c.fillRect({r.x + r.w - 12 - v, r.y + 14, v, 4});
    }
    if (brick.slot == hover_) {
        c.setFillColor(rgb(0x000000, 0.45));
        c.fillEllipse(brick.remove);
        zul::designer::drawTextC(c, "\xC3\x97", {brick.remove.x + 8, brick.remove.y + 8 - 1}, zul::designer::sysFont(13, Weight::Bold),
                       rgb(0xFFFFFF), 0);
    }
    if (r_->selected() == brick.slot) {
        c.setStrokeColor(rgb(kCyan));
        c.setLineWidth(2.5);
        c.stroke(Path::roundedRect(r.inset(-4, -4), 10));
    }
}

// Meters are counted by usable slot and cards by position in "slots", hence the conversion. r_
// must be set.
double ZULChainView::barWidth(const B& brick) const {
    return grBarWidth(r_->slotGR(zul::designer::usableFromRaw(r_->design(), brick.slot)), brick.rect.w);
}

// Must enclose the longest bar, since only this area is repainted when a meter moves. For the
// first card it spans 122 to 234 by 52 to 60, and a full bar 144 to 232 by 54 to 58.
Rect ZULChainView::barArea(const B& brick) {
    const Rect& r = brick.rect;
    return {r.x + 10, r.y + 12, r.w - 20, 8};
}

void ZULChainView::followMeters() {
    if (!r_) return;
    layoutBricks();
    // After modules came or went the recorded widths no longer match the cards, so the whole strip
    // is repainted; past this check a slot is a valid index into barsShown_.
    if (barsShown_.size() != b_.size()) {
        update();
        return;
    }
    for (const B& brick : b_) {
        // A brick dragged away draws its bar nowhere it stands.
        if (dragging_ && brick.slot == dragFrom_) continue;
        if (barWidth(brick) == barsShown_[static_cast<std::size_t>(brick.slot)]) continue;
        const Rect a = barArea(brick);
        const QRect r(static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                      static_cast<int>(std::ceil(a.w)) + 1, static_cast<int>(std::ceil(a.h)) + 1);
        // Collected until the next paint, which compares its region with this one to tell whether
        // only bars were asked for.
        barsAsked_ += r;
        update(r);
    }
}

void ZULChainView::draw(Context& c) {
    c.setFillColor(rgb(0x121316));
    c.fillRect({0, 0, double(width()), double(height())});
    layoutBricks();
    // A card being dragged is not drawn in its place, so its width stays 0.
    barsDrawn_.assign(b_.size(), 0.0);
    if (!r_) return;
    // The heading stays at the visible left edge while the strip scrolls under it.
    const double left = std::max(0, -x());
    zul::designer::drawText(c, "SIGNAL CHAIN", {left + 24, 12}, zul::designer::uiFont("AvenirNext-DemiBold", 10), rgb(kMuted), 2.4);
    zul::designer::drawText(c, "drag modules here \xC2\xB7 drag to reorder \xC2\xB7 click to edit", {left + 140, 13},
                  zul::designer::sysFont(10), rgb(kMuted, 0.7), 0);
    pill(c, {24, 65, 64, 36}, "IN", r_->selected() == zul::kInputSlot);
    double p = 88;
    for (const B& brick : b_) {
        connector(c, p, brick.rect.x);
        if (!(dragging_ && brick.slot == dragFrom_)) drawSlot(c, brick, false);
        p = brick.rect.maxX();
    }
    connector(c, p, p + 24);
    pill(c, {p + 24, 65, 64, 36}, "OUT", r_->selected() == zul::kOutputSlot);
    if (b_.empty())
        zul::designer::drawText(c, "\xE2\x86\x90 click a module on the left (or drag it here) to start your chain", {208, 75},
                      zul::designer::sysFont(12), rgb(kMuted), 0);
    if (insertAt_ >= 0) {
        // The marker stands in the middle of the 24 gap: 12 before the card at insertAt_, or 12
        // after the last one. An empty chain uses 100, the same place as in front of a first card.
        double m = 100;
        if (!b_.empty())
            m = insertAt_ < static_cast<int>(b_.size()) ? b_[static_cast<std::size_t>(insertAt_)].rect.x - 12
                                                        : b_.back().rect.maxX() + 12;
        c.setFillColor(rgb(kCyan));
        c.fillRect({m - 2, 34, 4, 98});
    }
    // Drawn last so that the dragged copy lies over the other cards and the marker.
    if (dragging_ && dragFrom_ >= 0 && dragFrom_ < static_cast<int>(b_.size()))
        drawSlot(c, b_[static_cast<std::size_t>(dragFrom_)], true);
}

void ZULChainView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    surface_.paintKept(painter, QSizeF(size()), devicePixelRatioF(),
                       [this, event](Context& ctx, bool kept) { paintInto(ctx, event->region(), kept); });
}

void ZULChainView::paintInto(Context& c, const QRegion& region, bool kept) {
    auto* qt = dynamic_cast<QtContext*>(&c);
    const double scale = c.pixelScale();
    // Taken and cleared on every paint, so an old request cannot make a later paint pass for a
    // bars-only one.
    const QRegion asked = barsAsked_;
    barsAsked_ = QRegion();
    layoutBricks();
    // The bars alone moved, and nothing is drawn over them: they are drawn
    // again over the strip as it is without them.
    if (kept && qt && r_ && !asked.isEmpty() && (region - asked).isEmpty() && hover_ < 0 && !dragging_ &&
        insertAt_ < 0 && barsShown_.size() == b_.size()) {
        const QSize pixels = qt->targetPixels().size();
        // The picture without bars is drawn once and serves the following meter changes, until a
        // full draw drops it or the pixel size changes.
        if (!baseValid_ || base_.size() != pixels) {
            base_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            base_.fill(Qt::transparent);
            {
                QtContext bare(base_, scale);
                barsHidden_ = true;
                draw(bare);
                barsHidden_ = false;
            }
            baseValid_ = true;
        }
        QRegion devicePixels;
        for (const QRect& r : region) {
            // Rounds outwards to whole device pixels: at scale 1.5, x = 3 with width 5 covers 4.5
            // to 12, so pixels 4 to 11. The corner given to QRect is inclusive, hence the - 1.
            const int x0 = static_cast<int>(std::floor(r.x() * scale));
            const int y0 = static_cast<int>(std::floor(r.y() * scale));
            const int x1 = static_cast<int>(std::ceil((r.x() + r.width()) * scale));
            const int y1 = static_cast<int>(std::ceil((r.y() + r.height()) * scale));
            devicePixels += QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
        }
        SaveState saved(c);
        // The old bars must go first, or a bar that became shorter would leave its former end
        // behind.
        qt->resetPixels(devicePixels, base_);
        for (const B& brick : b_) {
            const Rect a = barArea(brick);
            if (!region.contains(QRect(static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                                       static_cast<int>(std::ceil(a.w)), static_cast<int>(std::ceil(a.h)))))
                continue;
            const double v = barWidth(brick);
            // Stored before the test for an empty bar, so a bar that fell to 0 counts as shown and
            // followMeters stops asking for it.
            barsShown_[static_cast<std::size_t>(brick.slot)] = v;
            if (!(v > 0)) continue;
            const Rect& r = brick.rect;
            c.setFillColor(rgb(0xFF6A3A, 0.9));
            c.fillRect({r.x + r.w - 12 - v, r.y + 14, v, 4});
        }
        return;
    }
    // Whatever led to a full draw may have changed the cards too, so the picture without bars is
    // made again when next needed.
    baseValid_ = false;
    // A kept picture is drawn again only where the event asks: everything
    // drawn is cut to it, over the opaque background.
    const bool whole = !kept || region.contains(rect());
    {
        SaveState saved(c);
        if (!whole) {
            Path cut;
            for (const QRect& r : region)
                cut.addRect({double(r.x()), double(r.y()), double(r.width()), double(r.height())});
            c.clip(cut);
        }
        draw(c);
    }
    // What the bars now show: all of them, or those the paint reached whole.
    if (whole || barsShown_.size() != barsDrawn_.size()) {
        barsShown_ = barsDrawn_;
        return;
    }
    for (std::size_t i = 0; i < b_.size() && i < barsShown_.size(); ++i) {
        const Rect a = barArea(b_[i]);
        // A bar the region only cut keeps its old recorded width, so followMeters still finds the
        // difference and asks for it again.
        if (region.contains(QRect(static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)),
                                  static_cast<int>(std::ceil(a.w)), static_cast<int>(std::ceil(a.h)))))
            barsShown_[i] = barsDrawn_[i];
    }
}

void ZULChainView::mouseMoveEvent(QMouseEvent* event) {
    const Point p = at(event->position());
    if (event->buttons() & Qt::LeftButton) {
        drag(p);
        return;
    }
    layoutBricks();
    int hit = -1;
    // The hover area reaches 6 past each side of the card; with gaps of 24, neighbouring areas do
    // not meet.
    for (const B& brick : b_)
        if (brick.rect.inset(-6, -8).contains(p)) hit = brick.slot;
    if (hit != hover_) {
        hover_ = hit;
        update();
    }
}

void ZULChainView::leaveEvent(QEvent*) {
    hover_ = -1;
    update();
}

void ZULChainView::mousePressEvent(QMouseEvent* event) {
    down_ = at(event->position());
    press_ = -1;
    dragging_ = false;
    layoutBricks();
    if (!r_) return;
    zul::designer::StripRequests* const r = r_;
    for (const B& brick : b_) {
        // The × and the lamp lie inside the card, so both are tested before the card itself. The ×
        // answers only on the hovered card, the one that shows it.
        if (brick.remove.inset(-3, -3).contains(down_) && brick.slot == hover_) {
            // The card that moves into its place shows its × only once the pointer moves over it.
            hover_ = -1;
            r->removeSlot(brick.slot);
            return;
        }
        if (brick.lamp.inset(-4, -4).contains(down_)) {
            r->toggleSlot(zul::designer::usableFromRaw(r->design(), brick.slot));
            return;
        }
        if (brick.rect.contains(down_)) {
            // The close-up opens on the release of a second click, never
            // during a drag: a first click only selects the module.
            press_ = brick.slot;
            // Has to be read before select(), after which a first click would look like a second
            // one.
            pressOnSelected_ = r->selected() == brick.slot;
            r->select(brick.slot);
            return;
        }
    }
    // Finds the OUT pill where draw() puts it: after two cards the last ends at 400 and the pill
    // starts at 424.
    const double e = b_.empty() ? 88 : b_.back().rect.maxX();
    if (Rect{24, 65, 64, 36}.contains(down_)) {
        r->select(zul::kInputSlot);
    } else if (Rect{e + 24, 65, 64, 36}.contains(down_)) {
        r->select(zul::kOutputSlot);
    }
}

void ZULChainView::drag(Point p) {
    // No drag starts from a press on a pill, a lamp, a × or the background, as these leave press_
    // at -1.
    if (press_ < 0) return;
    // Below a distance of 6 the press is still a click: a move by (4, 4) is about 5.7 and does
    // nothing, (5, 4) is about 6.4 and starts the drag. Once started, coming back does not undo
    // it.
    if (!dragging_ && std::hypot(p.x - down_.x, p.y - down_.y) < 6) return;
    if (!dragging_ && r_) r_->closeCloseUp();
    dragging_ = true;
    dragFrom_ = press_;
    dragPt_ = p;
    insertAt_ = insertIndexAt(p);
    // A QScrollArea holds its widget inside a viewport, so the area is the grandparent. Keeping 20
    // around the pointer visible scrolls the strip when a drag nears its edge.
    if (auto* scroll = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        scroll->ensureVisible(static_cast<int>(p.x), static_cast<int>(p.y), 20, 0);
    update();
}

void ZULChainView::mouseReleaseEvent(QMouseEvent*) {
    if (!dragging_ && press_ >= 0 && r_) {
        const int slot = press_;
        press_ = -1;
        if (std::exchange(pressOnSelected_, false)) r_->openCloseUp(slot);
        return;
    }
    if (dragging_ && dragFrom_ >= 0 && r_) {
        const int from = dragFrom_;
        int to = insertAt_;
        // insertAt_ counts gaps with the dragged card still in the row, moveSlot counts without
        // it. Dragging card 0 to gap 3 therefore asks for position 2, and gaps 0 and 1 both mean
        // that it stays.
        if (from < to) --to;
        // The drag is ended before the move is requested, so a repaint during the edit does not
        // use the old positions.
        dragging_ = false;
        press_ = dragFrom_ = insertAt_ = -1;
        if (to != from) r_->moveSlot(from, to);
    }
    dragging_ = false;
    press_ = dragFrom_ = insertAt_ = -1;
    update();
}

void ZULChainView::dragEnterEvent(QDragEnterEvent* event) {
    // An enter event that is not accepted keeps Qt from sending the moves and the drop, so the
    // format is checked only here.
    if (!event->mimeData()->hasFormat(QString::fromLatin1(kModuleMime))) return;
    dragMoveEvent(event);
}

void ZULChainView::dragMoveEvent(QDragMoveEvent* event) {
    insertAt_ = insertIndexAt(at(event->position()));
    update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ZULChainView::dragLeaveEvent(QDragLeaveEvent*) {
    insertAt_ = -1;
    update();
}

void ZULChainView::dropEvent(QDropEvent* event) {
    // The gap is used as it is: a new module leaves no place behind, so unlike a reorder nothing
    // is subtracted, and gap 2 makes it the third module.
    const int index = insertIndexAt(at(event->position()));
    insertAt_ = -1;
    update();
    const QByteArray key = event->mimeData()->data(QString::fromLatin1(kModuleMime));
    if (key.isEmpty() || !r_) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // A key the catalogue does not know makes no edit at all.
    r_->addModule(key.toStdString(), index);
}
