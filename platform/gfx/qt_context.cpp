#include "platform/gfx/qt_context.h"

#include <QColorSpace>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/gfx/fill_layers.h"
#include "platform/gfx/pixel_copy.h"
#include "platform/gfx/pool_paint.h"
#include "platform/gfx/qt_private.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/rect_blend.h"

namespace zul::gfx {

// One drawing surface: the target, or an open transparency layer. `origin` is
// the surface's top-left pixel in the target's device space.
struct Surface {
    QImage* image = nullptr;
    QImage own;  // a layer's pixels
    QPoint origin;
    std::unique_ptr<QPainter> painter;
    int saves = 0;       // painter saves made on this surface
    State outer;         // a layer: the state at beginLayer, restored by endLayer
    int outerDepth = 0;  // a layer: Context::saveDepth() at beginLayer
    QRectF changed;      // while capturing: target pixels the operations on it may have changed
    QRectF reached;      // the same before the clip cut them
    int pathClipAt = -1;  // painter saves when the outermost path clip in force was set; -1: none
    // The painter's clip bounds in its device pixels, while clipKnown: the
    // clip changes only through the context, which forgets them then.
    QRectF clipBounds;
    bool clipKnown = false;
};

struct QtContextData {
    QImage* target = nullptr;
    std::vector<std::unique_ptr<Surface>> surfaces;
    Surface& top() { return *surfaces.back(); }
    // Capture (see beginCapture): on, and whether the drawing has shown that
    // it depends on what lies under it or on the clip's extent.
    bool capturing = false;
    bool refused = false;
    // An inner capture (beginInnerCapture): a layer was opened or the clip's
    // extent read, so what was drawn may depend on the clip's extent.
    bool clipRead = false;
    // The last brush colour and opacity fillRectsInPlace met, and the
    // premultiplied pixel the engine makes of them (made in a scratch pixel).
    QRgba64 inPlaceFill{};
    double inPlaceOpacity = -1;
    std::uint32_t inPlaceColour = 0;
};

namespace {

QPainter::CompositionMode compositionOf(Blend b) {
    switch (b) {
        case Blend::Multiply:
            return QPainter::CompositionMode_Multiply;
        case Blend::Screen:
            return QPainter::CompositionMode_Screen;
        default:
            return QPainter::CompositionMode_SourceOver;
    }
}

std::unique_ptr<QPainter> beginPainter(QImage& image) {
    auto p = std::make_unique<QPainter>(&image);
    p->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    return p;
}

// Gradient stops for Qt. Qt interpolates premultiplied colours; where alpha
// changes between two stops, intermediate stops keep the ramp unpremultiplied.
QGradientStops qtStops(const Gradient& g) {
    QGradientStops out;
    const auto& s = g.stops;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double loc = std::clamp(s[i].location, 0.0, 1.0);
        if (i > 0 && s[i - 1].color.a != s[i].color.a) {
            const double from = std::clamp(s[i - 1].location, 0.0, 1.0);
            constexpr int kSteps = 16;
            for (int k = 1; k < kSteps; ++k) {
                const double t = from + (loc - from) * k / kSteps;
                out.push_back({t, toQt(g.at(t))});
            }
        }
        out.push_back({loc, toQt(s[i].color)});
    }
    if (out.empty()) out.push_back({0, Qt::transparent});
    return out;
}

QRect enclosing(const QRectF& r) {
    if (r.isEmpty()) return {};
    const int x0 = static_cast<int>(std::floor(r.left())), y0 = static_cast<int>(std::floor(r.top()));
    const int x1 = static_cast<int>(std::ceil(r.right())), y1 = static_cast<int>(std::ceil(r.bottom()));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

}  // namespace

QPointF toQt(Point p) {
    return {p.x, p.y};
}
QRectF toQt(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}
QTransform toQt(const Transform& t) {
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}
QColor toQt(Color c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                            std::clamp(c.a, 0.0f, 1.0f));
}

