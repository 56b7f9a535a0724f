#include "core/panel/live_sprites.h"

#include <cmath>
#include <cstring>

#include "platform/gfx/qt_context.h"

namespace zul::ui {

namespace {

// Device pixels covering `r`, and two more on each side: where a sprite over
// r may put pixels (sprite.h keeps only what stays inside its area).
QRect spriteReach(const gfx::Transform& ctm, const gfx::Rect& area) {
    const gfx::Rect r = ctm.mapRect(area);
    if (!(r.w > 0) || !(r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y) || std::abs(r.x) > 1e8 ||
        std::abs(r.y) > 1e8 || r.w > 1e8 || r.h > 1e8)
        return {};
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.maxX())), y1 = static_cast<int>(std::ceil(r.maxY()));
    return QRect(QPoint(x0 - 2, y0 - 2), QPoint(x1 + 1, y1 + 1));
}

bool covers(const QRegion& region, const QRect& r) {
    return (QRegion(r) - region).isEmpty();
}

}  // namespace

LiveKey& LiveKey::operator=(const LiveKey& other) {
    if (this == &other) return *this;
    spilled_ = other.spilled_;
    if (spilled_) {
        heap_ = other.heap_;
        size_ = 0;
    } else {
        std::memcpy(inline_, other.inline_, other.size_);
        size_ = other.size_;
        heap_.clear();
    }
    return *this;
}

LiveKey& LiveKey::operator=(LiveKey&& other) noexcept {
    if (this == &other) return *this;
    spilled_ = other.spilled_;
    size_ = spilled_ ? 0 : other.size_;
    if (!spilled_) std::memcpy(inline_, other.inline_, other.size_);
    heap_ = std::move(other.heap_);
    if (!spilled_) heap_.clear();
    return *this;
}

void LiveKey::spill(const void* data, std::size_t n) {
    if (!spilled_) {
        heap_.assign(inline_, size_);
        spilled_ = true;
    }
    heap_.append(static_cast<const char*>(data), n);
}

LiveKey& LiveKey::text(std::string_view s) {
    num(static_cast<double>(s.size()));
    append(s.data(), s.size());
    return *this;
}

void LiveSprites::begin(gfx::Context& c, const LiveStamp& stamp, const QRegion* only, bool overMerged) {
    steady_ = stamped_ && stamp == stamp_;
    if (!steady_) {
        elements_.clear();
        held_.clear();
        anyMerged_ = false;
    }
    stamp_ = stamp;
    stamped_ = true;
    target_ = &c;
    qt_ = dynamic_cast<gfx::QtContext*>(&c);
    only_ = only && qt_ ? std::optional<QRegion>(*only) : std::nullopt;
    leftOut_ = QRegion();
    if (!(c.state().ctm == ctm_) || c.pixelScale() != pixelScale_) {
        // The pixels noted were of another device space: every element is
        // drawn, and a partial repaint leaves the rest to the next one.
        for (Element& e : elements_) e.pixels = QRect(), e.merged = false;
        held_.clear();
        anyMerged_ = steady_ = false;
        if (only_) leftOut_ = QRegion(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21) - *only_;
        only_.reset();
    }
    ctm_ = c.state().ctm;
    pixelScale_ = c.pixelScale();
    next_ = 0;
    overMerged_ = overMerged && !only_ && anyMerged_;
}

QRect LiveSprites::reach(const Element& e, const LiveItem& item) const {
    QRect r = e.drawn ? e.pixels : QRect();
    if (!item.area.empty()) r |= spriteReach(ctm_, item.area);
    return r;
}

