#include "platform/gfx/sprite.h"

#include <QImage>
#include <cmath>
#include <optional>

#include "platform/gfx/qt_context.h"

namespace zul::gfx {

struct SpriteData {
    State state;        // the context's state the routine painted under
    double pixelScale;  // and the context's pixel scale (shadows follow it)
    bool refused;       // the drawing did not qualify: it is drawn afresh
    QImage pixels;      // what it painted, premultiplied, over a transparent backdrop
    QPoint at;          // their top-left pixel in the device space of that state
};

namespace {

// A scratch image larger than this many pixels is not made: the routine draws straight.
constexpr qint64 kMaxPixels = 1 << 22;

int& spritesOff() {
    thread_local int count = 0;
    return count;
}

// The move, in whole device pixels, that turns state `was` into `now`;
// none when they differ in anything else.
std::optional<QPoint> shiftBetween(const State& was, const State& now) {
    const double dx = now.ctm.tx - was.ctm.tx, dy = now.ctm.ty - was.ctm.ty;
    const double rx = std::round(dx), ry = std::round(dy);
    if (std::abs(dx - rx) > 1e-9 || std::abs(dy - ry) > 1e-9 || std::abs(rx) > 1e8 || std::abs(ry) > 1e8)
        return std::nullopt;
    State moved = was;
    moved.ctm.tx = now.ctm.tx;
    moved.ctm.ty = now.ctm.ty;
    if (!(moved == now)) return std::nullopt;
    return QPoint(static_cast<int>(rx), static_cast<int>(ry));
}

QRect devicePixels(const Transform& ctm, const Rect& area) {
    const Rect r = ctm.mapRect(area);
    if (!(r.w > 0) || !(r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y) || !(r.w * r.h < kMaxPixels) ||
        std::abs(r.x) > 1e8 || std::abs(r.y) > 1e8)
        return {};
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.maxX())), y1 = static_cast<int>(std::ceil(r.maxY()));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

struct Capture {
    enum Outcome { Kept, ReachedEdge, Refused } outcome = Refused;
    QImage pixels;
    QPoint at;
};

// Runs the routine into a transparent scratch image over `pixels` (device
// space of `state`) and keeps the part it changed, when the drawing
// qualifies and stayed clear of the scratch image's edges.
Capture capture(const State& state, double pixelScale, QRect pixels, void (*call)(const void*, Context&),
                const void* paint) {
    QImage scratch(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) return {};
    scratch.fill(Qt::transparent);
    std::optional<QRect> changed;
    {
        QtContext c(scratch, pixelScale);
        State moved = state;
        moved.ctm.tx -= pixels.x();
        moved.ctm.ty -= pixels.y();
        c.adoptState(moved);
        c.beginCapture();
        call(paint, c);
        changed = c.endCapture();
    }
    if (!changed) return {};
    if (changed->isEmpty()) return {Capture::Kept, QImage(), pixels.topLeft()};
    // Only what stayed inside the scratch image's edges is known to be all of it.
    if (!scratch.rect().adjusted(1, 1, -1, -1).contains(*changed)) return {Capture::ReachedEdge, {}, {}};
    return {Capture::Kept, scratch.copy(*changed), pixels.topLeft() + changed->topLeft()};
}

}  // namespace

SpritesOff::SpritesOff() {
    ++spritesOff();
}
SpritesOff::~SpritesOff() {
    --spritesOff();
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;
Sprite::Sprite(Sprite&&) noexcept = default;
Sprite& Sprite::operator=(Sprite&&) noexcept = default;

void Sprite::clear() {
    d_.reset();
}

bool Sprite::kept() const {
    return d_ && !d_->refused;
}

std::size_t Sprite::bytes() const {
    return d_ ? static_cast<std::size_t>(d_->pixels.sizeInBytes()) : 0;
}

void Sprite::drawThrough(Context& c, bool same, const Rect& area, void (*call)(const void*, Context&),
                         const void* paint) {
    auto* qt = dynamic_cast<QtContext*>(&c);
    if (!qt || spritesOff() > 0) {
        d_.reset();
        call(paint, c);
        return;
    }
    const State& now = c.state();
    if (same && d_ && d_->pixelScale == c.pixelScale()) {
        if (const std::optional<QPoint> shift = shiftBetween(d_->state, now)) {
            if (d_->refused) {
                call(paint, c);
            } else {
                qt->drawDevicePixels(d_->pixels, d_->at + *shift);
            }
            return;
        }
    }
    d_ = std::make_unique<SpriteData>(SpriteData{now, c.pixelScale(), true, {}, {}});
    QRect pixels = devicePixels(now.ctm, area).adjusted(-2, -2, 2, 2);
    if (now.blend == Blend::Normal && pixels.isValid()) {
        // A drawing that reached the edges gets one more try over three times the size.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Capture kept = capture(now, c.pixelScale(), pixels, call, paint);
            if (kept.outcome == Capture::Kept) {
                d_->refused = false;
                d_->pixels = std::move(kept.pixels);
                d_->at = kept.at;
                qt->drawDevicePixels(d_->pixels, d_->at);
                return;
            }
            if (kept.outcome == Capture::Refused) break;
            const int grow = std::max(pixels.width(), pixels.height());
            if (qint64(pixels.width() + 2 * grow) * (pixels.height() + 2 * grow) > kMaxPixels) break;
            pixels.adjust(-grow, -grow, grow, grow);
        }
    }
    call(paint, c);
}

}  // namespace zul::gfx
