// The repaint: the static layer cached in a bitmap at the device's pixel
// scale, copied into the view, and the live layer drawn over it; and the
// static layer's services on the view.
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "core/draw/controls/primitives.h"
#include "core/draw/meters/meter_dispatch.h"
#include "core/panel/ZULPanel.h"
#include "core/panel/static_layer.h"
#include "platform/settings/settings.h"

using View = ZULPanelView_QQZULUIDQQ000000;

namespace {

// Pixels covering `points` at `scale`: whole pixels, at least one; a product
// that misses a whole number by rounding noise is not pushed to the next one.
int cachePixels(double points, double scale) {
    return std::max(1, static_cast<int>(std::ceil(points * scale - 1e-6)));
}

// Largest static-layer bitmap in pixels: 256 MiB of RGBA, the picture
// cache's bound. A panel that would need more (a large panel at a high zoom)
// draws its static layer straight into the view on every repaint instead.
constexpr double kMaxCachePixels = 1 << 26;

}  // namespace

void View::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double b = backingScale();
    _surface.paint(painter, QSizeF(size()), b, [&](zul::gfx::Context& c) { drawPanel(c, b); });
}

double View::backingScale() const {
    const QWindow* w = window()->windowHandle();
    return w ? w->devicePixelRatio() : 2.0;
}

void View::drawPanel(zul::gfx::Context& c, double backingScale) {
    zul::gfx::CurrentScope current(c);
    if (!_design) {
        qor::ui::fillPath(zul::gfx::Path::rect({0, 0, double(width()), double(height())}), qor::ui::rgb(0x111214, 1));
        return;
    }
    const double s = _uiScale, pixelScale = backingScale * s;
    if (!_cache || _cacheScale != pixelScale) {
        const int w = cachePixels(_L.W, pixelScale), h = cachePixels(_L.H, pixelScale);
        if (double(w) * h > kMaxCachePixels) {
            _cache = {};
            _cacheScale = 0;
            zul::gfx::SaveState saved(c);
            c.scale(s, s);
            drawStatic();
            drawLive();
            return;
        }
        // The bitmap's user space is layout points: pixelScale pixels a point.
        zul::gfx::Bitmap bitmap(w, h, pixelScale);
        if (!bitmap.valid()) return;
        {
            zul::gfx::CurrentScope into(bitmap.context());
            drawStatic();
        }
        _cache = bitmap.image();
        _cacheScale = pixelScale;
        ++_cacheBuilds;
    }
    // Whole cache pixels onto whole device pixels, without resampling.
    c.drawImage(_cache, {0, 0, _cache.pixelWidth() / backingScale, _cache.pixelHeight() / backingScale});
    zul::gfx::SaveState saved(c);
    c.scale(s, s);
    drawLive();
}

void View::drawStatic() {
    zul::ui::drawStaticLayer({design(), *_skin, _L, zul::ui::fontMeasurer(), deviceDrag()});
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

void View::drawMeter(const zul::ui::Brick& brick) {
    zul::ui::drawMeter(brick, _host, _table, _viz);
}

ZULDev::DevicePanel View::devicePanel() {
    return {_L, _table, _host.get(), design(), _dev, zul::Settings::standard(), deviceDrag(), _dragPid};
}

void View::drawDeviceFET() {
    ZULDev::DevicePanel panel = devicePanel();
    ZULDev::drawDeviceFET(panel);
}

void View::drawDeviceKit() {
    ZULDev::DevicePanel panel = devicePanel();
    ZULDev::drawDeviceKit(panel);
}
