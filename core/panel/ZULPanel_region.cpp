// A part of the panel rendered on its own, at a pixel density of its own (the
// designer's module close-up).
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/panel/ZULPanel.h"
#include "platform/gfx/image.h"

using View = ZULPanel;

zul::gfx::Image View::renderRegion(zul::gfx::Rect region, double pixelScale) {
    region = region.intersected({0, 0, _L.W, _L.H});
    if (region.empty() || !_design || !(pixelScale > 0)) return {};
    const int pw = std::max(1, static_cast<int>(std::ceil(region.w * pixelScale - 1e-6)));
    const int ph = std::max(1, static_cast<int>(std::ceil(region.h * pixelScale - 1e-6)));

    if (!_regionStatic || !(_regionRect == region) || _regionScale != pixelScale ||
        _regionGeneration != _cacheGeneration) {
        zul::gfx::Bitmap bitmap(pw, ph, pixelScale);
        if (!bitmap.valid()) return {};
        {
            zul::gfx::Context& ctx = bitmap.context();
            bitmap.context().translate(-region.x, -region.y);
            drawStatic(ctx);
        }
        _regionStatic = bitmap.image();
        _regionRect = region;
        _regionScale = pixelScale;
        _regionGeneration = _cacheGeneration;
    }

    zul::gfx::Bitmap out(pw, ph, pixelScale);
    if (!out.valid()) return {};
    zul::gfx::Context& ctx = out.context();
    ctx.drawImage(_regionStatic, {0, 0, pw / pixelScale, ph / pixelScale});
    ctx.translate(-region.x, -region.y);
    std::swap(_live, _regionLive);
    std::swap(_viz, _regionViz);
    _ringHidden = true;  // a close-up shows the panel, not where its keyboard focus is
    drawLive(ctx);
    _ringHidden = false;
    std::swap(_live, _regionLive);
    std::swap(_viz, _regionViz);
    _regionExtras = regionExtras();
    ++_regionRenders;
    return out.image();
}

std::array<double, 4> View::regionExtras() const {
    return {double(_editMode), double(_arrangeMode), double(_selectedSlot), double(_L.device)};
}

bool View::regionChanged(zul::gfx::Rect region, double pixelScale) {
    region = region.intersected({0, 0, _L.W, _L.H});
    if (region.empty() || !_design || !(pixelScale > 0) || !_regionStatic || !(_regionRect == region) ||
        _regionScale != pixelScale || _regionGeneration != _cacheGeneration)
        return true;
    // A device panel draws its moving parts whole, past the elements; an
    // arrange overlay or a drop highlight follows the pointer.
    if (_L.device != 0 || _arrangeMode || editShown().dropping || !(regionExtras() == _regionExtras)) return true;
    // The elements as a render now would draw them, against what the last
    // render drew, in its own device space.
    std::swap(_live, _regionLive);
    std::swap(_viz, _regionViz);
    _ringHidden = true;
    const int pw = std::max(1, static_cast<int>(std::ceil(region.w * pixelScale - 1e-6)));
    const int ph = std::max(1, static_cast<int>(std::ceil(region.h * pixelScale - 1e-6)));
    const bool changed = _live.changesIn(liveItems(), liveStamp(), QRect(0, 0, pw, ph));
    _ringHidden = false;
    std::swap(_live, _regionLive);
    std::swap(_viz, _regionViz);
    return changed;
}
