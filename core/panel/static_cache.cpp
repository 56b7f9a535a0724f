#include "core/panel/static_cache.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/gfx/qt_context.h"

namespace zul::ui {

namespace {

// Pixels round a changed item's old extent that are composed again with it,
// so that an item drawn a little off its old place stays inside the area.
constexpr int kMargin = 16;

QRgb* row(QImage& image, int y) {
    // No detach: the bitmap's pixels are never shared while it is written.
    return reinterpret_cast<QRgb*>(const_cast<uchar*>(image.constScanLine(y)));
}

const QRgb* row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

void clearPixels(QImage& image, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y) std::fill_n(row(image, y) + r.left(), r.width(), QRgb(0));
}

// Copies the part of `src` (whose top-left pixel lies at `at` of dst) that falls in `limit`.
void paste(QImage& dst, const QImage& src, QPoint at, const QRect& limit) {
    const QRect r = QRect(at, src.size()).intersected(limit);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(row(dst, y) + r.left(), row(src, y - at.y()) + (r.left() - at.x()),
                    static_cast<std::size_t>(r.width()) * sizeof(QRgb));
}

// The bounding box of the pixels of `image` over `r` that differ from `other`
// (an image of r's size); empty when none do.
QRect differing(const QImage& image, const QRect& r, const QImage& other) {
    int x0 = r.right() + 1, x1 = r.left() - 1, y0 = r.bottom() + 1, y1 = r.top() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* a = row(image, y) + r.left();
        const QRgb* b = row(other, y - r.top());
        if (std::memcmp(a, b, static_cast<std::size_t>(r.width()) * sizeof(QRgb)) == 0) continue;
        int first = 0, last = r.width() - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        x0 = std::min(x0, r.left() + first), x1 = std::max(x1, r.left() + last);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return x1 < x0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// QRect::contains holds no empty rectangle; an item that drew nothing fits anywhere.
bool within(const QRect& inner, const QRect& outer) {
    return inner.isEmpty() || outer.contains(inner);
}

std::size_t pixelCount(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height());
}

}  // namespace

// One composition of an area of the bitmap.
struct StaticCache::Pass {
    std::vector<Entry> entries;  // the items' entries after it
    QRegion changed;             // where the bitmap now differs from before
    QRect wanted;                // a larger area the composition needs; empty when it finished
    std::size_t kept = 0;        // pixels the entries' copies keep
};

std::size_t StaticCache::keptPixels() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.kept ? pixelCount(e.extent) : 0;
    return n;
}

void StaticCache::clear() {
    image_ = QImage();
    scale_ = 0;
    entries_.clear();
    drawn_ = 0;
}

QRegion StaticCache::update(gfx::Context& ctx, const std::vector<StaticItem>& items, QSize size, double pixelScale) {
    if (size.isEmpty() || double(size.width()) * size.height() > kMaxPixels) {
        clear();
        return {};
    }
    if (image_.size() != size || scale_ != pixelScale) {
        clear();
        image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (image_.isNull()) return {};
        image_.fill(Qt::transparent);
        scale_ = pixelScale;
    }
    const QRect whole = image_.rect();

    // The area the changed items reach: their old extents with a margin, the
    // extents of items gone; all of it for an item without an old copy.
    QRect reach;
    std::size_t next = 0;
    for (const StaticItem& item : items) {
        while (next < entries_.size() && entries_[next].order < item.order()) reach |= entries_[next++].extent;
        const Entry* old =
            next < entries_.size() && entries_[next].order == item.order() ? &entries_[next++] : nullptr;
        if (old && old->kept && old->key == item.key) continue;
        reach |= old && old->kept ? old->extent.adjusted(-kMargin, -kMargin, kMargin, kMargin) : whole;
    }
    while (next < entries_.size()) reach |= entries_[next++].extent;
    reach &= whole;
    if (reach.isEmpty() && entries_.size() == items.size()) return {};

    // An item that reaches past the area makes a larger one: the area with
    // what it reached, then the whole bitmap.
    Pass pass;
    if (!compose(ctx, items, reach, pass)) {
        const QRect larger = (reach | pass.wanted) & whole;
        pass = Pass{};
        if (!compose(ctx, items, larger, pass)) {
            pass = Pass{};
            compose(ctx, items, whole, pass);
        }
    }
    entries_ = std::move(pass.entries);
    return pass.changed & QRegion(whole);
}

// Composes `area` again: clears it, then in drawing order puts back the copies
// of items that are unchanged over an unchanged backdrop and draws the others.
// False when an item drawn would reach past the area (the bitmap outside it may
// then hold a stray drawing: the caller composes a larger area).
bool StaticCache::compose(gfx::Context& ctx, const std::vector<StaticItem>& items, QRect area, Pass& pass) {
    clearPixels(image_, area);
    std::optional<gfx::QtContext> context;
    std::size_t next = 0;
    for (const StaticItem& item : items) {
        while (next < entries_.size() && entries_[next].order < item.order()) pass.changed += entries_[next++].extent;
        const Entry* old =
            next < entries_.size() && entries_[next].order == item.order() ? &entries_[next++] : nullptr;
        if (old && old->kept && old->key == item.key && !pass.changed.intersects(old->extent)) {
            paste(image_, old->copy, old->extent.topLeft(), area);
            pass.entries.push_back(*old);
            pass.kept += pixelCount(old->extent);
            continue;
        }
        if (old && !within(old->extent, area)) {
            pass.wanted = old->extent;
            return false;
        }
        // What the bitmap held over the old extent and round it: the backdrop
        // with the old copy over it.
        const QRect guard =
            old && old->kept ? old->extent.adjusted(-kMargin, -kMargin, kMargin, kMargin) & area : QRect();
        QImage before = guard.isEmpty() ? QImage() : image_.copy(guard);
        if (!before.isNull()) paste(before, old->copy, old->extent.topLeft() - guard.topLeft(), before.rect());

        if (!context) context.emplace(image_, scale_);
        // The items draw in the style of the context the cache is drawn for.
        gfx::Style* const style = ctx.style();
        context->save();
        context->setStyle(style);
        context->beginCapture();
        item.draw(*context);
        const QRect extent = context->endCaptureExtent() & image_.rect();
        context->restore();
        ++drawn_;
        if (!within(extent, area)) {
            pass.wanted = extent;
            return false;
        }

        if (!before.isNull()) {
            pass.changed += differing(image_, guard, before);
            pass.changed += QRegion(extent) - QRegion(guard);
        } else {
            pass.changed += QRegion(extent);
            if (old) pass.changed += old->extent;
        }
        Entry entry{item.order(), item.key, extent, {}, false};
        if (double(pass.kept + pixelCount(extent)) <= keep_) {
            entry.copy = extent.isEmpty() ? QImage() : image_.copy(extent);
            entry.kept = true;
            pass.kept += pixelCount(extent);
        }
        pass.entries.push_back(std::move(entry));
    }
    while (next < entries_.size()) pass.changed += entries_[next++].extent;
    return true;
}

}  // namespace zul::ui