QPainterPath toQt(const Path& path, FillRule rule) {
    QPainterPath q;
    q.setFillRule(rule == FillRule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    for (const Path::Element& e : path.elements()) {
        switch (e.verb) {
            case Path::Verb::Move:
                q.moveTo(toQt(e.p[0]));
                break;
            case Path::Verb::Line:
                q.lineTo(toQt(e.p[0]));
                break;
            case Path::Verb::Quad:
                q.quadTo(toQt(e.p[0]), toQt(e.p[1]));
                break;
            case Path::Verb::Cubic:
                q.cubicTo(toQt(e.p[0]), toQt(e.p[1]), toQt(e.p[2]));
                break;
            case Path::Verb::Close:
                q.closeSubpath();
                break;
        }
    }
    return q;
}

QtContext::QtContext(QImage& target, double pixelScale) : Context(pixelScale), d_(std::make_unique<QtContextData>()) {
    if (!target.isNull() && target.format() != QImage::Format_ARGB32_Premultiplied)
        target = target.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    setDefaultResolution(target);
    target.setDevicePixelRatio(1);  // pixelScale stands for it; QPainter would scale again
    d_->target = &target;
    auto root = std::make_unique<Surface>();
    root->image = &target;
    if (!target.isNull()) root->painter = beginPainter(target);
    d_->surfaces.push_back(std::move(root));
}

QtContext::~QtContext() {
    while (d_->surfaces.size() > 1) endLayer();
    if (d_->top().painter) d_->top().painter->end();
}

// --- state -----------------------------------------------------------------

void QtContext::save() {
    Context::save();
    Surface& s = d_->top();
    if (s.painter) s.painter->save();
    ++s.saves;
}

void QtContext::restore() {
    if (saveDepth() == 0) return;
    Surface& s = d_->top();
    if (s.saves > 0) {
        if (s.painter) s.painter->restore();
        s.clipKnown = false;
        --s.saves;
        if (s.saves < s.pathClipAt) s.pathClipAt = -1;
    }
    Context::restore();
}

// --- the painting pipeline -------------------------------------------------

namespace {

// Sets the painter's transform unless it is that already, entry for entry:
// setting it makes the engine work out its state again.
void setTransformOf(QPainter& p, const QTransform& t) {
    const QTransform& was = p.worldTransform();
    if (was.m11() == t.m11() && was.m12() == t.m12() && was.m13() == t.m13() && was.m21() == t.m21() &&
        was.m22() == t.m22() && was.m23() == t.m23() && was.m31() == t.m31() && was.m32() == t.m32() &&
        was.m33() == t.m33())
        return;
    p.setTransform(t);
}

// The bounds of the painter's clip in its device pixels (the surface's).
QRectF painterClipBounds(Surface& s) {
    if (!s.clipKnown) {
        s.painter->resetTransform();
        s.clipBounds = s.painter->clipBoundingRect();
        s.clipKnown = true;
    }
    return s.clipBounds;
}

// Whether the painter's clip lets every pixel of `local` (surface pixels) through.
bool clipLetsThrough(Surface& s, const QRect& local) {
    if (!s.painter->hasClipping()) return true;
    if (s.pathClipAt >= 0) return false;
    s.painter->resetTransform();
    return (QRegion(local) - s.painter->clipRegion()).isEmpty();
}

// Device-space bounds of the surface's clip, in target coordinates.
QRectF deviceClipOf(Surface& s) {
    const QRectF whole(s.origin, s.image->size());
    if (!s.painter || !s.painter->hasClipping()) return whole;
    return painterClipBounds(s).translated(s.origin).intersected(whole);
}

// Draws `src` with its top-left corner at `pos` (whole target pixels), scaled up by `step`.
void drawWithBlend(Surface& s, const QImage& src, QPointF pos, Blend blend, double opacity, int step = 1) {
    QPainter& p = *s.painter;
    p.save();
    p.resetTransform();
    p.translate(-s.origin);
    // Unscaled onto whole pixels, without sampling: Qt then blits directly
    // instead of going through its span fillers (and their thread pool).
    p.setRenderHint(QPainter::SmoothPixmapTransform, step != 1);
    if (blend != Blend::Color) {
        p.setOpacity(opacity);
        p.setCompositionMode(compositionOf(blend));
        if (step == 1 && pos == QPointF(pos.toPoint())) {
            p.drawImage(pos.toPoint(), src);
        } else {
            p.drawImage(QRectF(pos, QSizeF(src.width() * step, src.height() * step)), src);
        }
        p.restore();
        return;
    }
    const QImage img = step == 1 ? src
                                 : src.scaled(src.width() * step, src.height() * step, Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation);
    const QPoint at = pos.toPoint();
    // Color is non-separable: blend against the backdrop by hand, then copy the
    // result through the clip.
    const QRect area = QRect(at, img.size()).intersected(QRect(s.origin, s.image->size()));
    if (area.isEmpty()) {
        p.restore();
        return;
    }
    QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(area.y() - at.y() + y)) + (area.x() - at.x());
        const QRgb* dst = reinterpret_cast<const QRgb*>(s.image->constScanLine(area.y() - s.origin.y() + y)) +
                          (area.x() - s.origin.x());
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < area.width(); ++x) o[x] = raster::blendColor(dst[x], src[x], opacity);
    }
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(area.topLeft(), out);
    p.restore();
}

// Composites a finished image (a shape's layer or a transparency layer) with
// the state's shadow, alpha and blend mode, through the surface's clip.
void composite(Surface& s, const QImage& img, QPoint at, const State& st, double pixelScale) {
    if (st.shadow && st.shadow->color.a > 0) {
        const Shadow& sh = *st.shadow;
        // Whole pixels of the offset move the image; the fraction moves the mask.
        const double ox = sh.dx * pixelScale, oy = -sh.dy * pixelScale;
        const double wx = std::floor(ox), wy = std::floor(oy);
        int pad = 0, step = 1;
        const QImage shadow = raster::shadowOf(img, sh.color, sh.blur / 2 * pixelScale, {ox - wx, oy - wy}, pad, step);
        drawWithBlend(s, shadow, QPointF(at.x() - pad + wx, at.y() - pad + wy), st.blend, st.alpha, step);
    }
    drawWithBlend(s, img, QPointF(at), st.blend, st.alpha);
}

double shadowReach(const State& st, double pixelScale) {
    if (!st.shadow) return 0;
    return std::hypot(st.shadow->dx, st.shadow->dy) * pixelScale +
           raster::shadowSpread(st.shadow->blur / 2 * pixelScale);
}

// While capturing: notes that an operation may change the target pixels
// `extent` (before the clip, grown by a pixel for antialiasing). What lies
// outside the surface counts too: the capture then knows it missed something.
QRectF noteChange(Surface& s, const QRectF& extent) {
    QRectF changed = extent.adjusted(-1, -1, 1, 1);
    s.reached |= changed;
    if (s.painter->hasClipping()) changed = changed.intersected(painterClipBounds(s).translated(s.origin));
    s.changed |= changed;
    return changed;
}

// While capturing, round an operation in a blend mode that reads the
// backdrop: whether it changed a pixel that was not opaque before. Such a
// result would differ over another backdrop, so the drawing cannot be kept.
class BackdropProbe {
public:
    BackdropProbe(const Surface& s, const QRectF& changed)
        : s_(s), area_(enclosing(changed.translated(-s.origin)).intersected(s.image->rect())) {
        if (!area_.isEmpty()) before_ = s.image->copy(area_);
    }
    bool dependsOnBackdrop() const {
        if (area_.isEmpty()) return false;
        for (int y = 0; y < area_.height(); ++y) {
            const QRgb* was = reinterpret_cast<const QRgb*>(before_.constScanLine(y));
            const QRgb* now = reinterpret_cast<const QRgb*>(s_.image->constScanLine(area_.y() + y)) + area_.x();
            for (int x = 0; x < area_.width(); ++x)
                if (now[x] != was[x] && qAlpha(was[x]) < 255) return true;
        }
        return false;
    }

private:
    const Surface& s_;
    QRect area_;
    QImage before_;
};

}  // namespace

