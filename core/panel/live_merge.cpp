// The backdrop of whole repaints with the kept sprites of the live layer
// composited into it once: while they draw the same, a whole repaint is one
// copy of that backdrop plus the elements drawn afresh (meters, texts).
#include <QRegion>

#include "core/panel/image_opaque.h"
#include "core/panel/live_sprites.h"

namespace zul::ui {

bool LiveSprites::merge(gfx::Context& c, const std::vector<LiveItem>& items, const LiveStamp& stamp,
                        const QImage& backdrop) {
    for (Element& e : elements_) e.merged = false;
    anyMerged_ = changedSinceMerge_ = false;
    if (!stamped_ || !(stamp == stamp_) || items.size() != elements_.size() || !(c.state().ctm == ctm_) ||
        c.pixelScale() != pixelScale_)
        return false;
    // The pixels of what is drawn before the element in hand and not merged.
    QRegion ahead;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Element& e = elements_[i];
        const LiveItem& item = items[i];
        // An element that drew nothing draws nothing again from the same
        // inputs, and may draw anywhere from others: nothing after it merges.
        if (!e.drawn || (e.pixels.isEmpty() && !(e.key == item.key))) break;
        if (e.pixels.isEmpty()) continue;
        const bool kept = item.sprite && !e.fresh && e.key == item.key && e.sprite.kept();
        if (!kept || ahead.intersects(e.pixels) || !opaqueIn(backdrop, e.pixels)) {
            ahead += e.pixels;
            continue;
        }
        gfx::SaveState saved(c);
        if (item.alpha != 1) c.setAlpha(item.alpha);
        e.sprite.draw(c, true, item.area, item.paint);
        e.merged = anyMerged_ = true;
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
