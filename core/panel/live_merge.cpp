// The backdrop of whole repaints with the kept sprites of the live layer
// composited into it once: while they draw the same, a whole repaint is one
// copy of that backdrop plus the elements drawn afresh (meters, texts). After
// an edit, only the pixels whose backdrop or sprites changed are merged again.
#include <QRegion>

#include "core/panel/image_opaque.h"
#include "core/panel/live_sprites.h"
#include "platform/gfx/qt_context.h"

namespace zul::ui {

bool LiveSprites::mergeFits(const std::vector<LiveItem>& items, const LiveStamp& stamp, const gfx::State& state,
                            double pixelScale) const {
    return stamped_ && stamp == stamp_ && items.size() == elements_.size() && state.ctm == ctm_ &&
           pixelScale == pixelScale_;
}

std::vector<char> LiveSprites::mergeable(const std::vector<LiveItem>& items, const QImage& backdrop,
                                         const QRegion* changed) {
    held_.resize(items.size());
    // An opaqueness checked over pixels the backdrop changed in no longer holds.
    for (Held& h : held_)
        if (!changed || changed->intersects(h.opaqueFor)) h.opaqueFor = QRect();
    std::vector<char> take(items.size(), 0);
    // The pixels of what is drawn before the element in hand and not merged.
    QRegion ahead;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Element& e = elements_[i];
        const LiveItem& item = items[i];
        // An element that drew nothing draws nothing again from the same
        // inputs, and may draw anywhere from others: nothing after it merges.
        if (!e.drawn || (e.pixels.isEmpty() && !(e.key == item.key))) break;
        if (e.pixels.isEmpty()) continue;
        const bool kept = item.sprite && !e.fresh && e.key == item.key && e.sprite.kept();
        if (!kept || ahead.intersects(e.pixels)) {
            ahead += e.pixels;
            continue;
        }
        Held& h = held_[i];
        if (h.opaqueFor != e.pixels) {
            h.opaqueFor = e.pixels;
            h.opaque = opaqueIn(backdrop, e.pixels);
        }
        if (!h.opaque) {
            ahead += e.pixels;
            continue;
        }
        take[i] = 1;
    }
    return take;
}

bool LiveSprites::merge(gfx::Context& c, const std::vector<LiveItem>& items, const LiveStamp& stamp,
                        const QImage& backdrop) {
    for (Element& e : elements_) e.merged = false;
    anyMerged_ = changedSinceMerge_ = false;
    held_.clear();
    if (!mergeFits(items, stamp, c.state(), c.pixelScale())) return false;
    const std::vector<char> take = mergeable(items, backdrop, nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!take[i]) continue;
        Element& e = elements_[i];
        const LiveItem& item = items[i];
        gfx::SaveState saved(c);
        if (item.alpha != 1) c.setAlpha(item.alpha);
        e.sprite.draw(c, true, item.area, item.paint);
        e.merged = anyMerged_ = true;
        held_[i].in = true, held_[i].key = e.key, held_[i].pixels = e.pixels;
    }
    return anyMerged_;
}

std::optional<bool> LiveSprites::remerge(gfx::QtContext& c, const std::vector<LiveItem>& items, const LiveStamp& stamp,
                                         const QImage& backdrop, const QRegion& changed) {
    if (held_.size() != items.size() || !mergeFits(items, stamp, c.state(), c.pixelScale())) return std::nullopt;
    for (Element& e : elements_) e.merged = false;
    anyMerged_ = changedSinceMerge_ = false;
    const std::vector<char> take = mergeable(items, backdrop, &changed);
    // Where the merge differs: the backdrop's changes, and the pixels of the
    // sprites that leave or join it or are drawn otherwise. Elsewhere each
    // pixel has the same backdrop under the same sprites, composited in the
    // same order.
    QRegion redo = changed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Held& h = held_[i];
        const Element& e = elements_[i];
        const bool same = h.in && take[i] && h.pixels == e.pixels && h.key == e.key;
        if (same) continue;
        if (h.in) redo += h.pixels;
        if (take[i]) redo += e.pixels;
    }
    gfx::SaveState saved(c);
    if (!redo.isEmpty()) c.resetPixels(redo, backdrop);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Held& h = held_[i];
        Element& e = elements_[i];
        h.in = take[i];
        if (!take[i]) continue;
        h.key = e.key, h.pixels = e.pixels;
        e.merged = anyMerged_ = true;
        if (!redo.intersects(e.pixels)) continue;
        const LiveItem& item = items[i];
        gfx::SaveState one(c);
        if (item.alpha != 1) c.setAlpha(item.alpha);
        e.sprite.draw(c, true, item.area, item.paint);
    }
    return anyMerged_;
}

bool LiveSprites::mergedStand(const std::vector<LiveItem>& items, const LiveStamp& stamp,
                              const gfx::State& state) const {
    if (!anyMerged_ || !stamped_ || !(stamp == stamp_) || items.size() != elements_.size() || !(state.ctm == ctm_))
        return false;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (elements_[i].merged && !(elements_[i].key == items[i].key)) return false;
    return true;
}

}  // namespace zul::ui