// Runs `draw` with a QPainter in user space: straight onto the surface, or,
// when a shadow or the Color blend is in force, into a layer over
// `deviceBounds` (target pixels) that is then composited.
template <typename Fn>
static void paintOp(QtContextData& d, const State& st, double pixelScale, QRectF deviceBounds, Fn&& draw) {
    Surface& s = d.top();
    if (!s.painter) return;
    if (d.capturing) {
        const double reach = shadowReach(st, pixelScale);
        const QRectF changed = noteChange(s, deviceBounds.adjusted(-reach, -reach, reach, reach));
        if (st.blend != Blend::Normal) {
            const BackdropProbe probe(s, changed);
            d.capturing = false;
            paintOp(d, st, pixelScale, deviceBounds, std::forward<Fn>(draw));
            d.capturing = true;
            d.refused = d.refused || probe.dependsOnBackdrop();
            return;
        }
    }
    const bool layered = (st.shadow && st.shadow->color.a > 0) || st.blend == Blend::Color;
    if (!layered) {
        QPainter& p = *s.painter;
        setTransformOf(p, toQt(st.ctm) * QTransform::fromTranslate(-s.origin.x(), -s.origin.y()));
        p.setOpacity(st.alpha);
        p.setCompositionMode(compositionOf(st.blend));
        draw(p);
        return;
    }
    const double reach = shadowReach(st, pixelScale);
    QRectF limit = deviceClipOf(s).adjusted(-reach, -reach, reach, reach);
    const QRect area = enclosing(deviceBounds.adjusted(-1, -1, 1, 1).intersected(limit));
    if (area.isEmpty()) return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.fill(Qt::transparent);
    setDefaultResolution(layer);
    {
        auto lp = beginPainter(layer);
        lp->setTransform(toQt(st.ctm) * QTransform::fromTranslate(-area.x(), -area.y()));
        draw(*lp);
    }
    composite(s, layer, area.topLeft(), st, pixelScale);
}

namespace {

QRectF userToDevice(const State& st, const QRectF& r) {
    return toQt(st.ctm).mapRect(r);
}

QPen penOf(const State& st) {
    const StrokeStyle& ls = st.line;
    QPen pen(toQt(st.stroke));
    pen.setWidthF(std::max(ls.width, 0.0));
    pen.setCapStyle(ls.cap == LineCap::Round ? Qt::RoundCap : ls.cap == LineCap::Square ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle(ls.join == LineJoin::Round   ? Qt::RoundJoin
                     : ls.join == LineJoin::Bevel ? Qt::BevelJoin
                                                  : Qt::SvgMiterJoin);
    pen.setMiterLimit(ls.miterLimit);
    if (!ls.dashes.empty()) {
        // Qt measures dashes in pen widths; a pattern of odd length repeats once more to alternate.
        const double unit = ls.width > 0 ? ls.width : 1;
        QList<qreal> pattern;
        for (int rep = 0; rep < (ls.dashes.size() % 2 ? 2 : 1); ++rep) {
            for (double v : ls.dashes) pattern.push_back(std::max(v, 0.0) / unit);
        }
        double total = 0;
        for (qreal v : pattern) total += v;
        if (total > 0) {
            for (qreal& v : pattern) v = std::max(v, 1e-6);
            pen.setDashPattern(pattern);
            pen.setDashOffset(ls.dashPhase / unit);
        }
    }
    pen.setCosmetic(ls.width <= 0);
    return pen;
}

// Extra device margin a stroke adds round its path's bounds.
double strokeMargin(const State& st) {
    const StrokeStyle& ls = st.line;
    const double joinFactor = ls.join == LineJoin::Miter ? std::max(ls.miterLimit, 1.5) : 1.5;
    return std::max(ls.width, 1.0) / 2 * joinFactor *
               std::max(std::abs(st.ctm.a) + std::abs(st.ctm.c), std::abs(st.ctm.b) + std::abs(st.ctm.d)) +
           2;
}

// The user-space polygon of the surface's clip bounds.
QPolygonF userClipPolygon(Surface& s, const State& st) {
    const QRectF dev = deviceClipOf(s);
    const QTransform inv = toQt(st.ctm).inverted();
    return inv.map(QPolygonF(dev));
}

}  // namespace

void QtContext::fill(const Path& path, FillRule rule) {
    if (path.empty()) return;
    const QPainterPath qp = toQt(path, rule);
    const QBrush brush(toQt(state_.fill));
    paintOp(*d_, state_, pixelScale(), userToDevice(state_, qp.boundingRect()),
            [&](QPainter& p) { p.fillPath(qp, brush); });
}

namespace {

// Rectangles too spread out for fillLayers: runs whose pixels do not meet,
// each filled as one path, in order.
void fillInRuns(Context& ctx, std::span<const Rect> rects, std::span<const PixelBox> boxes) {
    std::vector<PixelBox> run;
    Path batch;
    const auto meet = [](const PixelBox& a, const PixelBox& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (std::any_of(run.begin(), run.end(), [&](const PixelBox& o) { return meet(o, boxes[i]); })) {
            ctx.fill(batch);
            batch = Path();
            run.clear();
        }
        run.push_back(boxes[i]);
        batch.addRect(rects[i]);
    }
    if (!batch.empty()) ctx.fill(batch);
}

}  // namespace

// The most device pixels of rectangles filled as one path. Past about twice
// this the raster engine's scanline store overflows and a path costs several
// times its share (a goniometer's 420 dots at 2x: 0.8 ms in paths of 200
// pixels, 0.34 ms in paths of 64).
constexpr int kPixelsPerFill = 64;

// Rectangles are filled as few paths, each holding rectangles whose device
// pixels (every pixel an antialiased edge touches) do not meet: the
// rasteriser sums each pixel's coverage over the edges crossing it or to its
// left, and a rectangle's edges cancel outside its own pixels, so each pixel
// of a path takes the coverage of one rectangle alone, as from its own fill.
// Rectangles sharing a pixel go into later paths in their order, so each
// pixel blends its rectangles as filling each in turn would; the rest go into
// paths of at most kPixelsPerFill pixels. Under a shadow or
// a blend mode each is its own fill, as a shadow or blend of many would differ.
void QtContext::fillRects(std::span<const Rect> rects) {
    if ((state_.shadow && state_.shadow->color.a > 0) || state_.blend != Blend::Normal) {
        Context::fillRects(rects);
        return;
    }
    if (fillRectsInPlace(rects)) return;
    const QTransform t = toQt(state_.ctm);
    std::vector<PixelBox> boxes;
    std::vector<int> layerOf;
    std::size_t from = 0;
    const auto fillUpTo = [&](std::size_t end) {
        const std::span<const Rect> some = rects.subspan(from, end - from);
        const int layers = fillLayers(boxes, layerOf);
        if (layers == 0) {
            fillInRuns(*this, some, boxes);
        } else {
            for (int layer = 0; layer < layers; ++layer) {
                Path batch;
                int pixels = 0;
                for (std::size_t i = 0; i < some.size(); ++i) {
                    if (layerOf[i] != layer) continue;
                    const int area = (boxes[i].x1 - boxes[i].x0) * (boxes[i].y1 - boxes[i].y0);
                    if (pixels > 0 && pixels + area > kPixelsPerFill) {
                        fill(batch);
                        batch = Path();
                        pixels = 0;
                    }
                    batch.addRect(some[i]);
                    pixels += area;
                }
                if (!batch.empty()) fill(batch);
            }
        }
        boxes.clear();
        from = end;
    };
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const QRectF device = t.mapRect(toQt(rects[i]).normalized());
        if (!(std::isfinite(device.x()) && std::isfinite(device.y()) && std::isfinite(device.right()) &&
              std::isfinite(device.bottom()) && device.width() < 1e6 && device.height() < 1e6)) {
            fillUpTo(i);
            fillRect(rects[i]);
            from = i + 1;
            continue;
        }
        const QRect pixels = device.toAlignedRect();
        boxes.push_back({pixels.left(), pixels.top(), pixels.left() + pixels.width(), pixels.top() + pixels.height()});
    }
    fillUpTo(rects.size());
}