void LiveSprites::draw(const LiveItem& item) {
    if (!target_) return;
    if (next_ == elements_.size()) elements_.emplace_back();
    Element& e = elements_[next_++];
    const bool same = e.drawn && e.key == item.key;
    if (overMerged_ && e.merged && same) return;  // in the backdrop already
    if (!same && item.sprite) steady_ = false, changedSinceMerge_ = true;
    if (e.merged && !same) {
        // Drawn otherwise: the backdrop holding it no longer stands.
        for (Element& other : elements_) other.merged = false;
        anyMerged_ = false;
    }
    if (only_) {
        const QRect r = reach(e, item);
        if (!only_->intersects(r)) {
            // Left as it is; a change unforeseen is drawn by the next repaint,
            // or found by the next poll (its key stays the one it was drawn from).
            if (!same && !polled_) leftOut_ += r;
            if (same) leftOut_ += e.missing;
            return;
        }
    }
    const QRect was = e.pixels;
    gfx::SaveState saved(*target_);
    if (item.alpha != 1) target_->setAlpha(item.alpha);
    if (qt_) qt_->beginCapture();
    if (item.sprite) {
        e.sprite.draw(*target_, same, item.area, item.paint);
    } else {
        e.sprite.clear();
        item.paint(*target_);
    }
    // Where the element lies whole, also when the pixels repainted cut it:
    // what lies past them is the next repaint's (leftOut).
    e.pixels = qt_ ? qt_->endCaptureReach() : QRect();
    e.key = item.key;
    e.drawn = true;
    e.fresh = !item.sprite || !e.sprite.kept();
    if (only_) {
        // Drawn again from the same inputs, it left its pixels outside those
        // repainted as they were; only what it never drew whole is missing.
        const QRegion missing = same ? e.missing + (QRegion(e.pixels) - was) : QRegion(e.pixels);
        e.missing = missing - *only_;
        leftOut_ += e.missing;
    } else {
        e.missing = QRegion();
    }
    e.clocked = item.clocked;
    if (!item.clocked || !qt_) {
        e.look = QImage(), e.lookAt = QRect(), e.still = 0;
        return;
    }
    const QRect shown = e.pixels & qt_->targetPixels();
    if (shown == e.lookAt && (shown.isEmpty() || qt_->devicePixelsEqual(shown, e.look))) {
        if (e.still < kStillDrawings) ++e.still;
    } else {
        e.look = shown.isEmpty() ? QImage() : qt_->copyDevicePixels(shown);
        e.lookAt = shown;
        e.still = 0;
    }
}

bool LiveSprites::stillAt(std::size_t index) const {
    return index < elements_.size() && elements_[index].clocked && elements_[index].still >= kStillDrawings;
}

bool LiveSprites::anyMoving() const {
    for (const Element& e : elements_)
        if (e.clocked && e.still < kStillDrawings) return true;
    return false;
}

void LiveSprites::end() {
    if (overMerged_) {
        // A sprite merged is under what was drawn before it: right only while
        // nothing drawn before it reaches it. What did is the next repaint's.
        QRegion ahead;
        for (std::size_t i = 0; i < next_; ++i) {
            const Element& e = elements_[i];
            if (!e.merged) {
                ahead += e.pixels;
            } else if (ahead.intersects(e.pixels)) {
                leftOut_ += ahead.intersected(e.pixels);
                anyMerged_ = false;
                changedSinceMerge_ = true;
            }
        }
        if (!anyMerged_)
            for (Element& e : elements_) e.merged = false;
    }
    overMerged_ = false;
    if (!steady_ || next_ != elements_.size()) steady_ = false, changedSinceMerge_ = true;
    if (next_ != elements_.size()) held_.clear();
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(next_), elements_.end());
    target_ = nullptr;
    qt_ = nullptr;
    only_.reset();
}

std::optional<QRegion> LiveSprites::changes(const std::vector<LiveItem>& items, const LiveStamp& stamp) const {
    if (!stamped_ || !(stamp == stamp_) || items.size() != elements_.size() || !(pixelScale_ > 0)) return std::nullopt;
    QRegion dirty = leftOut_;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Element& e = elements_[i];
        if (!e.drawn) return std::nullopt;
        if (e.key == items[i].key) continue;
        // An element drawn afresh that drew nothing last time may draw anywhere.
        const QRect r = reach(e, items[i]);
        if (r.isEmpty() || (e.fresh && e.pixels.isEmpty())) return std::nullopt;
        dirty += r;
    }
    // An element drawn afresh is drawn whole, never cut by the pixels repainted.
    for (bool grew = !dirty.isEmpty(); grew;) {
        grew = false;
        for (const Element& e : elements_) {
            if (!e.fresh || !dirty.intersects(e.pixels) || covers(dirty, e.pixels)) continue;
            dirty += e.pixels;
            grew = true;
        }
    }
    return dirty;
}

bool LiveSprites::changesIn(const std::vector<LiveItem>& items, const LiveStamp& stamp, const QRect& pixels) const {
    if (!stamped_ || !(stamp == stamp_) || items.size() != elements_.size() || !(pixelScale_ > 0)) return true;
    if (leftOut_.intersects(pixels)) return true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Element& e = elements_[i];
        if (!e.drawn) return true;
        if (e.key == items[i].key) continue;
        if (!items[i].bounds.empty() && !spriteReach(ctm_, items[i].bounds).intersects(pixels)) continue;
        const QRect r = reach(e, items[i]);
        if (r.isEmpty() || (e.fresh && e.pixels.isEmpty()) || r.intersects(pixels)) return true;
    }
    return false;
}

std::size_t LiveSprites::bytes() const {
    std::size_t n = 0;
    for (const Element& e : elements_) n += e.sprite.bytes();
    return n;
}

}  // namespace zul::ui
