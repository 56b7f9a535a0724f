// The repaint: the static layer cached in a bitmap at the device's pixel
// scale (item by item, static_cache.h), copied into the view, and the live
// layer drawn over it; and the static layer's services on the view.
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "core/draw/controls/primitives.h"
#include "core/draw/meters/meter_dispatch.h"
#include "core/panel/ZULPanel.h"
#include "core/panel/image_opaque.h"
#include "core/panel/static_layer.h"
#include "core/panel/static_items.h"
#include "platform/gfx/pool_paint.h"
#include "platform/settings/settings.h"

using View = ZULPanel;
using zul::ui::opaqueIn;

namespace {

// Pixels covering `points` at `scale`: whole pixels, at least one; a product
// that misses a whole number by rounding noise is not pushed to the next one.
int cachePixels(double points, double scale) {
    return std::max(1, static_cast<int>(std::ceil(points * scale - 1e-6)));
}

// The device pixels covering a rectangle of the view at `scale` pixels a point.
QRect devicePixels(const QRect& r, double scale) {
    const int x0 = static_cast<int>(std::floor(r.x() * scale)), y0 = static_cast<int>(std::floor(r.y() * scale));
    const int x1 = static_cast<int>(std::ceil((r.x() + r.width()) * scale));
    const int y1 = static_cast<int>(std::ceil((r.y() + r.height()) * scale));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// The rectangle of the view covering device pixels r at `scale` pixels a point.
QRect viewRect(const QRect& r, double scale) {
    const int x0 = static_cast<int>(std::floor(r.x() / scale)), y0 = static_cast<int>(std::floor(r.y() / scale));
    const int x1 = static_cast<int>(std::ceil((r.x() + r.width()) / scale));
    const int y1 = static_cast<int>(std::ceil((r.y() + r.height()) / scale));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

// Every pixel of the image is opaque.
bool opaque(const QImage& image) {
    return !image.isNull() && opaqueIn(image, image.rect());
}

// Sets the target pixels in `region` to those of `backdrop` (its top-left
// pixel on the target's), transparent outside it, as resetPixels does; where
// no clip or layer is in the way, by one copy of each row instead of a
// clearing and a copy.
void putBackdrop(zul::gfx::QtContext& qt, const QImage& backdrop, const QRegion& region) {
    const QRect target = qt.targetPixels(), into = target & backdrop.rect() & region.boundingRect();
    if (into.isEmpty() || !region.contains(into) || !qt.clipCovers(into) ||
        backdrop.format() != QImage::Format_ARGB32_Premultiplied) {
        qt.resetPixels(region, backdrop);
        return;
    }
    qt.putDevicePixels(into == backdrop.rect() ? backdrop : backdrop.copy(into), into.topLeft());
    const QRegion rest = region.intersected(target) - into;
    if (!rest.isEmpty()) qt.resetPixels(rest, backdrop);
}

}  // namespace

void View::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const double b = backingScale();
    _surface.paintKept(painter, QSizeF(size()), b, [&](zul::gfx::Context& c, bool kept) {
        if (!kept) _pendingAll = true;
        QRegion pixels;
        for (const QRect& r : event->region()) pixels += devicePixels(r, b);
        paintFrame(c, b, pixels);
    });
}

void View::repaintInto(zul::gfx::Context& c, double backingScale) {
    const QRegion pixels = _pending;
    paintFrame(c, backingScale, pixels);
}

bool View::partialRepaints() const {
    return _design && !_arrangeMode && !editShown().dropping && _L.device == 0;
}

void View::paintFrame(zul::gfx::Context& c, double backingScale, const QRegion& pixels) {
    auto* qt = dynamic_cast<zul::gfx::QtContext*>(&c);
    const double s = _uiScale, pixelScale = backingScale * s;
    const int w = cachePixels(_L.W, pixelScale), h = cachePixels(_L.H, pixelScale);
    const bool partial = qt && !_pendingAll && _partialBefore && partialRepaints() && !_staticStale &&
                         _static.pixelScale() == pixelScale && _static.pixels().size() == QSize(w, h) &&
                         _live.pixelScale() == backingScale;
    _pending = QRegion();
    _pendingAll = false;
    _partialBefore = partialRepaints();
    ++_repaints.count;
    // The poll's items stand for this repaint when nothing asked for pixels
    // past the poll's since: a control changed from the panel asks for more.
    std::vector<zul::ui::LiveItem> polled = std::move(_polled);
    const bool usePolled = partial && !polled.empty() && _polledFor == _cacheGeneration &&
                           _polledScale == backingScale && (pixels - _polledPixels).isEmpty();
    _polled.clear();
    _polledPixels = QRegion();
    if (!partial) {
        _repaints.pixels += static_cast<long long>(w) * h;
        drawPanelOver(c, backingScale, true);
    } else if (!pixels.isEmpty()) {
        for (const QRect& r : pixels) _repaints.pixels += static_cast<long long>(r.width()) * r.height();
        zul::gfx::SaveState saved(c);
        // The cache's pixels lie one for one on the target's (see drawPanel).
        qt->resetPixels(pixels, _static.pixels());
        c.scale(s, s);
        drawLive(c, &pixels, usePolled ? &polled : nullptr);
    }
    // What the repaint could not draw goes to the next one.
    const QRegion left = _live.leftOut();
    if (left.isEmpty()) return;
    _pending = left;
    for (const QRect& r : left) update(viewRect(r, backingScale));
}

void View::repaintChanges() {
    if (!_partialBefore || !partialRepaints() || _pendingAll || _staticStale) {
        _pendingAll = true;
        update();
        return;
    }
    std::vector<zul::ui::LiveItem> items = liveItems();
    const std::optional<QRegion> changed = _live.changes(items, liveStamp());
    if (!changed) {
        _pendingAll = true;
        update();
        return;
    }
    _pending += *changed;
    const double scale = _live.pixelScale();
    for (const QRect& r : *changed) {
        const QRect view = viewRect(r, scale);
        update(view);
        _polledPixels += devicePixels(view, scale);
    }
    _polled = std::move(items);
    _polledFor = _cacheGeneration;
    _polledScale = scale;
}

double View::backingScale() const {
    const QWindow* w = window()->windowHandle();
    return w ? w->devicePixelRatio() : 2.0;
}

void View::drawPanel(zul::gfx::Context& c, double backingScale) {
    drawPanelOver(c, backingScale, false);
}

void View::drawPanelOver(zul::gfx::Context& c, double backingScale, bool replace) {
    auto* qt = replace ? dynamic_cast<zul::gfx::QtContext*>(&c) : nullptr;
    const QRegion everything(0, 0, 1 << 30, 1 << 30);
    const auto clearTarget = [&] {
        if (!qt) return;
        zul::gfx::SaveState saved(c);
        qt->resetPixels(everything);
    };
    const zul::gfx::StyleScope style(c, &_drawStyle);
    if (!_design) {
        clearTarget();
        zul::ui::kit::fillPath(c, zul::gfx::Path::rect({0, 0, double(width()), double(height())}),
                          zul::ui::kit::rgb(0x111214, 1));
        return;
    }
    const double s = _uiScale, pixelScale = backingScale * s;
    const int w = cachePixels(_L.W, pixelScale), h = cachePixels(_L.H, pixelScale);
    if (double(w) * h > zul::ui::StaticCache::kMaxPixels) {
        _static.clear();
        clearTarget();
        zul::gfx::SaveState saved(c);
        c.scale(s, s);
        drawStatic(c);
        drawLive(c);
        return;
    }
    updateStatic(c, w, h, pixelScale);
    const zul::gfx::State& st = c.state();
    const bool direct = qt && !_static.pixels().isNull() &&
                        st.ctm == zul::gfx::Transform::scaling(backingScale, backingScale) && st.alpha == 1 &&
                        st.blend == zul::gfx::Blend::Normal && !st.shadow;
    if (!direct) {
        clearTarget();
        if (_static.pixels().isNull()) return;
    }
    zul::gfx::paintOnPoolThread([&] { drawWhole(c, backingScale, direct); });
}

void View::drawWhole(zul::gfx::Context& c, double backingScale, bool direct) {
    const std::vector<zul::ui::LiveItem> items = liveItems();
    const zul::ui::LiveStamp stamp = liveStamp();
    const double s = _uiScale, pixelScale = backingScale * s;
    const QImage& cache = _static.pixels();
    const zul::gfx::State& st = c.state();
    bool over = false;
    if (st.ctm == zul::gfx::Transform::scaling(backingScale, backingScale) && c.pixelScale() == backingScale) {
        // The state the live layer's elements start from.
        zul::gfx::State first;
        {
            zul::gfx::SaveState saved(c);
            c.setStyle(&_drawStyle);
            c.scale(s, s);
            first = c.state();
        }
        over = _mergedFor == _cacheBuilds && _merged.size() == cache.size() && _live.mergedStand(items, stamp, first);
        if (!over && !_merged.isNull()) {
            // The merged copy brought up to date where the cache or the sprites changed.
            std::optional<bool> any;
            if (_merged.size() == cache.size()) {
                zul::gfx::QtContext merging(_merged, backingScale);
                merging.setStyle(&_drawStyle);
                merging.scale(s, s);
                if (merging.state() == first) any = _live.remerge(merging, items, stamp, cache, _changedSinceMerge);
            }
            if (any) {
                over = *any;
                _mergedFor = _cacheBuilds;
                _changedSinceMerge = QRegion();
                // A sprite merges only over opaque pixels: the copy is opaque where the cache is.
                _mergedOpaque = _cacheOpaque && _opaqueFor == _cacheBuilds;
            } else {
                // Only a whole merge tells now, which starts from a new copy.
                _merged = QImage();
                _changedSinceMerge = QRegion();
            }
        }
        // Merged again when the cache held still since the last whole repaint
        // and the sprites since the last repaint, and either changed since the
        // last merge; or in the first repaint of an edit, when no merged copy
        // is held and the last merge took sprites: each later edit brings the
        // copy up to date where it reaches.
        const bool still = _wholeFor == _cacheBuilds && _live.steady() &&
                           (_mergedFor != _cacheBuilds || _live.changedSinceMerge());
        const bool edited = _wholeFor != _cacheBuilds && _merged.isNull() && _mergeTook &&
                            _live.mergeFits(items, stamp, first, backingScale);
        if (!over && (still || edited)) {
            _mergedOpaque = opaque(cache);
            _merged = cache.copy();
            {
                zul::gfx::QtContext merging(_merged, backingScale);
                merging.setStyle(&_drawStyle);
                merging.scale(s, s);
                over = merging.state() == first && _live.merge(merging, items, stamp, cache);
            }
            _mergedFor = _cacheBuilds;
            _changedSinceMerge = QRegion();
            _mergeTook = over;
            if (!over) _merged = QImage();
        }
    }
    _wholeFor = _cacheBuilds;
    const QImage& backdrop = over ? _merged : cache;
    {
        zul::gfx::SaveState saved(c);
        auto* qt = dynamic_cast<zul::gfx::QtContext*>(&c);
        if (direct) {
            // The backdrop's pixels are what its drawing over cleared pixels
            // leaves: the target takes them in one pass instead of a clearing and a drawing.
            putBackdrop(*qt, backdrop, QRegion(0, 0, 1 << 30, 1 << 30));
        } else if (qt && st.alpha == 1 && st.blend == zul::gfx::Blend::Normal && !st.shadow &&
                   (over ? _mergedOpaque
                         : _cacheOpaque && _opaqueFor == _cacheBuilds && c.pixelScale() == backingScale &&
                               st.ctm == zul::gfx::Transform::scaling(backingScale, backingScale))) {
            // Opaque pixels drawn over the target replace its own: a copy.
            putBackdrop(*qt, backdrop, QRegion(backdrop.rect()));
        } else {
            // Whole cache pixels onto whole device pixels, without resampling.
            c.drawImage(zul::gfx::fromQImage(backdrop, pixelScale),
                        {0, 0, backdrop.width() / backingScale, backdrop.height() / backingScale});
        }
    }
    zul::gfx::SaveState saved(c);
    c.scale(s, s);
    drawLiveHere(c, nullptr, items, over);
    auto* qt = dynamic_cast<zul::gfx::QtContext*>(&c);
    if (!over || !qt || _live.leftOut().isEmpty()) return;
    // Something drawn afresh reached a merged sprite: those pixels again from
    // the cache (opaque there), every element in its order, as a repaint of
    // what changed draws them.
    const QRegion left = _live.leftOut();
    zul::gfx::SaveState again(c);
    qt->resetPixels(left, cache);
    drawLiveHere(c, &left, items, false);
}

QRegion View::updateStatic(zul::gfx::Context& ctx, int w, int h, double pixelScale) {
    if (!_staticStale && _static.pixelScale() == pixelScale && _static.pixels().size() == QSize(w, h)) return {};
    const zul::ui::StaticScene scene{design(), *_skin, _L, zul::ui::fontMeasurer(), deviceDrag()};
    const uchar* const was = _static.pixels().constBits();
    const QSize wasSize = _static.pixels().size();
    const bool wasOpaque = _cacheOpaque && _opaqueFor == _cacheBuilds;
    const QRegion changed = _static.update(ctx, zul::ui::staticItems(ctx, scene, true), QSize(w, h), pixelScale);
    const QImage& now = _static.pixels();
    if (!_merged.isNull()) _changedSinceMerge += changed;
    if (wasOpaque && !now.isNull() && now.constBits() == was && now.size() == wasSize) {
        for (const QRect& r : changed) _cacheOpaque = _cacheOpaque && opaqueIn(now, r);
    } else {
        _cacheOpaque = opaque(now);
    }
    _staticStale = false;
    _opaqueFor = ++_cacheBuilds;
    return changed;
}

zul::gfx::Image View::staticLayer() const {
    return _static.pixels().isNull() ? zul::gfx::Image() : zul::gfx::fromQImage(_static.pixels(), _static.pixelScale());
}

void View::drawStatic(zul::gfx::Context& ctx) {
    const zul::gfx::StyleScope style(ctx, &_drawStyle);
    zul::ui::drawStaticLayer(ctx, {design(), *_skin, _L, zul::ui::fontMeasurer(), deviceDrag()});
}

zul::gfx::TextStyle View::textAttrs(const Json& element) const {
    return zul::ui::freeTextStyle(element);
}

zul::gfx::Rect View::textRect(std::size_t index) const {
    return zul::ui::freeTextRect(design(), index, _L, zul::ui::fontMeasurer());
}

int View::buttonStyleIndex() const {
    return zul::ui::buttonStyleIndex(design());
}

void View::drawMeter(zul::gfx::Context& ctx, const zul::ui::Brick& brick) {
    zul::ui::drawMeter(ctx, brick, _host, _table, _viz, &_meterFaces, _clock);
}

zul::ui::device::DevicePanel View::devicePanel() {
    return {_L, _table, _host.get(), design(), _dev, _choices, deviceDrag(), _dragPid};
}

void View::drawDeviceFET(zul::gfx::Context& ctx) {
    zul::ui::device::DevicePanel panel = devicePanel();
    zul::ui::device::drawDeviceFET(ctx, panel);
}

void View::drawDeviceKit(zul::gfx::Context& ctx) {
    zul::ui::device::DevicePanel panel = devicePanel();
    zul::ui::device::drawDeviceKit(ctx, panel);
}