namespace {

// The premultiplied pixel the engine lays for a whole pixel of `colour` at
// `opacity` over nothing: the brush as its span functions hold it.
std::uint32_t engineColour(const QColor& colour, double opacity) {
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    {
        QPainter p(&pixel);
        p.setOpacity(opacity);
        p.fillRect(QRect(0, 0, 1, 1), colour);
    }
    return *reinterpret_cast<const std::uint32_t*>(pixel.constScanLine(0));
}

// The coverage the clip in force gives each pixel of `area` (surface
// pixels): the alpha a white fill of the area leaves over nothing, the area's
// pixels put back after.
std::vector<std::uint8_t> clipCoverage(Surface& s, const QRect& area) {
    const QImage under = s.image->copy(area);
    const auto row = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(s.image->constScanLine(y))) + area.left();
    };
    for (int y = area.top(); y <= area.bottom(); ++y) std::fill_n(row(y), area.width(), 0u);
    QPainter& p = *s.painter;
    p.save();
    p.resetTransform();
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(area, Qt::white);
    p.restore();
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint32_t* pixels = row(y);
        std::uint8_t* m = mask.data() + static_cast<std::size_t>(y - area.top()) * static_cast<std::size_t>(area.width());
        for (int x = 0; x < area.width(); ++x) m[x] = static_cast<std::uint8_t>(pixels[x] >> 24);
    }
    copyPixelRows(row(area.top()), s.image->bytesPerLine(), reinterpret_cast<const std::uint32_t*>(under.constScanLine(0)),
                  under.bytesPerLine(), area.width(), area.height());
    return mask;
}

}  // namespace

// Upright rectangles on a surface of premultiplied pixels, in a source-over
// state, are laid by rect_blend.h: what the engine leaves filling each in
// turn, without a path a rectangle. One whose corners fixed point cannot
// hold is filled by the engine in its turn.
bool QtContext::fillRectsInPlace(std::span<const Rect> rects) {
    Surface& s = d_->top();
    if (!s.painter || !s.image || s.image->format() != QImage::Format_ARGB32_Premultiplied) return false;
    const QTransform m = toQt(state_.ctm) * QTransform::fromTranslate(-s.origin.x(), -s.origin.y());
    if (m.type() > QTransform::TxScale) return false;
    std::vector<std::optional<raster::FixedRect>> fixed;
    fixed.reserve(rects.size());
    QRect reach;
    for (const Rect& r : rects) {
        const QPointF from = m.map(QPointF(r.x, r.y)), to = m.map(QPointF(r.maxX(), r.maxY()));
        fixed.push_back(raster::fixedRect(from.x(), from.y(), to.x(), to.y()));
        if (fixed.back()) reach |= raster::pixelsOf(*fixed.back());
    }
    if (d_->capturing && !reach.isEmpty()) noteChange(s, QRectF(reach.translated(s.origin)));
    const QRect area = reach & s.image->rect();
    std::vector<std::uint8_t> clip;
    if (!area.isEmpty() && !clipLetsThrough(s, area)) clip = clipCoverage(s, area);
    const QRgba64 fill = toQt(state_.fill).rgba64();
    if (fill != d_->inPlaceFill || state_.alpha != d_->inPlaceOpacity) {
        d_->inPlaceFill = fill;
        d_->inPlaceOpacity = state_.alpha;
        d_->inPlaceColour = engineColour(toQt(state_.fill), state_.alpha);
    }
    const raster::PixelTarget target{
        area.isEmpty() ? nullptr
                       : reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(s.image->constScanLine(area.top()))) +
                             area.left(),
        s.image->bytesPerLine() / 4, area, clip.empty() ? nullptr : clip.data(), area.width()};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (!fixed[i]) {
            fillRect(rects[i]);
        } else if (target.pixels) {
            raster::blendRect(target, *fixed[i], d_->inPlaceColour);
        }
    }
    return true;
}

