#pragma once
// The panel's static layer kept as a bitmap, item by item (static_items.h).
// Each item keeps its key, the pixels it may have changed (its extent, shadows
// included) and a copy of the bitmap over that extent taken right after it was
// drawn. An update draws again only the items whose key changed, or whose
// backdrop changed within their extent, straight into the bitmap in drawing
// order; the other items put their copies back. Copies hold final pixels, so
// putting one back is exact: the bitmap comes out pixel for pixel as drawing
// every item afresh. Only the part of the bitmap the changed items reach is
// composed again. Main thread only.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstddef>
#include <string>
#include <vector>

#include "core/panel/static_items.h"

namespace zul::ui {

class StaticCache {
public:
    // Largest bitmap in pixels: 256 MiB of RGBA, the picture cache's bound. The
    // items' copies together keep at most as many pixels (by default); an item
    // whose copy would go past that keeps none and is drawn again on every update.
    static constexpr double kMaxPixels = 1 << 26;

    // keepPixels: the most pixels the items' copies keep together.
    explicit StaticCache(double keepPixels = kMaxPixels) : keep_(keepPixels) {}

    // Brings the bitmap of `size` pixels at pixelScale pixels a point up to date
    // with the keyed items, drawn into it in order. A size or scale other than
    // the bitmap's starts a new one. Returns the pixels that changed: all of a
    // new bitmap's. An empty size (or one past kMaxPixels) drops everything.
    QRegion update(gfx::Context& ctx, const std::vector<StaticItem>& items, QSize size, double pixelScale);
    // Drops the bitmap and every item.
    void clear();

    // The bitmap: premultiplied ARGB, device pixel ratio 1; null when none is held.
    const QImage& pixels() const { return image_; }
    double pixelScale() const { return scale_; }
    // Pixels kept by the items' copies (at most keepPixels).
    std::size_t keptPixels() const;
    // Items drawn into the bitmap since it was made.
    unsigned itemsDrawn() const { return drawn_; }

private:
    struct Entry {
        long long order = 0;
        std::string key;
        QRect extent;  // bitmap pixels the item may have changed
        QImage copy;   // the bitmap over extent right after the item
        bool kept = false;
    };
    struct Pass;
    bool compose(gfx::Context& ctx, const std::vector<StaticItem>& items, QRect area, Pass& pass);

    double keep_;
    QImage image_;
    double scale_ = 0;
    std::vector<Entry> entries_;
    unsigned drawn_ = 0;
};

}  // namespace zul::ui