void QtContext::stroke(const Path& path) {
    if (path.empty()) return;
    const QPainterPath qp = toQt(path);
    const QPen pen = penOf(state_);
    const double m = strokeMargin(state_);
    paintOp(*d_, state_, pixelScale(), userToDevice(state_, qp.boundingRect()).adjusted(-m, -m, m, m),
            [&](QPainter& p) { p.strokePath(qp, pen); });
}

void QtContext::clip(const Path& path, FillRule rule) {
    Surface& s = d_->top();
    if (!s.painter) return;
    s.painter->setTransform(toQt(state_.ctm) * QTransform::fromTranslate(-s.origin.x(), -s.origin.y()));
    s.painter->setClipPath(toQt(path, rule), Qt::IntersectClip);
    s.clipKnown = false;
    if (s.pathClipAt < 0) s.pathClipAt = s.saves;
}

void QtContext::clipToStroke(const Path& path) {
    Surface& s = d_->top();
    if (!s.painter) return;
    const QPen pen = penOf(state_);
    QPainterPathStroker stroker(pen);
    stroker.setWidth(std::max(state_.line.width, 1e-3));
    QPainterPath outline = stroker.createStroke(toQt(path));
    outline.setFillRule(Qt::WindingFill);
    s.painter->setTransform(toQt(state_.ctm) * QTransform::fromTranslate(-s.origin.x(), -s.origin.y()));
    s.painter->setClipPath(outline, Qt::IntersectClip);
    s.clipKnown = false;
    if (s.pathClipAt < 0) s.pathClipAt = s.saves;
}

Rect QtContext::clipBounds() const {
    d_->refused = d_->refused || d_->capturing;  // a scratch surface's clip differs from the target's
    d_->clipRead = true;
    Surface& s = d_->top();
    if (!s.image || s.image->isNull()) return {};
    const QRectF dev = deviceClipOf(s);
    const QRectF r = toQt(state_.ctm).inverted().mapRect(dev);
    return {r.x(), r.y(), r.width(), r.height()};
}

// --- gradients -------------------------------------------------------------

void QtContext::drawLinearGradient(const Gradient& g, Point start, Point end, Extend extend) {
    Surface& s = d_->top();
    if (!s.painter || g.stops.empty()) return;
    const double len = std::hypot(end.x - start.x, end.y - start.y);
    if (!(len > 0)) return;
    const QPolygonF clipPoly = userClipPolygon(s, state_);
    // The region painted: between the lines through start and end across the
    // axis, extended past either one only when asked.
    const Point dir{(end.x - start.x) / len, (end.y - start.y) / len}, perp{-dir.y, dir.x};
    double reach = 0;
    for (const QPointF& q : clipPoly) reach = std::max(reach, std::hypot(q.x() - start.x, q.y() - start.y));
    reach += len + 1;
    const double lo = extendsBefore(extend) ? -reach : 0.0, hi = extendsAfter(extend) ? reach : len;
    QPolygonF band;
    for (const auto& [along, across] : {std::pair{lo, -reach}, {hi, -reach}, {hi, reach}, {lo, reach}})
        band << QPointF(start.x + dir.x * along + perp.x * across, start.y + dir.y * along + perp.y * across);
    QPainterPath region;
    region.addPolygon(band.intersected(clipPoly));
    region.closeSubpath();
    QLinearGradient lg(toQt(start), toQt(end));
    lg.setStops(qtStops(g));
    lg.setSpread(QGradient::PadSpread);
    const QBrush brush(lg);
    paintOp(*d_, state_, pixelScale(), userToDevice(state_, region.boundingRect()),
            [&](QPainter& p) { p.fillPath(region, brush); });
}

void QtContext::drawRadialGradient(const Gradient& g, Point c0, double r0, Point c1, double r1, Extend extend) {
    Surface& s = d_->top();
    if (!s.painter || g.stops.empty()) return;
    QRect area = enclosing(deviceClipOf(s));
    // Beyond the gradient's reach its pixels are clear, and a clear pixel drawn
    // source-over changes nothing: only the reach is painted. (A shadow is
    // worked out on a grid that follows the area drawn, so it sees the whole.)
    if (state_.blend == Blend::Normal && !(state_.shadow && state_.shadow->color.a > 0)) {
        if (const std::optional<QRect> reach = raster::radialReach(state_.ctm, c0, r0, c1, r1, extend))
            area &= *reach;
    }
    if (area.isEmpty()) return;
    // Painted per pixel with exact two-circle semantics, then drawn as an image.
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) return;
    raster::radialGradient(img, area.topLeft(), state_.ctm, g, c0, r0, c1, r1, extend);
    State st = state_;
    st.ctm = Transform{};
    paintOp(*d_, st, pixelScale(), QRectF(area), [&](QPainter& p) { p.drawImage(area.topLeft(), img); });
}

void QtContext::fillLinearGradient(const Gradient& g, const Path& path, double angleDegrees) {
    if (path.empty() || g.stops.empty()) return;
    const Rect b = path.bounds();
    const double a = angleDegrees * std::numbers::pi / 180;
    const Point dir{std::cos(a), std::sin(a)};
    const double half = (std::abs(b.w * dir.x) + std::abs(b.h * dir.y)) / 2;
    const Point c = b.center();
    QLinearGradient lg(QPointF(c.x - dir.x * half, c.y - dir.y * half),
                       QPointF(c.x + dir.x * half, c.y + dir.y * half));
    lg.setStops(qtStops(g));
    lg.setSpread(QGradient::PadSpread);
    const QPainterPath qp = toQt(path);
    const QBrush brush(lg);
    paintOp(*d_, state_, pixelScale(), userToDevice(state_, qp.boundingRect()),
            [&](QPainter& p) { p.fillPath(qp, brush); });
}

void QtContext::fillRadialGradient(const Gradient& g, const Path& path, Point rel) {
    if (path.empty() || g.stops.empty()) return;
    const Rect b = path.bounds();
    const Point c0 = b.center();
    const Point c1{c0.x + rel.x * b.w / 2, c0.y + rel.y * b.h / 2};
    double radius = 0;
    for (const Point corner : {Point{b.x, b.y}, Point{b.maxX(), b.y}, Point{b.x, b.maxY()}, Point{b.maxX(), b.maxY()}})
        radius = std::max(radius, std::hypot(corner.x - c1.x, corner.y - c1.y));
    if (!(radius > 0)) return;
    QRadialGradient rg(toQt(c1), radius, toQt(c0), 0);
    rg.setStops(qtStops(g));
    rg.setSpread(QGradient::PadSpread);
    const QPainterPath qp = toQt(path);
    const QBrush brush(rg);
    paintOp(*d_, state_, pixelScale(), userToDevice(state_, qp.boundingRect()),
            [&](QPainter& p) { p.fillPath(qp, brush); });
}

// --- layers ------------------------------------------------------------------

void QtContext::beginLayer() {
    d_->clipRead = true;
    Surface& parent = d_->top();
    auto layer = std::make_unique<Surface>();
    layer->outer = state_;
    layer->outerDepth = saveDepth();
    if (parent.painter) {
        const double reach = shadowReach(state_, pixelScale());
        QRectF bounds = deviceClipOf(parent);
        // A layer spans the clip. Its shadow depends on where it starts through
        // the coarse grid of a wide blur, so a capture, whose surface is smaller
        // than the target, keeps it only when the clip lies well inside.
        const double sigma = state_.shadow ? state_.shadow->blur / 2 * pixelScale() : 0;
        if (d_->capturing && state_.shadow && state_.shadow->color.a > 0 && sigma >= 3 &&
            !QRectF(d_->surfaces.front()->image->rect()).adjusted(1, 1, -1, -1).contains(bounds))
            d_->refused = true;
        if (state_.shadow) bounds = bounds.adjusted(-reach, -reach, reach, reach);
        const QRect area = enclosing(bounds);
        if (!area.isEmpty()) {
            layer->own = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            if (!layer->own.isNull()) {
                layer->own.fill(Qt::transparent);
                setDefaultResolution(layer->own);
                layer->origin = area.topLeft();
                layer->painter = beginPainter(layer->own);
                if (parent.painter->hasClipping()) {
                    parent.painter->resetTransform();
                    const QPainterPath clip = parent.painter->clipPath().translated(parent.origin - layer->origin);
                    layer->painter->setClipPath(clip);
                }
            }
        }
    }
    layer->image = &layer->own;
    d_->surfaces.push_back(std::move(layer));
    Context::save();
    state_.alpha = 1;
    state_.blend = Blend::Normal;
    state_.shadow.reset();
}

void QtContext::endLayer() {
    if (d_->surfaces.size() < 2) return;
    std::unique_ptr<Surface> layer = std::move(d_->surfaces.back());
    d_->surfaces.pop_back();
    if (layer->painter) layer->painter->end();
    while (saveDepth() > layer->outerDepth) Context::restore();
    state_ = layer->outer;
    Surface& s = d_->top();
    if (!s.painter || layer->own.isNull()) return;
    if (!d_->capturing) {
        composite(s, layer->own, layer->origin, state_, pixelScale());
        return;
    }
    if (layer->changed.isEmpty()) return;  // nothing was drawn in it
    const double reach = shadowReach(state_, pixelScale());
    const QRectF changed = noteChange(s, layer->changed.adjusted(-reach, -reach, reach, reach));
    const std::optional<BackdropProbe> probe =
        state_.blend != Blend::Normal ? std::optional<BackdropProbe>(std::in_place, s, changed) : std::nullopt;
    composite(s, layer->own, layer->origin, state_, pixelScale());
    if (probe) d_->refused = d_->refused || probe->dependsOnBackdrop();
}

// --- capture -----------------------------------------------------------------

void QtContext::adoptState(const State& state) {
    state_ = state;
}

void QtContext::beginCapture() {
    d_->capturing = true;
    d_->refused = false;
    d_->top().changed = QRectF();
    d_->top().reached = QRectF();
}

std::optional<QRect> QtContext::endCapture() {
    d_->capturing = false;
    if (d_->refused || d_->surfaces.size() != 1) return std::nullopt;
    return enclosing(d_->top().changed);
}

QRect QtContext::endCaptureExtent() {
    d_->capturing = false;
    return enclosing(d_->surfaces.front()->changed);
}

QRect QtContext::endCaptureReach() {
    d_->capturing = false;
    const Surface& target = *d_->surfaces.front();
    return enclosing(target.reached) & QRect(target.origin, target.image->size());
}

void QtContext::resetPixels(const QRegion& pixels, const QImage& backdrop) {
    Surface& s = d_->top();
    if (!s.painter) return;
    QPainter& p = *s.painter;
    p.resetTransform();
    const QRegion local = pixels.translated(-s.origin) & QRegion(s.image->rect());
    p.setClipRegion(local, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    s.clipKnown = false;
    // Row by row into the surface's memory: the painter holds no copy of it.
    // Pixels the backdrop covers are copied, the others cleared.
    const bool copy = backdrop.format() == QImage::Format_ARGB32_Premultiplied &&
                      s.image->format() == QImage::Format_ARGB32_Premultiplied;
    const auto clear = [&](int y, int x0, int x1) {
        if (x1 < x0) return;
        QRgb* row = reinterpret_cast<QRgb*>(const_cast<uchar*>(s.image->constScanLine(y)));
        std::fill(row + x0, row + x1 + 1, QRgb(0));
    };
    for (const QRect& r : local) {
        const QRect from = copy ? (r.translated(s.origin) & backdrop.rect()).translated(-s.origin) : QRect();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (from.isEmpty() || y < from.top() || y > from.bottom()) {
                clear(y, r.left(), r.right());
            } else {
                clear(y, r.left(), from.left() - 1);
                clear(y, from.right() + 1, r.right());
            }
        }
        if (from.isEmpty()) continue;
        const QPoint at = from.topLeft() + s.origin;
        copyPixelRows(reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(s.image->constScanLine(from.top()))) +
                          from.left(),
                      s.image->bytesPerLine(),
                      reinterpret_cast<const std::uint32_t*>(backdrop.constScanLine(at.y())) + at.x(),
                      backdrop.bytesPerLine(), from.width(), from.height());
    }
}

QtContext::CaptureMark QtContext::beginInnerCapture() {
    Surface& s = *d_->surfaces.front();
    const CaptureMark outer{d_->capturing, d_->refused, s.changed, s.reached};
    d_->capturing = true;
    d_->clipRead = false;
    s.changed = s.reached = QRectF();
    return outer;
}

std::optional<QRect> QtContext::endInnerCapture(const CaptureMark& outer) {
    Surface& s = *d_->surfaces.front();
    const std::optional<QRect> reached =
        d_->clipRead || d_->surfaces.size() != 1 ? std::nullopt : std::optional<QRect>(enclosing(s.reached));
    d_->capturing = outer.capturing;
    d_->refused = outer.refused || (outer.capturing && d_->refused);
    s.changed |= outer.changed;
    s.reached |= outer.reached;
    return reached;
}

bool QtContext::clipCovers(const QRect& pixels) const {
    if (d_->surfaces.size() != 1) return false;
    Surface& s = d_->top();
    if (!s.painter || !QRect(s.origin, s.image->size()).contains(pixels)) return false;
    return clipLetsThrough(s, pixels.translated(-s.origin));
}

QRect QtContext::targetPixels() const {
    return d_->target ? d_->target->rect() : QRect();
}

QImage QtContext::copyDevicePixels(const QRect& r) const {
    if (d_->surfaces.size() != 1) return {};
    const Surface& s = d_->top();
    const QRect local = r.translated(-s.origin);
    if (!s.image || !s.image->rect().contains(local)) return {};
    return s.image->copy(local);
}

bool QtContext::devicePixelsEqual(const QRect& r, const QImage& pixels) const {
    if (d_->surfaces.size() != 1) return false;
    const Surface& s = d_->top();
    const QRect local = r.translated(-s.origin);
    if (!s.image || !s.image->rect().contains(local) || pixels.isNull()) return false;
    if (s.image->format() != QImage::Format_ARGB32_Premultiplied ||
        pixels.format() != QImage::Format_ARGB32_Premultiplied)
        return copyDevicePixels(r) == pixels;
    if (pixels.size() != local.size() || pixels.colorSpace() != s.image->colorSpace()) return false;
    // Row by row where they lie, without a copy of the target's pixels.
    const std::size_t rowBytes = static_cast<std::size_t>(local.width()) * sizeof(QRgb);
    for (int y = 0; y < local.height(); ++y)
        if (std::memcmp(s.image->constScanLine(local.y() + y) + static_cast<std::size_t>(local.x()) * sizeof(QRgb),
                        pixels.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

void QtContext::putDevicePixels(const QImage& pixels, QPoint at) {
    Surface& s = d_->top();
    if (!s.painter || pixels.isNull()) return;
    if (d_->capturing) noteChange(s, QRectF(at, pixels.size()));
    const QRect into = QRect(at - s.origin, pixels.size()) & s.image->rect();
    if (into.isEmpty()) return;
    if (pixels.format() == QImage::Format_ARGB32_Premultiplied &&
        s.image->format() == QImage::Format_ARGB32_Premultiplied && clipLetsThrough(s, into)) {
        // What the painter would do, without its per-row dispatch: a copy.
        const QPoint src = into.topLeft() - (at - s.origin);
        copyPixelRows(reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(s.image->constScanLine(into.top()))) +
                          into.left(),
                      s.image->bytesPerLine(),
                      reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(src.y())) + src.x(),
                      pixels.bytesPerLine(), into.width(), into.height());
        return;
    }
    QPainter& p = *s.painter;
    p.save();
    p.resetTransform();
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at - s.origin, pixels);
    p.restore();
}

void QtContext::drawDevicePixels(const QImage& pixels, QPoint at) {
    Surface& s = d_->top();
    if (!s.painter || pixels.isNull()) return;
    if (d_->capturing) noteChange(s, QRectF(at, pixels.size()));
    drawWithBlend(s, pixels, QPointF(at), Blend::Normal, 1);
}

// --- text and images -------------------------------------------------------

namespace {

// One line of text shaped in a font for a device's resolution, as glyphs
// placed round a baseline at y = 0. Shaping is most of what drawing a short
// text costs, and a panel draws the same texts frame after frame: a thread's
// shapings are kept (dropped all at once past a bound).
const QList<QGlyphRun>& shapedLine(const QString& text, const QFont& font, QPaintDevice* device) {
    constexpr std::size_t kShapingsKept = 2048;
    thread_local QHash<QString, QList<QGlyphRun>> kept;
    const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
    const QString key = font.key() + QChar(u'\n') + QString::number(dpiX) + QChar(u'x') + QString::number(dpiY) +
                        QChar(u'\n') + text;
    if (const auto at = kept.constFind(key); at != kept.cend()) return *at;
    if (static_cast<std::size_t>(kept.size()) >= kShapingsKept) kept.clear();
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs;
    if (line.isValid()) {
        const double ascent = line.ascent();
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> at = run.positions();
            for (QPointF& q : at) q.ry() -= ascent;
            run.setPositions(at);
            runs.push_back(run);
        }
    }
    return *kept.insert(key, runs);
}

}  // namespace

void QtContext::drawTextAtBaseline(std::string_view utf8, Point p, const TextStyle& style) {
    if (utf8.empty()) return;
    const QString text = toQString(utf8);
    const QFont font = qtFont(style.font, style.kern);
    const TextMetrics m = measureText(utf8, style);
    // Line box round the baseline, mirrored for a y-up space, plus a margin for ink overhang.
    const double up = state_.flipped ? -1 : 1;
    const double pad = style.font.size * 0.5 + std::abs(style.kern);
    const QRectF box = QRectF(QPointF(p.x - pad, p.y + up * (m.ascent + pad)),
                              QPointF(p.x + m.width + pad, p.y - up * (m.descent + pad)))
                           .normalized();
    State st = state_;
    if (style.shadow) st.shadow = style.shadow;
    const QColor color = toQt(style.color);
    const bool flipped = state_.flipped;
    paintOp(*d_, st, pixelScale(), userToDevice(st, box), [&](QPainter& qp) {
        qp.translate(p.x, p.y);
        if (!flipped) qp.scale(1, -1);
        qp.setFont(font);
        qp.setPen(color);
        for (const QGlyphRun& run : shapedLine(text, font, qp.device())) qp.drawGlyphRun(QPointF(0, 0), run);
    });
}

void QtContext::drawText(std::string_view utf8, Point topLeft, const TextStyle& style) {
    if (utf8.empty()) return;
    const TextMetrics m = measureText(utf8, style);
    const double baseline = state_.flipped ? topLeft.y + m.ascent : topLeft.y + m.height - m.ascent;
    drawTextAtBaseline(utf8, {topLeft.x, baseline}, style);
}

void QtContext::drawImage(const Image& image, const Rect& rect, double alpha) {
    if (image.isNull() || rect.empty()) return;
    const QImage& img = image.data()->image;
    const QRectF target = toQt(rect);
    const bool flipped = state_.flipped;
    paintOp(*d_, state_, pixelScale(), userToDevice(state_, target), [&](QPainter& p) {
        p.setOpacity(p.opacity() * std::clamp(alpha, 0.0, 1.0));
        const QTransform& m = p.transform();
        if (flipped && m.type() <= QTransform::TxScale && m.m11() > 0 && m.m22() > 0) {
            // Pixel for pixel onto whole pixels: copied without sampling, as Qt's direct blit.
            const QRectF dev = m.mapRect(target);
            const QPointF at(std::round(dev.x()), std::round(dev.y()));
            const double eps = 1e-6;
            if (std::abs(dev.x() - at.x()) < eps && std::abs(dev.y() - at.y()) < eps &&
                std::abs(dev.width() - img.width()) < eps && std::abs(dev.height() - img.height()) < eps) {
                p.resetTransform();
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                p.drawImage(at.toPoint(), img);
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                return;
            }
        }
        if (!flipped) {
            // Mirror about the rectangle's centre line so the first row is on top on screen.
            p.translate(0, 2 * rect.y + rect.h);
            p.scale(1, -1);
        }
        p.drawImage(target, img);
    });
}

// --- widgets -------------------------------------------------------------------

void WidgetSurface::paint(QPainter& painter, QSizeF logicalSize, double pixelRatio,
                          const std::function<void(Context&)>& draw) {
    paintThrough(painter, logicalSize, pixelRatio, false, [&](Context& c, bool) { draw(c); });
}

void WidgetSurface::paintKept(QPainter& painter, QSizeF logicalSize, double pixelRatio,
                              const std::function<void(Context&, bool kept)>& draw) {
    paintThrough(painter, logicalSize, pixelRatio, true, draw);
}

void WidgetSurface::paintThrough(QPainter& painter, QSizeF logicalSize, double pixelRatio, bool keep,
                                 const std::function<void(Context&, bool kept)>& draw) {
    const double ratio = pixelRatio > 0 ? pixelRatio : 1;
    const QSize pixels(static_cast<int>(std::ceil(logicalSize.width() * ratio)),
                       static_cast<int>(std::ceil(logicalSize.height() * ratio)));
    if (pixels.isEmpty()) return;
    bool kept = keep && buffer_.size() == pixels && buffer_.devicePixelRatio() == ratio;
    if (buffer_.size() != pixels) {
        buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        kept = false;
    }
    if (buffer_.isNull()) return;
    buffer_.setDevicePixelRatio(1);
    if (!kept) buffer_.fill(Qt::transparent);
    {
        QtContext context(buffer_, ratio);
        draw(context, kept);
    }
    buffer_.setDevicePixelRatio(ratio);
    // Under a paint event's region of several rectangles Qt blends the image
    // span by span and, on any thread but its pool's own, hands the spans of
    // a large paint to the pool's threads and wakes them, at every paint: on
    // the paint thread it blends them itself (pool_paint.h).
    paintOnPoolThread([&] { painter.drawImage(QPointF(0, 0), buffer_); });
}

}  // namespace zul::gfx
